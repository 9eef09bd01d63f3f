#include "records/csv_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace oche {
namespace {

constexpr const char* kTooManyColumns = "Maximum number of columns in CSV file exceeded";
constexpr const char* kRowTooLong = "Maximum row length in CSV file exceeded";

// Removes every CR that stands right before an LF in data[from, size) and
// returns the new size. A CR at the very end is left to the caller.
std::size_t drop_cr_before_lf(char* data, std::size_t from, std::size_t size) {
  char* cr = static_cast<char*>(std::memchr(data + from, '\r', size - from));
  if (cr == nullptr) return size;
  char* out = cr;
  for (char* in = cr; in < data + size; ++in) {
    if (*in == '\r' && in + 1 < data + size && in[1] == '\n') continue;
    *out++ = *in;
  }
  return out - data;
}

// Splits a line without quotes or zero bytes at its commas into at most
// `max_fields` fields. Returns the number of fields, or 0 when the line holds
// a quote or a zero byte or has more fields.
std::size_t split_plain(const char* line, const char* line_end, std::string_view* fields, std::size_t max_fields) {
  std::size_t count = 0;
  const char* field = line;
  auto add_field = [&](const char* end) {
    if (count == max_fields) return false;
    fields[count++] = std::string_view(field, end - field);
    field = end + 1;
    return true;
  };
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"'), zero = _mm_setzero_si128();
  for (const char* chunk = line; chunk < line_end; chunk += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    unsigned commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
    unsigned others = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, zero))));
    if (std::size_t left = line_end - chunk; left < 16) {
      commas &= (1u << left) - 1;
      others &= (1u << left) - 1;
    }
    if (others != 0) return 0;
    for (; commas != 0; commas &= commas - 1) {
      if (!add_field(chunk + __builtin_ctz(commas))) return 0;
    }
  }
#else
  for (const char* p = line; p < line_end; ++p) {
    if (*p == '"' || *p == '\0') return 0;
    if (*p == ',' && !add_field(p)) return 0;
  }
#endif
  return add_field(line_end) ? count : 0;
}

}  // namespace

static_assert(CsvReader::kOverread >= 16, "the splitter reads whole 16-byte chunks past the end of a line");

CsvReader::CsvReader(InputFile& file, std::string_view file_name, std::size_t block_bytes)
    : file_(file),
      file_name_(file_name),
      block_bytes_(block_bytes),
      block_(std::make_unique<char[]>(block_bytes + kOverread)) {}

CsvReader::CsvReader(InputFile& file, std::string_view file_name, const Start& start, std::size_t block_bytes)
    : CsvReader(file, file_name, block_bytes) {
  positional_ = true;
  offset_ = start.offset;
  pause_at_ = start.pause_at;
  next_line_ = start.line;
}

std::optional<std::size_t> CsvReader::read_file(std::span<char> buffer) {
  if (!positional_) return file_.read(buffer);
  std::optional<std::size_t> count = file_.read_at(offset_, buffer);
  offset_ += count.value_or(0);
  return count;
}

// Moves the unread bytes to the front and reads more behind them. False when
// no byte could be added: the file is used up, or the block is full.
bool CsvReader::fill() {
  std::memmove(block_.get(), block_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  const std::size_t old_end = end_;
  while (!input_done_) {
    // A held-back CR goes in front of the next bytes read, which tell whether
    // it belongs to a CR LF pair.
    if (block_bytes_ - end_ < (pending_cr_ ? 2u : 1u)) break;
    if (pending_cr_) {
      block_[end_++] = '\r';
      pending_cr_ = false;
    }
    std::size_t room = block_bytes_ - end_;
    if (positional_ && offset_ < pause_at_) room = static_cast<std::size_t>(std::min<std::uint64_t>(room, pause_at_ - offset_));
    std::optional<std::size_t> read = read_file(std::span<char>(block_.get() + end_, room));
    std::size_t count = read.value_or(0);
    if (count < room) {
      input_done_ = true;
      read_failed_ = !read;
    }
    std::size_t size = drop_cr_before_lf(block_.get(), old_end, end_ + count);
    if (!input_done_ && size > old_end && block_[size - 1] == '\r') {
      pending_cr_ = true;
      --size;
    }
    end_ = size;
    if (end_ > old_end) return true;
  }
  return end_ > old_end;
}

std::string_view CsvReader::whole_lines() const {
  if (end_reached_ || fault_) return {};
  // Backwards: the last line feed lies a line's length from the end, except
  // in a block that holds only part of a line.
  const char* unread = block_.get() + begin_;
  for (const char* p = block_.get() + end_; p != unread; --p) {
    if (p[-1] == '\n') return std::string_view(unread, p - unread);
  }
  return {};
}

int CsvReader::next_byte() {
  while (begin_ == end_) {
    if (!fill()) return kEnd;
  }
  return static_cast<unsigned char>(block_[begin_++]);
}

std::optional<CsvRow> CsvReader::read_row() {
  if (end_reached_) return std::nullopt;
  row_line_ = next_line_;
  if (std::optional<CsvRow> row = read_plain_line()) return row;
  return read_row_bytewise();
}

std::nullopt_t CsvReader::fail(const char* message, std::int64_t line) {
  fault_ = DataFault{message, file_name_, line, 0};
  return std::nullopt;
}

// The common row: a whole line in the block whose fields are plain, or
// quoted without inner quotes, split where it stands. Anything else (a quote
// inside a field, text after a closing quote, a zero byte, a line end inside
// quotes) and any row beyond the limits is left to the byte-wise reader,
// which also reports the faults in the order the bytes show them.
std::optional<CsvRow> CsvReader::read_plain_line() {
  // fill() moves the unread bytes, so only offsets are kept across it, and
  // the line's pointers are taken once no more filling can come.
  std::size_t searched = 0;  // unread bytes known to hold no line feed
  std::size_t length;        // of the line, from begin_
  for (;;) {
    const char* unread = block_.get() + begin_;
    if (const void* found = std::memchr(unread + searched, '\n', end_ - begin_ - searched)) {
      length = static_cast<const char*>(found) - unread;
      break;
    }
    searched = end_ - begin_;
    if (input_done_ || searched == block_bytes_ || !fill()) {
      length = end_ - begin_;
      break;
    }
  }
  const bool at_file_end = begin_ + length == end_;
  if (at_file_end && (!input_done_ || read_failed_)) return std::nullopt;
  char* const line = block_.get() + begin_;
  char* const line_end = line + length;

  // Without quotes a line fills its length and one byte of the row: every
  // comma becomes a terminator, and one more ends the last field.
  std::size_t count = 0;
  if (static_cast<std::size_t>(line_end - line) < kRowBytes) {
    count = split_plain(line, line_end, fields_.data(), kFieldSlots - 1);
  }
  if (count == 0) count = split_quoted(line, line_end, at_file_end);
  if (count == 0) return std::nullopt;
  begin_ = at_file_end ? end_ : line_end + 1 - block_.get();
  end_reached_ = at_file_end;
  ++next_line_;  // past the file's end no row follows, so one too many there does no harm
  return CsvRow(fields_.data(), count);
}

// Splits a line whose quoted fields end at a comma or the line's end, with
// doubled quotes inside them made single in place. Returns the number of
// fields, or 0 for any other line; the block is changed only on success.
std::size_t CsvReader::split_quoted(char* line, char* line_end, bool at_file_end) {
  std::size_t count = 0;
  std::size_t stored = 0;        // the bytes the fields take in a row, each with its terminator
  std::uint32_t with_pairs = 0;  // the fields holding doubled quotes
  for (char* p = line;; ++p) {
    if (count == kFieldSlots - 1) return 0;
    char* start = p;
    if (p < line_end && *p == '"') {
      char* close = p;
      std::size_t pairs = 0;
      for (;;) {
        close = static_cast<char*>(std::memchr(close + 1, '"', line_end - close - 1));
        if (close == nullptr) return 0;
        if (close + 1 == line_end || close[1] != '"') break;
        ++close;
        ++pairs;
      }
      if (close + 1 < line_end && close[1] != ',') return 0;
      if (close + 1 == line_end && at_file_end) return 0;  // the file ends inside the quotes
      if (std::memchr(p + 1, '\0', close - p - 1)) return 0;
      if (pairs != 0) with_pairs |= 1u << count;
      fields_[count] = std::string_view(p + 1, close - p - 1);
      stored -= pairs;
      p = close + 1;
    } else {
      for (; p < line_end && *p != ','; ++p) {
        if (*p == '"' || *p == '\0') return 0;
      }
      fields_[count] = std::string_view(start, p - start);
    }
    stored += fields_[count++].size() + 1;
    if (p == line_end) break;
  }
  if (stored > kRowBytes) return 0;
  for (std::size_t k = 0; with_pairs != 0; ++k, with_pairs >>= 1) {
    if ((with_pairs & 1) == 0) continue;
    char* out = const_cast<char*>(fields_[k].data());
    const char* const text_end = fields_[k].data() + fields_[k].size();
    const char* const text = out;
    for (const char* in = text; in < text_end; ++in) {
      *out++ = *in;
      if (*in == '"') ++in;  // the second quote of a pair
    }
    fields_[k] = std::string_view(text, out - text);
  }
  return count;
}

std::optional<CsvRow> CsvReader::read_row_bytewise() {
  enum class State { kPlain, kQuoted, kQuoteInQuoted, kAfterQuote };
  std::size_t position = 0;
  std::size_t count = 0;
  std::array<std::size_t, kFieldSlots> starts{};

  // Each is false when the row breaks a limit.
  auto start_field = [&] {
    if (count == kFieldSlots) return false;
    starts[count++] = position;
    return true;
  };
  auto append = [&](char c) {
    if (position == kRowBytes) return false;
    row_[position++] = c;
    return true;
  };
  auto end_field = [&] {
    if (position == kRowBytes) return false;
    row_[position++] = '\0';
    return true;
  };

  start_field();
  State state = State::kPlain;
  for (;;) {
    int c = next_byte();
    if (c == kEnd) {
      if (read_failed_) return fail("Failed to read character from file", 0);
      if (state == State::kQuoted || state == State::kQuoteInQuoted)
        return fail("Reached end of file while parsing quoted CSV field", row_line_);
      end_reached_ = true;
      break;
    }
    if (c == '\n') ++next_line_;
    if (state == State::kQuoteInQuoted) {
      if (c == '"') {
        if (!append('"')) return fail(kRowTooLong, row_line_);
        state = State::kQuoted;
        continue;
      }
      state = State::kAfterQuote;
    }
    if (state == State::kQuoted) {
      if (c == '"') state = State::kQuoteInQuoted;
      else if (!append(static_cast<char>(c))) return fail(kRowTooLong, row_line_);
      continue;
    }
    if (c == '\n') break;
    if (c == ',') {
      if (!end_field()) return fail(kRowTooLong, row_line_);
      if (!start_field()) return fail(kTooManyColumns, row_line_);
      state = State::kPlain;
    } else if (c == '"') {
      if (state == State::kPlain) position = starts[count - 1];
      state = State::kQuoted;
    } else if (state == State::kPlain) {
      if (!append(static_cast<char>(c))) return fail(kRowTooLong, row_line_);
    }
  }
  if (!end_field()) return fail(kRowTooLong, row_line_);
  if (count == kFieldSlots) return fail(kTooManyColumns, row_line_);
  for (std::size_t k = 0; k < count; ++k) fields_[k] = std::string_view(row_ + starts[k]);
  return CsvRow(fields_.data(), count);
}

}  // namespace oche

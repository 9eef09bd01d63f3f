#include "records/csv_reader.h"

#include <cstring>

#include "cgi/failure.h"

namespace oche {
namespace {

void fail_columns() { fail_internal("Maximum number of columns in CSV file exceeded"); }
void fail_length() { fail_internal("Maximum row length in CSV file exceeded"); }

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

}  // namespace

CsvReader::CsvReader(std::FILE* file, std::size_t block_bytes)
    : file_(file), block_bytes_(block_bytes), block_(std::make_unique_for_overwrite<char[]>(block_bytes)) {}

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
    std::size_t count = std::fread(block_.get() + end_, 1, room, file_);
    if (count < room) {
      input_done_ = true;
      read_failed_ = std::ferror(file_) != 0;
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

int CsvReader::next_byte() {
  while (begin_ == end_) {
    if (!fill()) return kEnd;
  }
  return static_cast<unsigned char>(block_[begin_++]);
}

std::optional<CsvRow> CsvReader::read_row() {
  if (end_reached_) return std::nullopt;
  if (std::optional<CsvRow> row = read_plain_line()) return row;
  return read_row_bytewise();
}

// The common row: a whole line in the block without quotes or zero bytes and
// within both limits splits at its commas where it stands. Anything else is
// left to the byte-wise reader, which also reports the faults in the order
// the bytes show them.
std::optional<CsvRow> CsvReader::read_plain_line() {
  const char* line = block_.get() + begin_;
  const char* line_end = static_cast<const char*>(std::memchr(line, '\n', end_ - begin_));
  while (line_end == nullptr && !input_done_ && end_ - begin_ < block_bytes_) {
    std::size_t searched = end_ - begin_;
    if (!fill()) break;
    line = block_.get();
    line_end = static_cast<const char*>(std::memchr(line + searched, '\n', end_ - searched));
  }
  bool at_file_end = line_end == nullptr;
  if (at_file_end) {
    if (!input_done_ || read_failed_) return std::nullopt;
    line_end = block_.get() + end_;
  }
  std::size_t length = line_end - line;
  if (length >= kRowBytes || std::memchr(line, '"', length) || std::memchr(line, '\0', length)) return std::nullopt;

  std::size_t count = 0;
  for (const char* field = line;; ++count) {
    if (count == kFieldSlots - 1) return std::nullopt;
    const char* comma = static_cast<const char*>(std::memchr(field, ',', line_end - field));
    const char* field_end = comma ? comma : line_end;
    fields_[count] = std::string_view(field, field_end - field);
    if (!comma) break;
    field = comma + 1;
  }
  begin_ = at_file_end ? end_ : length + 1 + (line - block_.get());
  end_reached_ = at_file_end;
  return CsvRow(fields_.data(), count + 1);
}

CsvRow CsvReader::read_row_bytewise() {
  enum class State { kPlain, kQuoted, kQuoteInQuoted, kAfterQuote };
  std::size_t position = 0;
  std::size_t count = 0;
  std::array<std::size_t, kFieldSlots> starts{};

  auto start_field = [&] {
    if (count == kFieldSlots) fail_columns();
    starts[count++] = position;
  };
  auto append = [&](char c) {
    if (position == kRowBytes) fail_length();
    row_[position++] = c;
  };
  auto end_field = [&] {
    if (position == kRowBytes) fail_length();
    row_[position++] = '\0';
  };

  start_field();
  State state = State::kPlain;
  for (;;) {
    int c = next_byte();
    if (c == kEnd) {
      if (read_failed_) fail_internal("Failed to read character from file");
      if (state == State::kQuoted || state == State::kQuoteInQuoted)
        fail_internal("Reached end of file while parsing quoted CSV field");
      end_reached_ = true;
      break;
    }
    if (state == State::kQuoteInQuoted) {
      if (c == '"') {
        append('"');
        state = State::kQuoted;
        continue;
      }
      state = State::kAfterQuote;
    }
    if (state == State::kQuoted) {
      if (c == '"') state = State::kQuoteInQuoted;
      else append(static_cast<char>(c));
      continue;
    }
    if (c == '\n') break;
    if (c == ',') {
      end_field();
      start_field();
      state = State::kPlain;
    } else if (c == '"') {
      if (state == State::kPlain) position = starts[count - 1];
      state = State::kQuoted;
    } else if (state == State::kPlain) {
      append(static_cast<char>(c));
    }
  }
  end_field();
  if (count == kFieldSlots) fail_columns();
  for (std::size_t k = 0; k < count; ++k) fields_[k] = std::string_view(row_ + starts[k]);
  return CsvRow(fields_.data(), count);
}

}  // namespace oche

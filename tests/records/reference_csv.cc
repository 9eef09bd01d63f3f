/*
 * Reads a CSV text row by row into field strings for the tests, recording the first fault instead
 * of throwing. The constructor turns CR LF into LF. read_row then walks the text with a four-state
 * quote machine, counts bytes and fields against fixed limits, and returns nothing at a fault or
 * after the end. describe_reference_reading prints each row with its starting line, followed by
 * END or the fault.
 */
#include "records/reference_csv.h"

namespace oche::testing {

ReferenceCsv::ReferenceCsv(std::string_view content, std::string_view file_name) : file_name_(file_name) {
  for (std::size_t i = 0; i < content.size(); ++i) {
    // Only a carriage return right before a line feed is dropped, so "a\r\nb" becomes "a\nb" and a
    // lone carriage return stays as field content.
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
    content_ += content[i];
  }
}

std::optional<std::vector<std::string>> ReferenceCsv::fail(const char* message) {
  fault_ = DataFault{message, file_name_, row_line_, 0};
  return std::nullopt;
}

std::optional<std::vector<std::string>> ReferenceCsv::read_row() {
  // A row fails once its bytes plus one per comma reach 1024, so 1023 is the most it can hold. It
  // also fails at 32 fields, so 31 is the most.
  constexpr std::size_t kRowBytes = 1024, kFieldSlots = 32;
  if (at_end_) return std::nullopt;
  row_line_ = next_line_;
  enum State { kPlain, kQuoted, kQuoteInQuoted, kAfterQuote };
  std::vector<std::string> fields(1);
  std::size_t stored = 0;  // bytes of the row buffer in use, terminators included
  State state = kPlain;
  for (;;) {
    // Reaching the end returns the row read so far, even right after a final line feed: "a\n"
    // yields [a], then a row with a single empty field, and only after that nothing.
    if (position_ == content_.size()) {
      at_end_ = true;
      if (state == kQuoted || state == kQuoteInQuoted) return fail("Reached end of file while parsing quoted CSV field");
      break;
    }
    const char c = content_[position_++];
    if (c == '\n') ++next_line_;
    if (state == kQuoteInQuoted) {
      if (c == '"') {
        if (stored == kRowBytes) return fail("Maximum row length in CSV file exceeded");
        fields.back() += '"';
        ++stored;
        state = kQuoted;
        continue;
      }
      state = kAfterQuote;
    }
    if (state == kQuoted) {
      if (c == '"') {
        state = kQuoteInQuoted;
      } else {
        if (stored == kRowBytes) return fail("Maximum row length in CSV file exceeded");
        fields.back() += c;
        ++stored;
      }
      continue;
    }
    if (c == '\n') break;
    if (c == ',') {
      if (stored == kRowBytes) return fail("Maximum row length in CSV file exceeded");
      ++stored;  // the terminator
      if (fields.size() == kFieldSlots) return fail("Maximum number of columns in CSV file exceeded");
      fields.emplace_back();
      state = kPlain;
    } else if (c == '"') {
      if (state == kPlain) {
        stored -= fields.back().size();
        fields.back().clear();
      }
      state = kQuoted;
    } else if (state == kPlain) {
      if (stored == kRowBytes) return fail("Maximum row length in CSV file exceeded");
      fields.back() += c;
      ++stored;
    }
  }
  if (stored == kRowBytes) return fail("Maximum row length in CSV file exceeded");
  if (fields.size() == kFieldSlots) return fail("Maximum number of columns in CSV file exceeded");
  // Each field is cut at its first zero byte.
  for (std::string& field : fields) field = field.substr(0, field.find('\0'));
  return fields;
}

std::string describe_reference_reading(std::string_view content) {
  ReferenceCsv reader(content, "Rounds.csv");
  std::string text;
  while (std::optional<std::vector<std::string>> row = reader.read_row()) {
    text += std::to_string(reader.row_line()) + ": [";
    for (std::size_t i = 0; i < row->size(); ++i) text += (i ? "|" : "") + (*row)[i];
    text += "]\n";
  }
  // The loop ends the same way at the end of the text and at a fault, so the fault is checked
  // afterwards; its field is always 0.
  if (const std::optional<DataFault>& fault = reader.fault())
    return text + "fault " + std::to_string(fault->line) + ":" + std::to_string(fault->field) + " " +
           std::string(fault->message);
  return text + "END";
}

}  // namespace oche::testing

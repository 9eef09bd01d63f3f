// A CSV reader for the tests, written as plainly as the rules read: one byte
// at a time from a whole text, a state per byte, the same limits, the same
// faults and the same line numbers as CsvReader. It is slow and obviously
// right, so the fast reader, and the loading built on it, are checked against
// it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/data_fault.h"

namespace oche::testing {

class ReferenceCsv {
 public:
  // Reads `content` as the whole file. Both texts must outlive the reader;
  // `file_name` is a static text.
  ReferenceCsv(std::string_view content, std::string_view file_name);

  // The next row's fields, each cut at its first zero byte; nothing at the
  // end of the file or at a fault, which fault() then tells.
  std::optional<std::vector<std::string>> read_row();

  const std::optional<DataFault>& fault() const { return fault_; }
  // The line (from 1) on which the row last read starts.
  std::int64_t row_line() const { return row_line_; }

 private:
  std::optional<std::vector<std::string>> fail(const char* message);

  std::string content_;  // with every CR that stands before an LF taken out
  std::string_view file_name_;
  std::size_t position_ = 0;
  bool at_end_ = false;  // a read ran into the end of the file
  std::int64_t row_line_ = 0;
  std::int64_t next_line_ = 1;
  std::optional<DataFault> fault_;
};

// Every row of `content` read by the reference reader, one per line as
// "line: [field|field]", then "END" or the fault as "fault line:field message".
std::string describe_reference_reading(std::string_view content);

}  // namespace oche::testing

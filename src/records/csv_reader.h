// Reads a CSV file row by row into field texts, with double-quoted fields
// and two fixed limits: a row's fields, each with a terminating byte, take at
// most 1024 bytes, and a row has at most 31 fields. A carriage return right
// before a line feed is not data, wherever it stands, as in a file read in
// Windows text mode. A fault stops the reading and is kept as a DataFault.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/env.h"
#include "records/data_fault.h"

namespace oche {

using CsvRow = std::span<const std::string_view>;

class CsvReader {
 public:
  static constexpr std::size_t kRowBytes = 1024;
  static constexpr std::size_t kFieldSlots = 32;  // the slot after the last field stays empty

  static constexpr std::size_t kBlockBytes = 1 << 20;

  // Reads from `file`, which stays open and owned by the caller, in blocks of
  // `block_bytes` (at least 2). `file_name` is a static text that names the
  // file in faults.
  CsvReader(InputFile& file, std::string_view file_name, std::size_t block_bytes = kBlockBytes);

  // For reading a file in parts: where a reader starts and how it reads.
  struct Start {
    std::uint64_t offset = 0;    // the byte the first row starts at, a line's first
    std::int64_t line = 1;       // the line it is on
    // A read that would take in this offset stops before it, so that a row
    // that ends right there leaves the block empty there (at(offset)).
    std::uint64_t pause_at = 0;
  };
  // Reads `file` with read_at() from `start` on; the file's size() must be
  // known.
  CsvReader(InputFile& file, std::string_view file_name, const Start& start, std::size_t block_bytes = kBlockBytes);

  // The next row's fields (at least one); nothing once a previous row ran
  // into the end of the file, or when this row is faulty, which fault() then
  // tells. The texts are valid until the next call; a text ends at a zero
  // byte in the data. No call may follow a fault.
  std::optional<CsvRow> read_row();

  // The fault that stopped the reading, if any.
  const std::optional<DataFault>& fault() const { return fault_; }

  // The line (from 1) on which the row last read starts, and the one on
  // which the next row starts.
  std::int64_t row_line() const { return row_line_; }
  std::int64_t next_line() const { return next_line_; }

  // For a reader made with a Start: whether the next row starts at
  // `offset`, with nothing of the file after it read yet.
  bool at(std::uint64_t offset) const { return positional_ && begin_ == end_ && !pending_cr_ && offset_ == offset; }

  // A fault about the row last read, for the checks of the files' readers.
  DataFault row_fault(const char* message, int field) const { return {message, file_name_, row_line_, field}; }

  // For a reader that parses the common rows of its file where they stand:
  // the bytes from the next row's start up to and including the last line
  // feed that the block holds, or an empty view when it holds none (then
  // read_row() reads on). kOverread bytes after the view may be read, so
  // that a parser can look ahead before it knows where a line ends. Valid
  // until the next read_row().
  std::string_view whole_lines() const;
  static constexpr std::size_t kOverread = 128;

  // Makes the next row, the first line of whole_lines(), the row last read,
  // for row_line() and row_fault(), without reading it: read_row() or
  // skip_line() must follow.
  void enter_line() { row_line_ = next_line_; }

  // Passes over the first line of whole_lines(), `bytes` long with its line
  // feed, as read_row() would.
  void skip_line(std::size_t bytes) {
    begin_ += bytes;
    row_line_ = next_line_++;
  }

  // End of data for the files' readers: the end of the file, or a row that is
  // one empty field (an empty line, or the end after a final line break).
  static bool ends_data(const std::optional<CsvRow>& row) { return !row || (row->size() == 1 && (*row)[0].empty()); }

 private:
  static constexpr int kEnd = -1;

  std::optional<CsvRow> read_plain_line();
  std::size_t split_quoted(char* line, char* line_end, bool at_file_end);
  std::optional<CsvRow> read_row_bytewise();
  std::nullopt_t fail(const char* message, std::int64_t line);
  int next_byte();
  bool fill();
  std::optional<std::size_t> read_file(std::span<char> buffer);

  InputFile& file_;
  std::string_view file_name_;
  std::size_t block_bytes_;
  std::unique_ptr<char[]> block_;
  bool positional_ = false;  // read with read_at() from offset_
  std::uint64_t offset_ = 0;
  std::uint64_t pause_at_ = 0;
  std::size_t begin_ = 0;  // unread bytes of the block are [begin_, end_)
  std::size_t end_ = 0;
  bool input_done_ = false;    // the file has no more bytes to give
  bool read_failed_ = false;   // ... because a read failed
  bool pending_cr_ = false;    // a CR held back until the next byte shows whether an LF follows it
  bool end_reached_ = false;   // a row ran into the end of the file
  std::int64_t row_line_ = 0;   // where the row last read starts
  std::int64_t next_line_ = 1;  // where the next row starts
  std::optional<DataFault> fault_;
  std::array<std::string_view, kFieldSlots> fields_;
  char row_[kRowBytes];
};

}  // namespace oche

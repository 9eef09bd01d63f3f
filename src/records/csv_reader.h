// Reads a CSV file row by row into field texts, with double-quoted fields
// and two fixed limits: a row's fields, each with a terminating byte, take at
// most 1024 bytes, and a row has at most 31 fields. A carriage return right
// before a line feed is not data, wherever it stands, as in a file read in
// Windows text mode. Every fault ends the request with a 500.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace oche {

using CsvRow = std::span<const std::string_view>;

class CsvReader {
 public:
  static constexpr std::size_t kRowBytes = 1024;
  static constexpr std::size_t kFieldSlots = 32;  // the slot after the last field stays empty

  static constexpr std::size_t kBlockBytes = 1 << 20;

  // Reads from `file`, which stays open and owned by the caller, in blocks of
  // `block_bytes` (at least 2).
  explicit CsvReader(std::FILE* file, std::size_t block_bytes = kBlockBytes);

  // The next row's fields (at least one), or nothing once a previous row ran
  // into the end of the file. The texts are valid until the next call; a text
  // ends at a zero byte in the data.
  std::optional<CsvRow> read_row();

  // End of data for the files' readers: the end of the file, or a row that is
  // one empty field (an empty line, or the end after a final line break).
  static bool ends_data(const std::optional<CsvRow>& row) { return !row || (row->size() == 1 && (*row)[0].empty()); }

 private:
  static constexpr int kEnd = -1;

  std::optional<CsvRow> read_plain_line();
  std::size_t split_quoted(char* line, char* line_end, bool at_file_end);
  CsvRow read_row_bytewise();
  int next_byte();
  bool fill();

  std::FILE* file_;
  std::size_t block_bytes_;
  std::unique_ptr<char[]> block_;
  std::size_t begin_ = 0;  // unread bytes of the block are [begin_, end_)
  std::size_t end_ = 0;
  bool input_done_ = false;    // the file has no more bytes to give
  bool read_failed_ = false;   // ... because a read failed
  bool pending_cr_ = false;    // a CR held back until the next byte shows whether an LF follows it
  bool end_reached_ = false;   // a row ran into the end of the file
  std::array<std::string_view, kFieldSlots> fields_;
  char row_[kRowBytes];
};

}  // namespace oche

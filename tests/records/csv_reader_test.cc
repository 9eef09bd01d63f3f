#include "records/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/reference_csv.h"
#include "support/memory_file.h"

namespace oche {
namespace {

// Every row of `content` as "[field|field]", then "END"; or the rows before
// the fault, then "500 " and its message, as the error page would show it.
std::string read_all(const std::string& content, std::size_t block_bytes = CsvReader::kBlockBytes,
                     testing::MemoryFile::Faults faults = {}) {
  testing::MemoryFile file(content, faults, nullptr);
  CsvReader reader(file, "Rounds.csv", block_bytes);
  std::string text;
  while (std::optional<CsvRow> row = reader.read_row()) {
    text += "[";
    for (std::size_t i = 0; i < row->size(); ++i) text += std::string(i ? "|" : "") + std::string((*row)[i]);
    text += "]";
  }
  if (reader.fault()) return "500 " + std::string(reader.fault()->message);
  return text + "END";
}

// The line on which each row starts, then where the fault lies if one
// stops the reading: "1 2 4 | Rounds.csv:5".
std::string row_lines(const std::string& content, std::size_t block_bytes, testing::MemoryFile::Faults faults = {}) {
  testing::MemoryFile file(content, faults, nullptr);
  CsvReader reader(file, "Rounds.csv", block_bytes);
  std::string lines;
  while (reader.read_row()) lines += std::to_string(reader.row_line()) + " ";
  if (const std::optional<DataFault>& fault = reader.fault()) {
    lines += "| " + std::string(fault->file) + ":" + std::to_string(fault->line) + " field " +
             std::to_string(fault->field);
  }
  return lines;
}

// Every row with the line it starts on, then "END" or the fault, in the form
// of testing::describe_reference_reading.
std::string describe_reading(const std::string& content, std::size_t block_bytes) {
  testing::MemoryFile file(content, {}, nullptr);
  CsvReader reader(file, "Rounds.csv", block_bytes);
  std::string text;
  while (std::optional<CsvRow> row = reader.read_row()) {
    text += std::to_string(reader.row_line()) + ": [";
    for (std::size_t i = 0; i < row->size(); ++i) text += std::string(i ? "|" : "") + std::string((*row)[i]);
    text += "]\n";
  }
  if (const std::optional<DataFault>& fault = reader.fault())
    return text + "fault " + std::to_string(fault->line) + ":" + std::to_string(fault->field) + " " +
           std::string(fault->message);
  return text + "END";
}

std::string fields(int count) {
  std::string row;
  for (int i = 0; i < count; ++i) row += (i ? "," : "") + std::to_string(i % 10);
  return row;
}

TEST(CsvReader, SplitsRowsAndQuotedFields) {
  struct Case {
    std::string content;
    std::string rows;
  };
  const Case cases[] = {
      {"a,b\n", "[a|b][]END"},
      {"a,b", "[a|b]END"},
      {"", "[]END"},
      {"\n\nx\n", "[][][x][]END"},
      {",\n", "[|][]END"},
      {"\"x,y\nz\",\"a\"\"b\"\n", "[x,y\nz|a\"b][]END"},
      {"ab\"cd\",e\n", "[cd|e][]END"},
      {"\"a\"\"b\",\"\"\"\",\"c\"\"\"\n", "[a\"b|\"|c\"][]END"},
      {"\"a\"\"b\",c\"d\"\n", "[a\"b|d][]END"},
      {"\"ab\"xy,c\n", "[ab|c][]END"},
      {"\"ab\"x\"cd\"\n", "[abcd][]END"},
      {"\"\"\n", "[][]END"},
      {"\"a\"\n\"b\"\n", "[a][b][]END"},
      {"\"a\"\n\"b\"", "500 Reached end of file while parsing quoted CSV field"},
      {std::string("ab\0cd,e\n", 8), "[ab|e][]END"},
      {"a,b\r\nc\r\n", "[a|b][c][]END"},
      {"a\rb\n\r", "[a\rb][\r]END"},
      {"\"x\r\ny\"\r\n", "[x\ny][]END"},
      {"a\r\r\n", "[a\r][]END"},
      {"\"abc\"", "500 Reached end of file while parsing quoted CSV field"},
      {"\"abc", "500 Reached end of file while parsing quoted CSV field"},
      {"ok\n\"a\"\"", "500 Reached end of file while parsing quoted CSV field"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_all(c.content), c.rows) << "content: " << c.content;
}

TEST(CsvReader, EnforcesTheColumnAndLengthLimits) {
  const std::string b511(511, 'b'), b512(512, 'b');
  std::string digits31;
  for (int i = 0; i < 31; ++i) digits31 += (i ? "|" : "") + std::to_string(i % 10);
  struct Case {
    std::string content;
    std::string outcome;
  };
  const Case cases[] = {
      {fields(31) + "\n", "[" + digits31 + "][]END"},
      {fields(32) + "\n", "500 Maximum number of columns in CSV file exceeded"},
      {fields(32), "500 Maximum number of columns in CSV file exceeded"},
      {fields(40) + "\n", "500 Maximum number of columns in CSV file exceeded"},
      {"\"" + fields(40) + "\"," + fields(31) + "\n", "500 Maximum number of columns in CSV file exceeded"},
      {std::string(1023, 'a') + "\n", "[" + std::string(1023, 'a') + "][]END"},
      {std::string(1024, 'a') + "\n", "500 Maximum row length in CSV file exceeded"},
      {"\"" + std::string(1023, 'a') + "\"\n", "[" + std::string(1023, 'a') + "][]END"},
      {"\"" + std::string(1024, 'a') + "\"\n", "500 Maximum row length in CSV file exceeded"},
      {std::string(1030, 'a') + "\"x\"\n", "500 Maximum row length in CSV file exceeded"},
      {std::string(1023, 'a') + "\"\"\n", "[][]END"},
      {b511 + "," + b511 + "\n", "[" + b511 + "|" + b511 + "][]END"},
      {b511 + "," + b512 + "\n", "500 Maximum row length in CSV file exceeded"},
      {"\"" + b511 + "\",\"" + b512 + "\"\n", "500 Maximum row length in CSV file exceeded"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(read_all(cases[i].content), cases[i].outcome) << "case " << i;
}

// The text with every "%" replaced by `line_end`.
std::string with_line_ends(std::string text, const std::string& line_end) {
  for (std::size_t at = 0; (at = text.find('%', at)) != std::string::npos; at += line_end.size())
    text.replace(at, 1, line_end);
  return text;
}

TEST(CsvReader, ReadsCrLfFilesLikeTheirLfTwinsWhereverBlocksEnd) {
  std::string content;
  for (int i = 0; i < 60; ++i) {
    content += std::to_string(i * 37) + ",x\ry," + (i % 5 == 0 ? "\"q%,\"\"\"" : "") + "%";
    if (i % 11 == 0) content += "\"" + std::string(1000, 'z') + "\",tail%";  // longer than the small blocks
  }
  const std::string lf = with_line_ends(content, "\n"), crlf = with_line_ends(content, "\r\n");
  const std::string expected = read_all(lf);
  ASSERT_TRUE(expected.ends_with("[2183|x\ry|][]END")) << expected;
  ASSERT_NE(expected.find("[0|x\ry|q\n,\"][zzz"), std::string::npos);
  for (std::size_t block : {std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{7}, std::size_t{64},
                            std::size_t{1000}, CsvReader::kBlockBytes}) {
    EXPECT_TRUE(read_all(crlf, block) == expected) << "CR LF in blocks of " << block << " bytes";
    EXPECT_TRUE(read_all(lf, block) == expected) << "LF in blocks of " << block << " bytes";
  }
}

TEST(CsvReader, CountsLinesWhereRowsStart) {
  struct Case {
    const char* name;
    std::string content;
    std::string lines;
  };
  const std::string long_field = "\"" + std::string(1030, 'z') + "\"";
  const Case cases[] = {
      {"plain rows", "a\nb\nc", "1 2 3 "},
      {"empty lines are rows", "a\n\n\nb\n", "1 2 3 4 5 "},
      {"a quoted field over lines", "a\n\"x\ny\nz\",w\nb\n", "1 2 5 6 "},
      {"CR LF", "a\r\n\"x\r\ny\"\r\nb\r\n", "1 2 4 5 "},
      {"a lone CR is no line end", "a\rb\nc\n", "1 2 3 "},
      {"a fault names its row's line", "a\n\"x\ny\"\n" + long_field + "\n", "1 2 | Rounds.csv:4 field 0"},
      {"a quote open to the end", "a\nb\n\"c\n\nd", "1 2 | Rounds.csv:3 field 0"},
      {"too many columns", "a\n\n" + std::string(40, ','), "1 2 | Rounds.csv:3 field 0"},
  };
  for (const Case& c : cases) {
    for (std::size_t block : {std::size_t{3}, CsvReader::kBlockBytes})
      EXPECT_EQ(row_lines(c.content, block), c.lines) << c.name << ", blocks of " << block;
  }
}

// The last line of a file may end anywhere in a block: right at its end, so
// that the next read finds nothing more, or one byte either side. Every block
// size, every place of the last line's start and every length of it around
// the block size, plain, quoted and over two lines, with and without a final
// line end, in LF and in CR LF files, reads as the reference reader reads it.
TEST(CsvReader, ReadsTheLastLineWhereverTheBlockEnds) {
  // A last line of `length` bytes: plain fields, one quoted field with a
  // doubled quote and a comma, or a quoted field over two lines.
  auto last_line = [](int shape, std::size_t length) {
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += i % 3 == 1 ? ',' : static_cast<char>('a' + i % 26);
    if (shape == 0 || length < 2) return line;
    line.front() = line.back() = '"';
    if (length >= 5) line.replace(1, 2, "\"\"");
    if (shape == 2 && length >= 4) line[length - 2] = '\n';
    return line;
  };
  for (std::size_t block = 2; block <= 40; ++block) {
    std::vector<std::size_t> lengths = {0, 1, 2, 3, 4};
    for (std::size_t length = block > 3 ? block - 3 : 5; length <= block + 3; ++length) lengths.push_back(length);
    for (const std::string line_end : {"\n", "\r\n"}) {
      for (std::size_t start = 0; start <= block + 1; ++start) {
        // A first line that puts the last one at `start`, or none for 0.
        const std::string first = start == 0 ? "" : std::string(start - 1, '0') + "\n";
        for (int shape = 0; shape < 3; ++shape) {
          for (std::size_t length : lengths) {
            for (bool final_line_end : {false, true}) {
              std::string content = first + last_line(shape, length) + (final_line_end ? "\n" : "");
              if (line_end != "\n") {
                for (std::size_t at = 0; (at = content.find('\n', at)) != std::string::npos; at += 2)
                  content.insert(at, 1, '\r');
              }
              ASSERT_EQ(describe_reading(content, block), testing::describe_reference_reading(content))
                  << "blocks of " << block << ", content: " << content;
            }
          }
        }
      }
    }
  }
}

// A failed read is a fault of the file, not of a row: it names no line. The
// rows read before it are whole.
TEST(CsvReader, ReportsAFailedRead) {
  const std::string content = "a,b\nc,d\ne,f\n";
  EXPECT_EQ(read_all(content, CsvReader::kBlockBytes, testing::MemoryFile::Faults::read_fails_at(0)), "500 Failed to read character from file");
  EXPECT_EQ(read_all(content, 4, testing::MemoryFile::Faults::read_fails_at(9)), "500 Failed to read character from file");
  EXPECT_EQ(row_lines(content, 4, testing::MemoryFile::Faults::read_fails_at(9)), "1 2 | Rounds.csv:0 field 0");
  EXPECT_EQ(row_lines(content, 4, testing::MemoryFile::Faults::read_fails_at(content.size())), "1 2 3 | Rounds.csv:0 field 0");
}

}  // namespace
}  // namespace oche

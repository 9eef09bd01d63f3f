#include "records/csv_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/capture.h"
#include "support/failure_text.h"

namespace oche {
namespace {

// Every row of `content` as "[field|field]", then "END"; or the failure.
std::string read_all(const std::string& content, std::size_t block_bytes = CsvReader::kBlockBytes) {
  testing::Captured result = testing::capture_output([&] {
    std::FILE* file = std::tmpfile();
    std::fwrite(content.data(), 1, content.size(), file);
    std::rewind(file);
    CsvReader reader(file, block_bytes);
    while (std::optional<CsvRow> row = reader.read_row()) {
      std::string text = "[";
      for (std::size_t i = 0; i < row->size(); ++i) text += std::string(i ? "|" : "") + std::string((*row)[i]);
      std::printf("%s]", text.c_str());
    }
    std::printf("END");
  });
  return result.exit_status == 0 ? result.output : testing::failure_text(result.output);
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

TEST(CsvReader, ReportsAFailedRead) {
  testing::Captured result = testing::capture_output([] {
    std::FILE* directory = std::fopen(".", "rb");  // opens, but reading fails
    if (directory == nullptr) std::abort();
    CsvReader reader(directory);
    reader.read_row();
  });
  EXPECT_EQ(testing::failure_text(result.output), "500 Failed to read character from file");
}

}  // namespace
}  // namespace oche

// The Windows program's response in the runtime's text mode: every "\n" it
// writes, the header lines' included, leaves as CR LF.
#include <gtest/gtest.h>

#include "support/cgi_process.h"

namespace oche {
namespace {

TEST(EntryWindows, WritesEveryLineEndAsCrLf) {
  testing::CgiResult result = testing::run_query("page=History");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.raw_output.rfind("Status: 404 Not Found\r\nContent-Type: text/html\r\n\r\n<!DOCTYPE html>\r\n", 0),
            0u);
  std::size_t line_ends = 0;
  for (std::size_t i = 0; i < result.raw_output.size(); ++i) {
    if (result.raw_output[i] != '\n') continue;
    ++line_ends;
    EXPECT_TRUE(i > 0 && result.raw_output[i - 1] == '\r') << "a bare LF at byte " << i;
  }
  EXPECT_EQ(line_ends, 19u);
}

}  // namespace
}  // namespace oche

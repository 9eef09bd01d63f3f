#include "pages/launcher/launcher_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "cgi/response.h"
#include "support/capture.h"
#include "support/failure_text.h"

namespace oche {
namespace {

std::string page(const InvalidFields& invalid, const char* button_class) {
  testing::Captured result = testing::capture_output([&] { write_launcher_page(invalid, button_class); });
  EXPECT_EQ(result.exit_status, 0);
  return result.output;
}

// `page` with the invalid marker put where the form element of `key` closes.
std::string with_marker(std::string page, const std::string& key) {
  std::size_t element = page.find("id=\"" + key + "\"");
  std::size_t end = page.find('>', element);
  if (page[end - 1] == '/') --end;
  return page.insert(end, " class=\"invalid\"");
}

TEST(WriteLauncherPage, MarksEachFlaggedFieldAtItsOwnElement) {
  static const char* const kFieldKeys[kLauncherFieldCount] = {
      "com-port",   "score",      "mode",       "1st-player", "2nd-player", "3rd-player",
      "4th-player", "5th-player", "6th-player", "7th-player", "8th-player", "9th-player"};
  const std::string unmarked = page(InvalidFields{}, kStartButtonFailure);
  ASSERT_NE(unmarked.find("<input type=\"submit\" value=\"Start\" class=\"button-failure\"/>"), std::string::npos);

  InvalidFields all{};
  std::string all_marked = unmarked;
  for (std::size_t field = 0; field < kLauncherFieldCount; ++field) {
    InvalidFields one{};
    one[field] = true;
    all[field] = true;
    EXPECT_EQ(page(one, kStartButtonFailure), with_marker(unmarked, kFieldKeys[field])) << kFieldKeys[field];
    all_marked = with_marker(all_marked, kFieldKeys[field]);
  }
  EXPECT_EQ(page(all, kStartButtonFailure), all_marked);
}

TEST(HandleLauncherPage, ReportsAnUnreadableBody) {
  testing::Captured result = testing::capture_output([] {
    setenv("CONTENT_LENGTH", "5", 1);
    // Reading a directory fails with an error, not with the end of input.
    if (std::freopen(".", "r", stdin) == nullptr) std::abort();
    handle_launcher_page({});
  });
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(testing::failure_text(result.output), "500 Failed to read data from file");
}

}  // namespace
}  // namespace oche

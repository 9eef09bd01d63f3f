#include "pages/launcher/launcher_page.h"

#include <gtest/gtest.h>


#include "cgi/response.h"
#include "support/memory_env.h"
#include "support/failure_text.h"

namespace oche {
namespace {

std::string page(const InvalidFields& invalid, const char* button_class) {
  testing::Captured result =
      testing::capture_response([&](ResponseWriter& out) { write_launcher_page(out, invalid, button_class); });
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

// Every call of the surroundings that a launch makes, failed in turn: the
// request ends with status 1, the failure's page, and no game claimed.
TEST(HandleLauncherPage, EndsWithItsFailureWhenAnyCallFails) {
  using Call = testing::MemoryEnv::Call;
  struct Case {
    Call call;
    int nth;
    const char* failure;
  };
  const Case cases[] = {
      {Call::kRequestRead, 1, "500 Failed to read data from file"},
      {Call::kStart, 1, "500 Failed to launch darts application"},
      {Call::kWrite, 1, "500 Failed to write string to file"},  // the page is lost, the line goes out
  };
  for (const Case& c : cases) {
    testing::MemoryEnv env;
    env.variables = {{"QUERY_STRING", ""}, {"CONTENT_LENGTH", "14"}};
    env.request_body = "1st-player=Ann";
    env.files["Vantor.exe"] = "";
    env.fail(c.call, c.nth);
    testing::Captured result = testing::run_request_in_memory(env);
    EXPECT_EQ(result.exit_status, 1) << c.failure;
    EXPECT_EQ(testing::failure_text(result.output), c.failure);
    EXPECT_EQ(result.output.find("button-success"), std::string::npos) << c.failure;
  }
}

TEST(HandleLauncherPage, StartsTheApplicationOnceForAValidForm) {
  testing::MemoryEnv env;
  env.request_body = "com-port=COM3&mode=double&1st-player=A+b";
  env.variables = {{"QUERY_STRING", ""}, {"CONTENT_LENGTH", std::to_string(env.request_body.size())}};
  env.serial_ports = {"COM3"};
  env.files["Vantor.exe"] = "";
  testing::Captured result = testing::run_request_in_memory(env);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_NE(result.output.find("button-success"), std::string::npos);
  EXPECT_EQ(env.started, std::vector<std::string>{"Vantor -cp COM3 -do -p \"A b\""});
}

}  // namespace
}  // namespace oche

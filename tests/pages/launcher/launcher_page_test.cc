#include "pages/launcher/launcher_page.h"

#include <gtest/gtest.h>

#include <map>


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

TEST(IsSameSiteRequest, ComparesOriginOrRefererWithTheHost) {
  struct Case {
    std::map<std::string, std::string, std::less<>> headers;
    bool same_site;
  };
  const Case cases[] = {
      {{{"HTTP_HOST", "board:8080"}}, true},  // neither header: curl
      {{{"HTTP_HOST", "board:8080"}, {"HTTP_ORIGIN", "http://board:8080"}}, true},
      {{{"HTTP_HOST", "Board:8080"}, {"HTTP_ORIGIN", "HTTP://BOARD:8080"}}, true},
      {{{"HTTP_HOST", "board"}, {"HTTP_ORIGIN", "http://board:80"}}, true},
      {{{"HTTP_HOST", "board:443"}, {"HTTP_ORIGIN", "https://board"}, {"HTTPS", "on"}}, true},
      {{{"HTTP_HOST", "board:8080"}, {"HTTP_REFERER", "http://board:8080/?page=launcher"}}, true},
      {{{"HTTP_HOST", "board:8080"}, {"HTTP_ORIGIN", "http://evil.example"}}, false},
      {{{"HTTP_HOST", "board:8080"}, {"HTTP_ORIGIN", "http://board:8081"}}, false},
      {{{"HTTP_HOST", "board:8080"}, {"HTTP_ORIGIN", "null"}}, false},
      {{{"HTTP_HOST", "board:8080"}, {"HTTP_ORIGIN", "http://board:8080.evil.example"}}, false},
      {{{"HTTP_HOST", "board:8080"}, {"HTTP_REFERER", "http://evil.example/board:8080"}}, false},
      {{{"HTTP_HOST", "board:8080"}, {"HTTP_REFERER", "http://board:8080@evil.example/"}}, false},
      {{{"HTTP_HOST", "board:8080"}, {"HTTP_ORIGIN", "http://evil.example"}, {"HTTP_REFERER", "http://board:8080/"}},
       false},  // the Origin decides
      {{{"HTTP_ORIGIN", "http://board:8080"}}, false},  // no host to compare with
  };
  for (const Case& c : cases) {
    testing::MemoryEnv env;
    env.variables = c.headers;
    std::string shown;
    for (const auto& [name, value] : c.headers) shown += name + "=" + value + " ";
    EXPECT_EQ(is_same_site_request(env), c.same_site) << shown;
  }
}

TEST(HandleLauncherPage, RefusesAFormFromAnotherSiteAndStartsNothing) {
  testing::MemoryEnv env;
  env.request_body = "1st-player=Ann";
  env.variables = {{"QUERY_STRING", ""},
                   {"CONTENT_LENGTH", "14"},
                   {"HTTP_HOST", "127.0.0.1:8080"},
                   {"HTTP_ORIGIN", "http://attacker.example"}};
  env.files["Vantor.exe"] = "";
  testing::Captured result = testing::run_request_in_memory(env);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(testing::failure_text(result.output), "403 Cross-site request refused");
  EXPECT_TRUE(env.started.empty());
}

}  // namespace
}  // namespace oche

// The Windows program behind a real lighttpd, run under wine by the wrapper
// serve/wine-cgi.sh: every page arrives with its status and the bytes the
// Linux program writes for it, the darts application (the Windows test
// double) starts with the form's arguments, and the response never waits
// for it.
//
// Run from the windows build's ctest entry "lighttpd_wine", which names the
// Windows programs and a directory to serve from (OCHE_WINE_WEB_ROOT) that
// outlives the run: the wrapper's wine prefix lies there, made by the first
// request of the first run and then reused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "support/cgi_process.h"
#include "support/launch.h"
#include "support/temporary_directory.h"
#include "support/web_server.h"
#include "support/windows_build.h"

namespace oche {
namespace {

namespace fs = std::filesystem;
using testing::HttpResponse;
using testing::WebServer;

// What the Windows double reports for a start that passed on nothing of its
// starter (kIsolatedStart of the Windows test helpers).
constexpr const char* kIsolatedWindowsStart = "program Vantor\nno console\nstdin none\nstdout none\nstderr none\n";

// The status code of an HTTP status line or of a CGI output: "200" for an
// output without a Status header.
std::string status_code(const HttpResponse& response) { return response.status_line.substr(9, 3); }
std::string status_code(const std::string& cgi_output) {
  return cgi_output.starts_with("Status: ") ? cgi_output.substr(8, 3) : "200";
}

std::string body_of(const std::string& cgi_output) { return cgi_output.substr(cgi_output.find("\n\n") + 2); }

class LighttpdWine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    build_ = testing::windows_build_from_environment();
    const char* root = std::getenv("OCHE_WINE_WEB_ROOT");
    if (!build_ || root == nullptr) return;
    root_ = root;
    // A fresh served tree each run; only the wine prefix is kept.
    for (const char* stale : {"www", "log", "lighttpd.conf"}) fs::remove_all(root_ / stale);
    // serve/layout.sh writes the TZ it sees into lighttpd's configuration:
    // the wrapper's wine then runs in that zone.
    setenv("TZ", "Europe/Berlin", 1);
    server_ =
        std::make_unique<WebServer>(root_.string(), std::string(OCHE_SOURCE_DIR) + "/demo", build_->fake_application);
    install_wrapper(server_->www());
    // The wrapper's prefix, beside the served tree, made here if missing
    // rather than by the first request, as wine-cgi.sh would (under the
    // same lock), so that no request waits for it; and wine's services
    // started apart from lighttpd's error stream, which is this test's.
    wine_started_ = testing::start_wine_services(*build_, (root_ / "wine-prefix").string());
    warm_up_ = server_->get("/?page=x");
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    if (!server_)
      GTEST_FAIL() << "Set OCHE_WINDOWS_CGI_PROGRAM, OCHE_WINDOWS_FAKE_APPLICATION, OCHE_WINE_LAUNCHER, "
                      "OCHE_WINE_PREFIX and OCHE_WINE_WEB_ROOT (the windows build's ctest entry "
                      "\"lighttpd_wine\" does)";
    ASSERT_TRUE(wine_started_) << "no Windows program runs under wine";
    ASSERT_EQ(status_code(warm_up_), "404") << warm_up_.body;
  }

  // WebServer lays out the Linux program as index.cgi; the wrapper takes its
  // name, with the Windows program and the launcher without TZ beside it.
  static void install_wrapper(const fs::path& www) {
    const auto copy = [&](const fs::path& from, const char* name) {
      fs::copy_file(from, www / name, fs::copy_options::overwrite_existing);
      fs::permissions(www / name, fs::perms::owner_all);
    };
    copy(fs::path(OCHE_SOURCE_DIR) / "serve/wine-cgi.sh", "index.cgi");
    copy(build_->cgi_program, "oche.cgi.exe");
    copy(build_->launcher, "without-tz.exe");
  }

  // The Linux program's output for the same request in `directory`.
  static std::string linux_output(const std::string& query, const fs::path& directory, const std::string& body = "") {
    testing::CgiRequest request;
    request.environment = {{"QUERY_STRING", query}, {"TZ", "Europe/Berlin"}};
    request.environment["REQUEST_METHOD"] = body.empty() ? "GET" : "POST";
    if (!body.empty()) request.environment["CONTENT_LENGTH"] = std::to_string(body.size());
    request.body = body;
    request.directory = directory.string();
    return testing::run_cgi(request).output;
  }

  static std::optional<testing::WindowsBuild> build_;
  static fs::path root_;
  static std::unique_ptr<WebServer> server_;
  static HttpResponse warm_up_;
  static bool wine_started_;
};

std::optional<testing::WindowsBuild> LighttpdWine::build_;
fs::path LighttpdWine::root_;
std::unique_ptr<WebServer> LighttpdWine::server_;
HttpResponse LighttpdWine::warm_up_;
bool LighttpdWine::wine_started_ = false;

// Each body must be the Windows program's own (CR LF line ends), and equal
// to the Linux program's page once folded (the chart's coordinates near zero
// but for their last digits).
TEST_F(LighttpdWine, ServesEachPageAsTheLinuxProgramWritesIt) {
  struct Case {
    const char* query;
    bool tiny_numbers_may_differ = false;
  };
  const Case cases[] = {
      {""},
      {"page=history&size=3&index=1"},
      {"page=statistics&scope=month&index=0&sort=score"},
      {"page=chart&player=Ann&scope=year&index=0", true},
      {"page=live"},
      {"page=player&player=Dr.%20%3CNo%3E%20%26%20Co"},
      {"page=chart&player=Nobody"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const HttpResponse response = server_->get(std::string("/?") + c.query);
    const std::string expected = linux_output(c.query, server_->www());
    EXPECT_EQ(status_code(response), status_code(expected));
    EXPECT_NE(response.headers.find("Content-Type: text/html"), std::string::npos) << response.headers;
    EXPECT_EQ(testing::bare_line_feeds(response.body), 0u);
    EXPECT_EQ(testing::compare_pages(testing::mask_file_identity(body_of(expected)),
                                     testing::mask_file_identity(testing::fold_line_ends(response.body)),
                                     c.tiny_numbers_may_differ)
                  .difference,
              "");
  }
}

TEST_F(LighttpdWine, NeverServesTheProgramsBesideTheWrapper) {
  for (const char* target : {"/oche.cgi.exe", "/without-tz.exe", "/Vantor.exe", "/Games.csv"})
    EXPECT_EQ(status_code(server_->get(target)), "403") << target;
}

// The double started from the form through the server, once ending at once
// and once sleeping 3 s: neither response waits for it, and each is the page
// the Linux program writes for a successful start.
TEST_F(LighttpdWine, StartsTheApplicationAndAnswersWithoutWaitingForIt) {
  struct Case {
    const char* body;
    int sleep_seconds;
    const char* arguments;
  };
  const Case cases[] = {
      {"mode=double&score=501&1st-player=Anna+Lee&2nd-player=Joe+%22J%22", 0,
       "-do\n-s\n501\n-p\nAnna Lee\n-p\nJoe \"J\"\n"},
      {"1st-player=Ann&2nd-player=Bo", 3, "-p\nAnn\n-p\nBo\n"},
  };
  testing::TemporaryDirectory linux_directory;
  testing::install_fake_application(linux_directory.path());
  const fs::path www = server_->www();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    for (const char* report : {"process.txt", "launched.txt", "finished.txt", "sleep-seconds.txt"})
      fs::remove(www / report);
    if (c.sleep_seconds > 0) std::ofstream(www / "sleep-seconds.txt") << c.sleep_seconds;

    const auto start = std::chrono::steady_clock::now();
    const HttpResponse response = server_->request("POST", "/", c.body);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const bool finished = fs::exists(www / "finished.txt");

    EXPECT_EQ(status_code(response), "200");
    EXPECT_EQ(testing::fold_line_ends(response.body), body_of(linux_output("", linux_directory.path(), c.body)));
    EXPECT_EQ(testing::wait_for_file(www / "launched.txt"), c.arguments);
    const std::optional<testing::ProcessReport> report = testing::wait_for_process_report(www);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->summary, kIsolatedWindowsStart);
    if (c.sleep_seconds > 0) {
      EXPECT_FALSE(finished) << "the response waited for the application";
      EXPECT_LT(elapsed.count(), c.sleep_seconds);
      RecordProperty("response_seconds", std::to_string(elapsed.count()));
      EXPECT_TRUE(testing::wait_for_file(www / "finished.txt"));  // the double ends before its directory goes
    }
  }
}

}  // namespace
}  // namespace oche

// The program behind a real lighttpd: statuses reach the HTTP status line,
// the data files beside the program are never served, and a started darts
// application does not hold the response open.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/launch.h"
#include "support/web_server.h"

namespace oche {
namespace {

using testing::HttpResponse;
using testing::WebServer;

class Lighttpd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::filesystem::temp_directory_path() / ("oche-lighttpd-" + std::to_string(getpid()));
    server_ = std::make_unique<WebServer>(root_.string(), std::string(OCHE_SOURCE_DIR) + "/demo",
                                          testing::fake_application());
  }
  static void TearDownTestSuite() {
    server_.reset();
    std::filesystem::remove_all(root_);
  }

  static std::filesystem::path root_;
  static std::unique_ptr<WebServer> server_;
};

std::filesystem::path Lighttpd::root_;
std::unique_ptr<WebServer> Lighttpd::server_;

TEST_F(Lighttpd, CarriesTheStatusIntoTheStatusLine) {
  HttpResponse not_found = server_->get("/?page=x");
  EXPECT_EQ(not_found.status_line.substr(0, 13), "HTTP/1.0 404 ");
  EXPECT_NE(not_found.body.find("<h3>The requested page does not exist</h3>"), std::string::npos);

  HttpResponse bad_request = server_->get("/?page");
  EXPECT_EQ(bad_request.status_line.substr(0, 13), "HTTP/1.0 400 ");
  EXPECT_NE(bad_request.body.find("<h3>Missing equals sign in URL encoding</h3>"), std::string::npos);
  EXPECT_NE(bad_request.headers.find("Content-Type: text/html"), std::string::npos);
}

TEST_F(Lighttpd, NeverServesTheDataFilesOrTheApplication) {
  for (const char* target : {"/Games.csv", "/Rounds.csv", "/ROUNDS.CSV", "/games.Csv", "/Rounds%2ecsv", "/Vantor.exe",
                             "/vantor.EXE", "/Games.csv?x=1"}) {
    EXPECT_EQ(server_->get(target).status_line.substr(0, 13), "HTTP/1.0 403 ") << target;
  }
  EXPECT_EQ(server_->get("/resources/main.css").status_line.substr(0, 13), "HTTP/1.0 200 ");
}

// The web server ends the response when the program's output closes. An
// application that kept the program's output open would hold the response
// until it ends itself.
TEST_F(Lighttpd, AnswersWhileTheStartedApplicationStillRuns) {
  const std::filesystem::path www = server_->www();
  std::ofstream(www / "sleep-seconds.txt") << 5;
  const auto start = std::chrono::steady_clock::now();
  HttpResponse response = server_->request("POST", "/", "1st-player=Ann&2nd-player=Bo");
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const bool finished = std::filesystem::exists(www / "finished.txt");

  std::optional<testing::ProcessReport> report = testing::wait_for_process_report(www);
  ASSERT_TRUE(report);
  EXPECT_FALSE(finished);
  EXPECT_LT(elapsed.count(), 3.0);
  RecordProperty("response_seconds", std::to_string(elapsed.count()));
  EXPECT_EQ(response.status_line.substr(0, 13), "HTTP/1.0 200 ");
  EXPECT_NE(response.body.find("<input type=\"submit\" value=\"Start\" class=\"button-success\"/>"), std::string::npos);
  EXPECT_EQ(testing::wait_for_file(www / "launched.txt"), "-p\nAnn\n-p\nBo\n");
  EXPECT_EQ(report->summary, testing::kIsolatedStart);
  kill(report->pid, SIGTERM);
}

}  // namespace
}  // namespace oche

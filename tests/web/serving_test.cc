// The program behind real web servers, lighttpd and Apache, set up by
// serve/: statuses reach the HTTP status line, the data files and the darts
// application beside the program are never served, the configured time zone
// and listening address take effect, and a started darts application does not
// hold the response open.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <iterator>
#include <map>
#include <memory>

#include "support/cgi_process.h"
#include "support/launch.h"
#include "support/temporary_directory.h"
#include "support/web_server.h"

namespace oche {
namespace {

using testing::HttpResponse;
using testing::WebServer;
using testing::WebServerKind;
using testing::WebServerOptions;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The body of a CGI program's output, after its header lines.
std::string cgi_body(const std::string& output) {
  std::size_t end = output.find("\n\n");
  return end == std::string::npos ? "" : output.substr(end + 2);
}

class Served : public ::testing::TestWithParam<WebServerKind> {
 protected:
  static void TearDownTestSuite() {
    servers_.clear();
    for (const auto& root : roots_) std::filesystem::remove_all(root);
  }

  // A fresh root for a server of this test's kind.
  static std::string new_root() {
    static int count = 0;
    roots_.push_back(std::filesystem::temp_directory_path() /
                     ("oche-served-" + std::to_string(getpid()) + "-" + std::to_string(++count)));
    return roots_.back().string();
  }

  WebServerOptions options() const { return {.kind = GetParam(), .application = testing::fake_application()}; }

  // The server of this kind over the demo data, started once.
  const WebServer& server() {
    std::unique_ptr<WebServer>& server = servers_[GetParam()];
    if (!server) server = std::make_unique<WebServer>(new_root(), std::string(OCHE_SOURCE_DIR) + "/demo", options());
    return *server;
  }

  static std::map<WebServerKind, std::unique_ptr<WebServer>> servers_;
  static std::vector<std::filesystem::path> roots_;
};

std::map<WebServerKind, std::unique_ptr<WebServer>> Served::servers_;
std::vector<std::filesystem::path> Served::roots_;

TEST_P(Served, CarriesTheStatusIntoTheStatusLine) {
  HttpResponse not_found = server().get("/?page=x");
  EXPECT_EQ(not_found.status, 404);
  EXPECT_NE(not_found.body.find("<h3>The requested page does not exist</h3>"), std::string::npos);

  HttpResponse bad_request = server().get("/?page");
  EXPECT_EQ(bad_request.status, 400);
  EXPECT_NE(bad_request.body.find("<h3>Missing equals sign in URL encoding</h3>"), std::string::npos);
  EXPECT_NE(bad_request.headers.find("Content-Type: text/html"), std::string::npos);

  HttpResponse launcher = server().get("/");
  EXPECT_EQ(launcher.status, 200);
  EXPECT_NE(launcher.body.find("<title>Launcher</title>"), std::string::npos);
}

// Every spelling of a path that could reach the data files or the darts
// application is refused, and no response carries any of their bytes.
TEST_P(Served, NeverServesTheDataFilesOrTheApplication) {
  const std::filesystem::path www = server().www();
  const std::string secrets[] = {read_file(www / "Games.csv").substr(0, 40), read_file(www / "Rounds.csv").substr(0, 40),
                                 read_file(www / "Vantor.exe").substr(0, 256)};
  struct Case {
    const char* method;
    const char* target;
    bool malformed = false;  // a server may refuse the request itself (400)
  };
  const Case cases[] = {
      {"GET", "/Games.csv"},
      {"GET", "/Rounds.csv"},
      {"GET", "/Vantor.exe"},
      {"HEAD", "/Games.csv"},
      {"POST", "/Rounds.csv"},
      // letter case
      {"GET", "/games.CSV"},
      {"GET", "/ROUNDS.CSV"},
      {"GET", "/vantor.EXE"},
      // more path after the name
      {"GET", "/Games.csv/"},
      {"GET", "/Games.csv/x"},
      {"GET", "/Rounds.csv/"},
      {"GET", "/Vantor.exe/"},
      {"GET", "/Games.csv/."},
      {"GET", "/index.cgi/Games.csv"},
      // dot segments and slashes
      {"GET", "/./Games.csv"},
      {"GET", "//Games.csv"},
      {"GET", "/x/../Games.csv"},
      {"GET", "/resources/../Rounds.csv"},
      {"GET", "/index.cgi/../Games.csv"},
      {"GET", "/%2e/Games.csv"},
      {"GET", "/x/%2e%2e/Games.csv"},
      {"GET", "/resources/..%2FGames.csv"},
      {"GET", "/.%2FGames.csv"},
      {"GET", "/%2FGames.csv"},
      {"GET", "/Games.csv%2F"},
      {"GET", "/Games.csv\\"},
      // %-escapes
      {"GET", "/Games%2Ecsv"},
      {"GET", "/Rounds%2ecsv"},
      {"GET", "/%47ames.csv"},
      {"GET", "/Games.cs%76"},
      {"GET", "/Vantor.%45XE"},
      {"GET", "/Games%252Ecsv"},
      {"GET", "/Games%c0%aecsv", true},
      {"GET", "/Games.csv%00", true},
      // what follows the name: dots, spaces, parameters, Windows' streams
      // and short names, a query, a fragment
      {"GET", "/Games.csv."},
      {"GET", "/Games.csv%20"},
      {"GET", "/Games.csv;x=1"},
      {"GET", "/Games.CSV%3b"},
      {"GET", "/Games.csv::$DATA"},
      {"GET", "/GAMES~1.CSV"},
      {"GET", "/VANTOR~1.EXE"},
      {"GET", "/Games.csv?x=1"},
      {"GET", "/Games.csv#x", true},
      // the absolute form of the request target
      {"GET", "http://127.0.0.1/Games.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    HttpResponse response = server().request(c.method, c.target);
    if (c.malformed && response.status == 400) continue;
    EXPECT_TRUE(response.status == 403 || response.status == 404) << response.status_line;
    for (const std::string& secret : secrets) EXPECT_EQ(response.body.find(secret), std::string::npos);
  }
  // The rule refuses only what it has to.
  EXPECT_EQ(server().get("/resources/main.css").status, 200);
  EXPECT_EQ(server().get("/resources/filtering.js").status, 200);
  EXPECT_EQ(server().get("/?page=history").status, 200);
  // A name in the query is the program's to judge: here an unknown player.
  HttpResponse player = server().get("/?page=chart&player=Games.csv");
  EXPECT_EQ(player.status, 400);
  EXPECT_NE(player.body.find("<title>400 - Bad Request</title>"), std::string::npos);
}

// The pages read local times in the zone given to serve/layout.sh. A time
// without the mark of summer time is read as standard time, so in Berlin a
// game of June shows an hour later than in UTC.
TEST_P(Served, ThePagesSeeTheConfiguredTimeZone) {
  const testing::DataDirectory data("Mon Jun 10 19:30:00 2024,301,Single Out,Ann,,,,,,,,\n",
                                    "Mon Jun 10 19:31:00 2024,0,Ann,T20,T20,T20,180,301,121\n");
  const std::string query = "page=history&size=1&index=0";
  const std::string berlin = cgi_body(testing::run_query(query, data.path(), "Europe/Berlin").output);
  ASSERT_NE(berlin, cgi_body(testing::run_query(query, data.path(), "UTC").output)) << "the fixture shows no zone";

  WebServerOptions options = this->options();
  options.time_zone = "Europe/Berlin";
  WebServer server(new_root(), data.path(), options);
  HttpResponse response = server.get("/?" + query);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, berlin);
}

// BIND=0.0.0.0 serves every address of the machine; the default only the
// loopback address 127.0.0.1. (127.0.0.2 reaches this machine too.)
TEST_P(Served, ListensWhereItIsTold) {
  EXPECT_TRUE(testing::accepts_connections("127.0.0.1", server().port()));
  EXPECT_FALSE(testing::accepts_connections("127.0.0.2", server().port()));

  WebServerOptions options = this->options();
  options.bind = "0.0.0.0";
  WebServer everywhere(new_root(), std::string(OCHE_SOURCE_DIR) + "/demo", options);
  EXPECT_TRUE(testing::accepts_connections("127.0.0.2", everywhere.port()));
}

// The web server ends the response when the program's output closes. An
// application that kept the program's output open would hold the response
// until it ends itself. Behind Apache the application runs as www-data and
// still writes its reports beside the data files.
TEST_P(Served, AnswersWhileTheStartedApplicationStillRuns) {
  const std::filesystem::path www = server().www();
  std::ofstream(www / "sleep-seconds.txt") << 5;
  const auto start = std::chrono::steady_clock::now();
  HttpResponse response = server().request("POST", "/", "1st-player=Ann&2nd-player=Bo");
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const bool finished = std::filesystem::exists(www / "finished.txt");

  std::optional<testing::ProcessReport> report = testing::wait_for_process_report(www);
  ASSERT_TRUE(report);
  EXPECT_FALSE(finished);
  EXPECT_LT(elapsed.count(), 3.0);
  RecordProperty("response_seconds", std::to_string(elapsed.count()));
  EXPECT_EQ(response.status, 200);
  EXPECT_NE(response.body.find("<input type=\"submit\" value=\"Start\" class=\"button-success\"/>"), std::string::npos);
  EXPECT_EQ(testing::wait_for_file(www / "launched.txt"), "-p\nAnn\n-p\nBo\n");
  EXPECT_EQ(report->summary, testing::kIsolatedStart);
  kill(report->pid, SIGTERM);
}

// An application that cannot play ends at once: the page says so instead of
// claiming a start, and the application's reason reaches the server's log.
TEST_P(Served, ReportsAnApplicationThatEndsAtOnceAndLogsItsReason) {
  const std::filesystem::path www = server().www();
  std::ofstream(www / "exit-status.txt") << 3;
  HttpResponse response = server().request("POST", "/", "1st-player=Ann");
  std::filesystem::remove(www / "exit-status.txt");
  EXPECT_EQ(response.status, 500);
  EXPECT_NE(response.body.find("<h3>Failed to launch darts application</h3>"), std::string::npos);
  const char* log = GetParam() == WebServerKind::kApache ? "apache-error.log" : "cgi-error.log";
  // The server may write its log a moment after the response.
  std::string logged;
  for (int attempt = 0; attempt < 50 && logged.find("Vantor: cannot play (status 3)") == std::string::npos; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream file(std::filesystem::path(server().root()) / "log" / log);
    logged.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(logged.find("Vantor: cannot play (status 3)"), std::string::npos) << logged;
}

INSTANTIATE_TEST_SUITE_P(, Served, ::testing::Values(WebServerKind::kLighttpd, WebServerKind::kApache),
                         [](const ::testing::TestParamInfo<WebServerKind>& info) {
                           return std::string(testing::web_server_name(info.param));
                         });

}  // namespace
}  // namespace oche

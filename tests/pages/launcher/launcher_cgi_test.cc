// The launcher through the built program run as a CGI: the form, the request
// body's length, and the start of the darts application (the test double).
#include <gtest/gtest.h>

#include <chrono>

#include <cstdio>
#include <fstream>
#include <optional>

#include "support/cgi_process.h"
#include "support/failure_text.h"
#include "support/launch.h"
#include "support/serial_ports.h"

namespace oche {
namespace {

namespace fs = std::filesystem;
using testing::CgiRequest;
using testing::CgiResult;

const std::string kFreshPage =
    "Content-Type: text/html\n"
    "\n"
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "\t<head>\n"
    "\t\t<meta charset=\"utf-8\">\n"
    "\t\t<title>Launcher</title>\n"
    "\t\t<link rel=\"icon\" type=\"image/x-icon\" href=\"resources/favicon.ico\">\n"
    "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/main.css\">\n"
    "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/launcher.css\">\n"
    "\t\t<script src=\"resources/launcher.js\"></script>\n"
    "\t</head>\n"
    "\t<body>\n"
    "\t\t<div class=\"navbar\">\n"
    "\t\t\t<a class=\"active\" href=\"?page=launcher\">Launcher</a>\n"
    "\t\t\t<a href=\"?page=history\">History</a>\n"
    "\t\t\t<a href=\"?page=statistics\">Statistics</a>\n"
    "\t\t</div>\n"
    "\t\t<div class=\"content\">\n"
    "\t\t\t<form method=\"post\">\n"
    "\t\t\t\t<table>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"com-port\">COM Port</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"text\" id=\"com-port\" name=\"com-port\"/></td>\n"
    "\t\t\t\t\t\t<td>Name of a serial port to use <em>[Ignored if blank]</em></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"score\">Score</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"number\" id=\"score\" name=\"score\" min=\"1\" max=\"999\" value=\"301\"/></td>\n"
    "\t\t\t\t\t\t<td>Initial score for each player <em>[Single Out: 1 - 999, Double Out: 2 - 999]</em></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"mode\">Mode</label></td>\n"
    "\t\t\t\t\t\t<td>\n"
    "\t\t\t\t\t\t\t<select id=\"mode\" name=\"mode\">\n"
    "\t\t\t\t\t\t\t\t<option value=\"single\">Single Out</option>\n"
    "\t\t\t\t\t\t\t\t<option value=\"double\">Double Out</option>\n"
    "\t\t\t\t\t\t\t</select>\n"
    "\t\t\t\t\t\t</td>\n"
    "\t\t\t\t\t\t<td>Choose from <em>Single Out</em> and <em>Double Out</em></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"1st-player\">1st Player</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"text\" id=\"1st-player\" name=\"1st-player\" maxlength=\"20\"/></td>\n"
    "\t\t\t\t\t\t<td rowspan=\"9\">\n"
    "\t\t\t\t\t\t\tNames of players to participate\n"
    "\t\t\t\t\t\t\t<ul>\n"
    "\t\t\t\t\t\t\t\t<li>Blank fields are left out</li>\n"
    "\t\t\t\t\t\t\t\t<li>At least one player is required</li>\n"
    "\t\t\t\t\t\t\t\t<li>Each name must be unique</li>\n"
    "\t\t\t\t\t\t\t\t<li>At most 20 characters per name are allowed</li>\n"
    "\t\t\t\t\t\t\t\t<li>No whitespace is allowed at beginning or end</li>\n"
    "\t\t\t\t\t\t\t\t<li>\n"
    "\t\t\t\t\t\t\t\t\tNames may contain alphanumeric characters, the space character and any of\n"
    "\t\t\t\t\t\t\t\t\t<pre>!&quot;#$%&amp;'()*+,-./:;&lt;=&gt;?@[\\]^_`{|}~</pre>\n"
    "\t\t\t\t\t\t\t\t</li>\n"
    "\t\t\t\t\t\t\t</ul>\n"
    "\t\t\t\t\t\t</td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"2nd-player\">2nd Player</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"text\" id=\"2nd-player\" name=\"2nd-player\" maxlength=\"20\"/></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"3rd-player\">3rd Player</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"text\" id=\"3rd-player\" name=\"3rd-player\" maxlength=\"20\"/></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"4th-player\">4th Player</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"text\" id=\"4th-player\" name=\"4th-player\" maxlength=\"20\"/></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"5th-player\">5th Player</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"text\" id=\"5th-player\" name=\"5th-player\" maxlength=\"20\"/></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"6th-player\">6th Player</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"text\" id=\"6th-player\" name=\"6th-player\" maxlength=\"20\"/></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"7th-player\">7th Player</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"text\" id=\"7th-player\" name=\"7th-player\" maxlength=\"20\"/></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"8th-player\">8th Player</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"text\" id=\"8th-player\" name=\"8th-player\" maxlength=\"20\"/></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td><label for=\"9th-player\">9th Player</label></td>\n"
    "\t\t\t\t\t\t<td><input type=\"text\" id=\"9th-player\" name=\"9th-player\" maxlength=\"20\"/></td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t\t<tr>\n"
    "\t\t\t\t\t\t<td></td>\n"
    "\t\t\t\t\t\t<td><input type=\"submit\" value=\"Start\" class=\"button\"/></td>\n"
    "\t\t\t\t\t\t<td>Runs the darts application using the given settings</td>\n"
    "\t\t\t\t\t</tr>\n"
    "\t\t\t\t</table>\n"
    "\t\t\t</form>\n"
    "\t\t</div>\n"
    "\t</body>\n"
    "</html>\n";

// The fresh page with the start button of another class.
std::string page_with_button(const std::string& button_class) {
  std::string page = kFreshPage;
  const std::string fresh = " class=\"button\"/>";
  return page.replace(page.find(fresh), fresh.size(), " class=\"" + button_class + "\"/>");
}

// A launcher request with the body's own length unless one is given.
CgiResult post(const fs::path& directory, const std::string& body,
               std::optional<std::string> content_length = std::nullopt) {
  CgiRequest request;
  request.environment = {{"QUERY_STRING", ""}, {"REQUEST_METHOD", "POST"},
                         {"CONTENT_LENGTH", content_length.value_or(std::to_string(body.size()))}};
  request.body = body;
  request.directory = directory.string();
  return run_cgi(request);
}

// "fresh form", "failure form", "success form", or the request failure.
std::string outcome(const CgiResult& result) {
  if (result.exit_status == 0 && result.output == kFreshPage) return "fresh form";
  if (result.exit_status == 0 && result.output.find(" class=\"button-failure\"/>") != std::string::npos)
    return "failure form";
  if (result.exit_status == 0 && result.output == page_with_button("button-success")) return "success form";
  if (result.exit_status != 1) return "exit status " + std::to_string(result.exit_status);
  return testing::failure_text(result.output);
}

TEST(LauncherCgi, WritesTheFreshFormForAnEmptyBody) {
  testing::TemporaryDirectory directory;
  CgiResult result = post(directory.path(), "");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, kFreshPage);
}

TEST(LauncherCgi, ReadsExactlyTheBodyLengthItIsGiven) {
  struct Case {
    std::optional<std::string> content_length;  // absent: not set
    std::optional<std::string> method;
    std::string body;
    const char* outcome;
  };
  const Case cases[] = {
      {"0", "POST", "", "fresh form"},
      {"0", std::nullopt, "1st-player=Ann", "fresh form"},
      // Apache sets no length for a request without a body.
      {std::nullopt, "GET", "", "fresh form"},
      {std::nullopt, "HEAD", "", "fresh form"},
      {std::nullopt, "POST", "1st-player=Ann", "500 Required environment variable does not exist"},
      {std::nullopt, "get", "", "500 Required environment variable does not exist"},
      {std::nullopt, std::nullopt, "", "500 Required environment variable does not exist"},
      {"", "POST", "", "400 Invalid content length"},
      {"abc", "POST", "", "400 Invalid content length"},
      {"-1", "POST", "", "400 Invalid content length"},
      {"+3", "POST", "a=b", "400 Invalid content length"},
      {" 3", "POST", "a=b", "400 Invalid content length"},
      {"3 ", "POST", "a=b", "400 Invalid content length"},
      {"0x3", "POST", "a=b", "400 Invalid content length"},
      // A claimed length beyond any launcher form is refused before anything
      // is read or allocated, however little arrives.
      {"18446744073709551616", "POST", "", "413 Request body too large"},
      {"18446744073709551615", "POST", "", "413 Request body too large"},
      {"3000000000", "POST", "1st-player=Ann&2nd-player=Bob&3rd-player=Cy", "413 Request body too large"},
      {"8193", "POST", std::string(8193, 'a'), "413 Request body too large"},
      {"8192", "POST", "1st-player=" + std::string(8181, 'a'), "failure form"},
      {"10", "POST", "a=b", "400 Failed to read complete request body"},
      // Bytes past the length are never read; a zero byte ends the text.
      {"007", "POST", "foo=bar&foo", "failure form"},
      {"11", "POST", std::string("foo=bar\0&x", 11), "failure form"},
  };
  testing::TemporaryDirectory directory;  // no application: a start would fail
  for (const Case& c : cases) {
    CgiRequest request;
    request.environment["QUERY_STRING"] = "";
    if (c.content_length) request.environment["CONTENT_LENGTH"] = *c.content_length;
    if (c.method) request.environment["REQUEST_METHOD"] = *c.method;
    request.body = c.body;
    request.directory = directory.path().string();
    EXPECT_EQ(outcome(run_cgi(request)), c.outcome)
        << "CONTENT_LENGTH " << c.content_length.value_or("(unset)") << ", method " << c.method.value_or("(unset)");
  }
}

TEST(LauncherCgi, StartsTheApplicationWithTheFormsArgumentsAndNothingElse) {
  struct Case {
    std::string body;
    std::optional<std::string> content_length;
    const char* arguments;
  };
  const Case cases[] = {
      {"com-port=&score=301&mode=single&1st-player=Ann", std::nullopt, "-s\n301\n-p\nAnn\n"},
      {"mode=double&score=+501+&1st-player=Anna+Lee&2nd-player=Joe+%22J%22&3rd-player=a%5Cb%5C", std::nullopt,
       "-do\n-s\n 501 \n-p\nAnna Lee\n-p\nJoe \"J\"\n-p\na\\b\\\n"},
      {"1st-player=Ann&1st-player=Bo", "14", "-p\nAnn\n"},
  };
  // A file the program inherits and must not pass on.
  testing::TemporaryDirectory holder;
  std::FILE* inherited = std::fopen((holder.path() / "held.txt").string().c_str(), "w");
  ASSERT_NE(inherited, nullptr);
  for (const Case& c : cases) {
    testing::TemporaryDirectory directory;
    testing::install_fake_application(directory.path());
    EXPECT_EQ(outcome(post(directory.path(), c.body, c.content_length)), "success form") << c.body;
    EXPECT_EQ(testing::wait_for_file(directory.path() / "launched.txt"), c.arguments) << c.body;
    std::optional<testing::ProcessReport> report = testing::wait_for_process_report(directory.path());
    ASSERT_TRUE(report) << c.body;
    EXPECT_EQ(report->summary, testing::kIsolatedStart) << c.body;
  }
  std::fclose(inherited);
}

// The web server ends the response when the program and everything holding
// its output have let go of it: the darts application must not hold it.
TEST(LauncherCgi, AnswersWithoutWaitingForTheApplication) {
  testing::TemporaryDirectory directory;
  testing::install_fake_application(directory.path());
  std::ofstream(directory.path() / "sleep-seconds.txt") << 3;
  EXPECT_EQ(outcome(post(directory.path(), "1st-player=Ann")), "success form");
  EXPECT_FALSE(fs::exists(directory.path() / "finished.txt")) << "the response waited for the application";
  EXPECT_TRUE(testing::wait_for_file(directory.path() / "finished.txt"));  // the double ends before its directory
}

TEST(LauncherCgi, FailsWhenTheApplicationCannotStart) {
  for (const testing::UnstartableApplication& application : testing::unstartable_applications()) {
    testing::TemporaryDirectory directory;
    application.prepare(directory.path());
    CgiResult result = post(directory.path(), "1st-player=Ann");
    EXPECT_EQ(result.exit_status, 1) << application.what;
    EXPECT_EQ(result.output.rfind("Status: 500 Internal Server Error\n", 0), 0u) << application.what;
    EXPECT_EQ(testing::failure_text(result.output), "500 Failed to launch darts application") << application.what;
  }
}

// The page claims a start only for an application that is still running, or
// ended well, after the moment it is given; it never waits for one that runs.
TEST(LauncherCgi, TellsWhetherTheApplicationKeptRunning) {
  struct Case {
    const char* file;  // what the double is told to do
    int value;
    const char* outcome;
  };
  const Case cases[] = {
      {"exit-status.txt", 1, "500 Failed to launch darts application"},
      {"exit-status.txt", 2, "500 Failed to launch darts application"},
      {"sleep-seconds.txt", 4, "success form"},
      {nullptr, 0, "success form"},  // ends at once, successfully
  };
  for (const Case& c : cases) {
    testing::TemporaryDirectory directory;
    testing::install_fake_application(directory.path());
    if (c.file != nullptr) std::ofstream(directory.path() / c.file) << c.value;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(outcome(post(directory.path(), "1st-player=Ann")), c.outcome) << (c.file ? c.file : "plain");
    // Well below the running double's 4 seconds: the response never waits for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(testing::wait_for_process_report(directory.path()));
  }
}

TEST(LauncherCgi, AcceptsASerialPortAndRefusesOtherNames) {
  testing::SerialPorts ports;
  testing::TemporaryDirectory directory;
  testing::install_fake_application(directory.path());
  EXPECT_EQ(outcome(post(directory.path(), "com-port=" + ports.port() + "&1st-player=Ann")), "success form");
  EXPECT_EQ(testing::wait_for_file(directory.path() / "launched.txt"), "-cp\n" + ports.port() + "\n-p\nAnn\n");

  testing::TemporaryDirectory empty;  // a start would fail here
  CgiResult refused = post(empty.path(), "com-port=" + ports.not_a_port() + "&1st-player=Ann");
  EXPECT_EQ(outcome(refused), "failure form");
  EXPECT_NE(refused.output.find("name=\"com-port\" class=\"invalid\"/>"), std::string::npos);
  EXPECT_EQ(refused.output.find("name=\"1st-player\" maxlength=\"20\" class=\"invalid\""), std::string::npos);
}

TEST(LauncherCgi, LostOutputEndsWithFailure) {
  CgiRequest request;
  request.environment = {{"QUERY_STRING", ""}, {"CONTENT_LENGTH", "0"}};
  request.failing_output = true;
  EXPECT_EQ(run_cgi(request).exit_status, 1);
}

}  // namespace
}  // namespace oche

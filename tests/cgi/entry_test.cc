// The built program run as a CGI: exact responses of the request failures.
#include <gtest/gtest.h>

#include "support/cgi_process.h"

namespace oche {
namespace {

using testing::CgiRequest;
using testing::CgiResult;
using testing::run_cgi;
using testing::run_query;

// Builds the expected error response: the status line, the content type, a blank line and a fixed
// HTML document whose title, headings and detail come from the arguments, for byte-for-byte
// comparison with the program's output.
std::string error_page(const std::string& status, const std::string& detail) {
  // status must be "<code> <reason>": the first three characters are the code and the reason
  // starts after the space, so it needs at least four characters.
  std::string code = status.substr(0, 3), reason = status.substr(4);
  return "Status: " + status + "\nContent-Type: text/html\n\n"
         "<!DOCTYPE html>\n<html lang=\"en\">\n\t<head>\n\t\t<meta charset=\"utf-8\">\n"
         "\t\t<title>" + code + " - " + reason + "</title>\n"
         "\t\t<link rel=\"icon\" type=\"image/x-icon\" href=\"resources/favicon.ico\">\n"
         "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/main.css\">\n"
         "\t</head>\n\t<body>\n"
         "\t\t<div class=\"error\">\n\t\t\t<h1>- " + code + " -</h1>\n\t\t\t<h2>" + reason + "</h2>\n"
         "\t\t\t<h3>" + detail + "</h3>\n\t\t</div>\n"
         "\t</body>\n</html>\n";
}

// Page names match exactly, so "History" with a capital is unknown; the whole 404 page is spelled
// out here, and exit status 1 marks the failed request.
TEST(Entry, UnknownPageGivesTheExact404Page) {
  CgiResult result = run_query("page=History");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output,
            "Status: 404 Not Found\n"
            "Content-Type: text/html\n"
            "\n"
            "<!DOCTYPE html>\n"
            "<html lang=\"en\">\n"
            "\t<head>\n"
            "\t\t<meta charset=\"utf-8\">\n"
            "\t\t<title>404 - Not Found</title>\n"
            "\t\t<link rel=\"icon\" type=\"image/x-icon\" href=\"resources/favicon.ico\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/main.css\">\n"
            "\t</head>\n"
            "\t<body>\n"
            "\t\t<div class=\"error\">\n"
            "\t\t\t<h1>- 404 -</h1>\n"
            "\t\t\t<h2>Not Found</h2>\n"
            "\t\t\t<h3>The requested page does not exist</h3>\n"
            "\t\t</div>\n"
            "\t</body>\n"
            "</html>\n");
}

TEST(Entry, MalformedQueryGivesThe400Page) {
  // A key with no equals sign is a malformed query, a 400 rather than an unknown page.
  CgiResult result = run_query("page");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, error_page("400 Bad Request", "Missing equals sign in URL encoding"));
}

TEST(Entry, MissingQueryStringGivesThe500Page) {
  // A default request sets no QUERY_STRING; the missing variable is a server-side failure, so the
  // answer is 500, not 400.
  CgiResult result = run_cgi(CgiRequest{});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, error_page("500 Internal Server Error", "Required environment variable does not exist"));
}

TEST(Entry, LostOutputNeverEndsWithSuccess) {
  CgiRequest request;
  request.environment["QUERY_STRING"] = "page=History";
  // Even when the output cannot be written, a failed request must still end with status 1.
  request.failing_output = true;
  EXPECT_EQ(run_cgi(request).exit_status, 1);
}

}  // namespace
}  // namespace oche

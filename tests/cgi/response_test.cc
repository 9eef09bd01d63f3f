#include "cgi/response.h"

#include <gtest/gtest.h>

#include "cgi/failure.h"
#include "support/capture.h"

namespace oche {
namespace {

using testing::capture_output;

std::string written(const std::function<void()>& body) {
  testing::Captured result = capture_output(body);
  EXPECT_EQ(result.exit_status, 0);
  return result.output;
}

TEST(WriteEscaped, ReplacesOnlyTheThreeMarkupCharacters) {
  EXPECT_EQ(written([] { write_escaped("a<b&c>d"); }), "a&lt;b&amp;c&gt;d");
  EXPECT_EQ(written([] { write_escaped("\"O'Brien\" \xe4"); }), "\"O'Brien\" \xe4");
  EXPECT_EQ(written([] { write_escaped(""); }), "");
  EXPECT_EQ(written([] { write_escaped(std::string_view("a\0b", 3)); }), std::string("a\0b", 3));
}

void write_marker(const char*& text) { write_text(text); }
void write_nothing(const char*&) {}

TEST(WriteNavigation, MarksOnlyTheActivePage) {
  const char* content = "\t\t\tcontent\n";
  auto navigation = [&](std::string_view active) { return written([&] { write_navigation(active, write_marker, content); }); };
  EXPECT_EQ(navigation("history"),
            "\t\t<div class=\"navbar\">\n"
            "\t\t\t<a href=\"?page=launcher\">Launcher</a>\n"
            "\t\t\t<a class=\"active\" href=\"?page=history\">History</a>\n"
            "\t\t\t<a href=\"?page=statistics\">Statistics</a>\n"
            "\t\t</div>\n\t\t<div class=\"content\">\n"
            "\t\t\tcontent\n"
            "\t\t</div>\n");
  EXPECT_EQ(navigation("chart").find("active"), std::string::npos);
  EXPECT_NE(navigation("launcher").find("<a class=\"active\" href=\"?page=launcher\">"), std::string::npos);
}

TEST(WriteDocument, FramesTheCallbacksInOrder) {
  const char* text = "X";
  EXPECT_EQ(written([&] { write_document(write_nothing, write_marker, write_marker, text); }),
            "<!DOCTYPE html>\n<html lang=\"en\">\n\t<head>\n\t\t<meta charset=\"utf-8\">\n\t\t<title></title>\n"
            "X\t</head>\n\t<body>\nX\t</body>\n</html>\n");
}

TEST(RequestFailure, AppendsOneLineOnceOutputHasStarted) {
  testing::Captured result = capture_output([] {
    write_content_type_header();
    end_headers();
    write_text("<table>");
    fail_internal("Failed to write string to file");
  });
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output,
            "Content-Type: text/html\n\n<table>500 - Internal Server Error (Failed to write string to file)");
}

TEST(RequestFailure, WritesTheWholeErrorPageBeforeAnyOutput) {
  testing::Captured result = capture_output([] { fail_bad_request("Invalid size for paging"); });
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output,
            "Status: 400 Bad Request\n"
            "Content-Type: text/html\n"
            "\n"
            "<!DOCTYPE html>\n<html lang=\"en\">\n\t<head>\n\t\t<meta charset=\"utf-8\">\n"
            "\t\t<title>400 - Bad Request</title>\n"
            "\t\t<link rel=\"icon\" type=\"image/x-icon\" href=\"resources/favicon.ico\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/main.css\">\n"
            "\t</head>\n\t<body>\n"
            "\t\t<div class=\"error\">\n\t\t\t<h1>- 400 -</h1>\n\t\t\t<h2>Bad Request</h2>\n"
            "\t\t\t<h3>Invalid size for paging</h3>\n\t\t</div>\n"
            "\t</body>\n</html>\n");
}

}  // namespace
}  // namespace oche

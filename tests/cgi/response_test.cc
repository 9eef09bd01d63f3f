/*
 * Tests ResponseWriter's output operations and the request-failure path against an in-memory
 * environment. written runs a body through capture_response, expects success and returns the bytes
 * written. The failure tests instead have MemoryEnv make writes fail and check both exit status 1
 * and the exact text left in the response. Together they fix how escaping, navigation and document
 * framing render, and that buffered output keeps every byte across pieces larger than the buffer.
 * They also fix how a failure is reported: a full error page before any output, or a single
 * appended line once output has begun.
 */
#include "cgi/response.h"

#include <gtest/gtest.h>

#include "cgi/failure.h"
#include "support/memory_env.h"

namespace oche {
namespace {

using testing::capture_response;
using testing::MemoryEnv;

std::string written(const std::function<void(ResponseWriter&)>& body) {
  testing::Captured result = capture_response(body);
  // Every use expects success; tests that fail the request call capture_response themselves.
  EXPECT_EQ(result.exit_status, 0);
  return result.output;
}

TEST(WriteEscaped, ReplacesOnlyTheThreeMarkupCharacters) {
  EXPECT_EQ(written([](ResponseWriter& out) { out.escaped("a<b&c>d"); }), "a&lt;b&amp;c&gt;d");
  EXPECT_EQ(written([](ResponseWriter& out) { out.escaped("\"O'Brien\" \xe4"); }), "\"O'Brien\" \xe4");
  EXPECT_EQ(written([](ResponseWriter& out) { out.escaped(""); }), "");
  // An embedded NUL is written too, so escaped goes by the view's length and not by a terminator.
  EXPECT_EQ(written([](ResponseWriter& out) { out.escaped(std::string_view("a\0b", 3)); }), std::string("a\0b", 3));
}

// Callback shape shared by write_navigation and write_document: the writer and a reference to the
// argument passed through to every callback.
void write_marker(ResponseWriter& out, const char*& text) { out.text(text); }
void write_nothing(ResponseWriter&, const char*&) {}

TEST(WriteNavigation, MarksOnlyTheActivePage) {
  const char* content = "\t\t\tcontent\n";
  auto navigation = [&](std::string_view active) {
    return written([&](ResponseWriter& out) { write_navigation(out, active, write_marker, content); });
  };
  EXPECT_EQ(navigation("history"),
            "\t\t<div class=\"navbar\">\n"
            "\t\t\t<a href=\"?page=launcher\">Launcher</a>\n"
            "\t\t\t<a class=\"active\" href=\"?page=history\">History</a>\n"
            "\t\t\t<a href=\"?page=statistics\">Statistics</a>\n"
            "\t\t</div>\n\t\t<div class=\"content\">\n"
            "\t\t\tcontent\n"
            "\t\t</div>\n");
  // "chart" is not one of the three linked pages, so no link is marked active.
  EXPECT_EQ(navigation("chart").find("active"), std::string::npos);
  EXPECT_NE(navigation("launcher").find("<a class=\"active\" href=\"?page=launcher\">"), std::string::npos);
}

TEST(WriteDocument, FramesTheCallbacksInOrder) {
  const char* text = "X";
  // The title callback writes nothing, which leaves an empty title; the head and body callbacks
  // each print "X", once after the fixed head lines and once inside the body.
  EXPECT_EQ(written([&](ResponseWriter& out) { write_document(out, write_nothing, write_marker, write_marker, text); }),
            "<!DOCTYPE html>\n<html lang=\"en\">\n\t<head>\n\t\t<meta charset=\"utf-8\">\n\t\t<title></title>\n"
            "X\t</head>\n\t<body>\nX\t</body>\n</html>\n");
}

TEST(ResponseWriter, KeepsEveryByteAcrossBufferBoundaries) {
  // Pieces of every kind and size, some longer than the buffer, in one order.
  std::string expected;
  testing::Captured result = capture_response([&](ResponseWriter& out) {
    // Every hundredth round adds a 70000-character piece, longer than the 1 << 16 = 65536-byte
    // buffer that a later test fills exactly. The final 200000 'y' characters span more than three
    // buffers.
    for (int round = 0; round < 3000; ++round) {
      out.text("abc");
      out.character('\n');
      out.formatted("%05d|%s", round, round % 100 == 0 ? std::string(70000, 'x').c_str() : "");
      out.escaped("<&>");
      expected += "abc\n";
      char number[8];
      // Eight bytes hold five digits, the bar and the terminator; round stays below 3000, so five
      // digits always suffice.
      std::snprintf(number, sizeof number, "%05d|", round);
      expected += number;
      if (round % 100 == 0) expected += std::string(70000, 'x');
      expected += "&lt;&amp;&gt;";
    }
    out.text(std::string(200000, 'y'));
    expected += std::string(200000, 'y');
  });
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output.size(), expected.size());
  // EXPECT_TRUE over == prints neither long string on a mismatch; the size check before it reports
  // the two lengths.
  EXPECT_TRUE(result.output == expected);
}

TEST(RequestFailure, AppendsOneLineOnceOutputHasStarted) {
  testing::Captured result = capture_response([](ResponseWriter& out) {
    write_content_type_header(out);
    end_headers(out);
    out.text("<table>");
    // Output has already begun, so instead of an error page the failure appends "500 - Internal
    // Server Error (<detail>)" with no line end.
    fail_internal("Failed to write string to file");
  });
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output,
            "Content-Type: text/html\n\n<table>500 - Internal Server Error (Failed to write string to file)");
}

TEST(RequestFailure, WritesTheWholeErrorPageBeforeAnyOutput) {
  // Nothing has been written yet, so the complete 400 page goes out, led by its Status header.
  testing::Captured result = capture_response([](ResponseWriter&) { fail_bad_request("Invalid size for paging"); });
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

// A write that fails in the middle of a page ends the request with status 1
// and the message of the operation whose bytes could not go out.
TEST(RequestFailure, ReportsAFailedWriteByItsOperation) {
  struct Case {
    const char* name;
    std::function<void(ResponseWriter&)> overflow;  // the operation that finds the buffer full
    const char* detail;
  };
  const Case cases[] = {
      {"text", [](ResponseWriter& out) { out.text("z"); }, "Failed to write string to file"},
      {"character", [](ResponseWriter& out) { out.character('z'); }, "Failed to print character to response"},
      {"formatted", [](ResponseWriter& out) { out.formatted("%d", 7); }, "Failed to print formatted data to response"},
  };
  for (const Case& c : cases) {
    MemoryEnv env;
    // Only the first write to the environment fails; it comes when the overflow operation finds
    // the exactly filled buffer and has to send it.
    env.fail(MemoryEnv::Call::kWrite, 1);
    testing::Captured result = capture_response(env, [&](ResponseWriter& out) {
      out.text(std::string((1 << 16), 'a'));  // fills the buffer exactly
      c.overflow(out);
      // Reached only if the failing write returns instead of ending the request.
      ADD_FAILURE() << c.name << ": the write did not fail";
    });
    EXPECT_EQ(result.exit_status, 1) << c.name;
    // The lost bytes stay lost; the line goes out unchecked after them.
    EXPECT_EQ(result.output, std::string("500 - Internal Server Error (") + c.detail + ")") << c.name;
  }
}

TEST(RequestFailure, ReportsOutputLostAtTheEnd) {
  MemoryEnv env;
  // The short page stays in the buffer until the request ends, and the failure of that final send
  // is still reported, under the text operation's message.
  env.fail(MemoryEnv::Call::kWrite, 1);
  testing::Captured result = capture_response(env, [](ResponseWriter& out) { out.text("short page"); });
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, "500 - Internal Server Error (Failed to write string to file)");
}

}  // namespace
}  // namespace oche

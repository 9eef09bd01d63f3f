/*
 * Tests how run_request dispatches over a small page table, and checks the real table's head and
 * entries, running each request in memory through MemoryEnv. Each test page writes a document
 * whose body is a single number: ten times the template argument plus the length of the "x" value.
 * That number shows which entry ran and what it read from the query. body_of cuts out the text
 * between "<body>\n" and the indented closing body tag so that bodies can be compared alone.
 */
#include "cgi/page_table.h"

#include <gtest/gtest.h>

#include "cgi/response.h"
#include "support/failure_text.h"
#include "support/memory_env.h"

namespace oche {
namespace {

void write_empty_title(ResponseWriter&, int&) {}
void write_no_head(ResponseWriter&, int&) {}
void write_number_body(ResponseWriter& out, int& number) { out.formatted("%d\n", number); }

// Writes a minimal page naming the handler and the value of "x".
template <int Number>
void numbered_page(Request& request) {
  // Example: "page=two&x=abc" runs numbered_page<2>, giving 2 * 10 + 3 = 23; with no "x" the
  // length of "" adds 0.
  int number = Number * 10 + static_cast<int>(find_form_value(request.query, "x").value_or("").size());
  write_content_type_header(request.out);
  end_headers(request.out);
  write_document(request.out, write_empty_title, write_no_head, write_number_body, number);
}

// Two entries share the name "two"; the expected bodies show that only the first of them ever
// runs.
constexpr PageEntry kTestPages[] = {
    {"launcher", numbered_page<1>, "", "", nullptr},
    {"two", numbered_page<2>, "", "", nullptr},
    {"two", numbered_page<3>, "", "", nullptr}};

// A null query leaves QUERY_STRING unset, which is how the missing-variable failure is reached.
testing::Captured request(const char* query, testing::MemoryEnv env = {}) {
  if (query) env.variables["QUERY_STRING"] = query;
  testing::Captured result;
  result.exit_status = run_request(env, kTestPages);
  result.output = env.response;
  return result;
}

std::string body_of(const testing::Captured& result) {
  // 7 is the length of "<body>\n", so the cut starts at the first body line.
  std::size_t start = result.output.find("<body>\n") + 7;
  return result.output.substr(start, result.output.find("\t</body>") - start);
}

TEST(RunRequest, RunsTheFirstPageOfThatExactName) {
  struct Case {
    const char* query;
    const char* body;
  };
  // An empty query and one without a page key both run "launcher". A repeated key other than
  // "page" is accepted. Percent escapes are decoded before matching, so "%74wo" names "two".
  const Case cases[] = {
      {"", "10\n"}, {"foo=bar&foo=baz", "10\n"}, {"page=two&x=abc", "23\n"}, {"page=%74wo", "20\n"},
      {"x=1&page=launcher", "11\n"},
  };
  for (const Case& c : cases) {
    testing::Captured result = request(c.query);
    EXPECT_EQ(result.exit_status, 0) << c.query;
    EXPECT_EQ(result.output.rfind("Content-Type: text/html\n\n", 0), 0u) << c.query;
    EXPECT_EQ(body_of(result), c.body) << c.query;
  }
}

TEST(RunRequest, FailsBeforeAnyOutput) {
  struct Case {
    const char* query;
    const char* failure;
  };
  // Each failure happens before any page output, so the response begins with a Status header. Page
  // names match exactly, with no case folding or trimming, so "Two", "" and "two " are all
  // unknown.
  const Case cases[] = {
      {nullptr, "500 Required environment variable does not exist"},
      {"page=Two", "404 The requested page does not exist"},
      {"page=", "404 The requested page does not exist"},
      {"page=two%20", "404 The requested page does not exist"},
      {"page", "400 Missing equals sign in URL encoding"},
      {"page=launcher&page=launcher", "400 Duplicate key in URL encoding"},
      {"page=%zz", "400 Illegal percent-encoding"},
  };
  for (const Case& c : cases) {
    testing::Captured result = request(c.query);
    EXPECT_EQ(result.exit_status, 1) << (c.query ? c.query : "(unset)");
    EXPECT_EQ(result.output.rfind("Status: ", 0), 0u);
    EXPECT_EQ(testing::failure_text(result.output), c.failure) << (c.query ? c.query : "(unset)");
  }
}

TEST(RunRequest, ReportsOutputLostAtTheFinalSend) {
  testing::MemoryEnv env;
  // Every write from the first one on fails, so not even the appended failure line reaches the
  // response.
  env.fail(testing::MemoryEnv::Call::kWrite, 1, /*and_after=*/true);
  testing::Captured result = request("", env);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, "");  // every write failed, the appended line too
}

TEST(PageTable, NavigationAndHeadComeFromTheTable) {
  testing::Captured result = testing::capture_response([](ResponseWriter& out) { write_page_head(out, "history"); });
  EXPECT_EQ(result.output,
            "\t\t<link rel=\"icon\" type=\"image/x-icon\" href=\"resources/favicon.ico\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/main.css\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/history.css\">\n"
            "\t\t<script src=\"resources/filtering.js\"></script>\n");
  // Every entry of the real table must name a handler and a stylesheet.
  for (const PageEntry& page : page_table()) {
    EXPECT_NE(page.handler, nullptr) << page.name;
    EXPECT_NE(page.stylesheet, nullptr) << page.name;
  }
}

}  // namespace
}  // namespace oche

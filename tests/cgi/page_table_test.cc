#include "cgi/page_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "cgi/response.h"
#include "support/capture.h"
#include "support/failure_text.h"

namespace oche {
namespace {

void write_empty_title(int&) {}
void write_no_head(int&) {}
void write_number_body(int& number) { write_formatted("%d\n", number); }

// Writes a minimal page naming the handler and the value of "x".
template <int Number>
void numbered_page(const FormData& query) {
  int number = Number * 10 + static_cast<int>(find_form_value(query, "x").value_or("").size());
  write_content_type_header();
  end_headers();
  write_document(write_empty_title, write_no_head, write_number_body, number);
}

constexpr PageEntry kTestPages[] = {
    {"launcher", numbered_page<1>}, {"two", numbered_page<2>}, {"two", numbered_page<3>}};

testing::Captured request(const char* query) {
  return testing::capture_output([=] {
    if (query) setenv("QUERY_STRING", query, 1);
    else unsetenv("QUERY_STRING");
    start_response_output();
    handle_request(kTestPages);
  });
}

std::string body_of(const testing::Captured& result) {
  std::size_t start = result.output.find("<body>\n") + 7;
  return result.output.substr(start, result.output.find("\t</body>") - start);
}

TEST(HandleRequest, RunsTheFirstPageOfThatExactName) {
  struct Case {
    const char* query;
    const char* body;
  };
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

TEST(HandleRequest, FailsBeforeAnyOutput) {
  struct Case {
    const char* query;
    const char* failure;
  };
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

TEST(HandleRequest, ReportsOutputLostAtTheFinalFlush) {
  testing::Captured result = testing::capture_output([] {
    if (std::freopen("/dev/full", "w", stdout) == nullptr) std::abort();
    setenv("QUERY_STRING", "", 1);
    start_response_output();
    handle_request(kTestPages);
  });
  EXPECT_EQ(result.exit_status, 1);
}

}  // namespace
}  // namespace oche

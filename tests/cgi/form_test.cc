/*
 * Tests the URL form decoder, key lookup and the decimal rule against tables of inputs and exact
 * expected results. decode renders the parsed pairs in brackets so that empty keys, empty values
 * and unprintable bytes stay visible. Both decode and the lookup lambda turn a request failure
 * into its "<status> <detail>" text through result_or_failure. Successes and failures can
 * therefore share one expected column.
 */
#include "cgi/form.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/failure_text.h"

namespace oche {
namespace {

using testing::result_or_failure;

// The pairs as "[key][value]..." with unprintable bytes as \xNN, or the
// failure as "<status> <detail>".
std::string decode(const std::string& text) {
  return result_or_failure([&] {
    std::string shown;
    for (const FormPair& pair : parse_form_data(text)) {
      for (const std::string* part : {&pair.key, &pair.value}) {
        shown += '[';
        for (unsigned char c : *part) {
          char escaped[5];
          // Bytes outside printable ASCII become \xNN; the 5-byte buffer holds those four
          // characters and the terminator.
          if (c < 32 || c > 126) std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
          else escaped[0] = static_cast<char>(c), escaped[1] = '\0';
          shown += escaped;
        }
        shown += ']';
      }
    }
    return shown;
  });
}

TEST(ParseFormData, DecodesOrRejectsEachCase) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The expected results show that keys are read up to the next '=' and values up to the next '&'.
  // Thus "a&b=c" yields the key "a&b", "a=1&&b=2" yields the key "&b", and "a=b=c" yields the
  // value "b=c". A NUL byte decoded from %00 ends the key or value it is in.
  const Case cases[] = {
      {"", ""},
      {"a=1&b=2", "[a][1][b][2]"},
      {"a=1&", "[a][1]"},
      {"a&b=c", "[a&b][c]"},
      {"a=1&&b=2", "[a][1][&b][2]"},
      {"a=b=c", "[a][b=c]"},
      {"=x&y=", "[][x][y][]"},
      {"a+b=c%20d", "[a b][c d]"},
      {"x=%41%4a%4A%2B", "[x][AJJ+]"},
      {"x=%4g", "[x][\\x04]"},
      {"x=%2b1", "[x][+1]"},
      {"x=%+f", "[x][\\x0f]"},
      {"x=a%0x1", "[x][a]"},  // "0x" reads as a bare prefix: byte 0, which ends the value
      {"x=ab%00cd", "[x][ab]"},
      {"k%00ey=v", "[k][v]"},
      {"a", "400 Missing equals sign in URL encoding"},
      {"a=1&b", "400 Missing equals sign in URL encoding"},
      {"page", "400 Missing equals sign in URL encoding"},
      {"a=%", "400 Illegal percent-encoding"},
      {"a=%4", "400 Illegal percent-encoding"},
      {"a%4=1", "400 Illegal percent-encoding"},
      {"a=%zz", "400 Illegal percent-encoding"},
      {"a=%-1", "400 Illegal percent-encoding"},
      {"a=%g4", "400 Illegal percent-encoding"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.text), c.expected) << "text: " << c.text;
}

// Duplicates are refused only for the key being looked up, even when the two values agree; other
// repeated keys pass, and keys match case for case, so "Page" is not "page".
TEST(FindFormValue, RejectsOnlyLookedUpDuplicates) {
  auto lookup = [](const std::string& text, const std::string& key) {
    return result_or_failure([&] {
      const FormData form = parse_form_data(text);
      std::optional<std::string_view> value = find_form_value(form, key);
      // "(absent)" keeps a missing key apart from a key present with an empty value, as with
      // "page=".
      return value ? std::string(*value) : std::string("(absent)");
    });
  };
  EXPECT_EQ(lookup("page=a&page=b", "page"), "400 Duplicate key in URL encoding");
  EXPECT_EQ(lookup("page=a&x=1&page=a", "page"), "400 Duplicate key in URL encoding");
  EXPECT_EQ(lookup("x=1&x=2", "page"), "(absent)");
  EXPECT_EQ(lookup("x=1&x=2&page=b", "page"), "b");
  EXPECT_EQ(lookup("page=", "page"), "");
  EXPECT_EQ(lookup("Page=a", "page"), "(absent)");
}

TEST(ParseDecimal, FollowsTheScanfRuleForEachWidth) {
  struct Case {
    const char* text;
    int width;
    std::optional<int> expected;
  };
  // The cases trace the width rule. "0301" with width 3 reads "030" and leaves "1", so it fails.
  // "-100" fails because the sign takes one of the three characters and leaves "0". "-00001" fits
  // width 6 as a sign and five digits. "0x10" stops at 'x'.
  const Case cases[] = {
      {"301", 3, 301},       {" 301 ", 3, 301},      {"+12", 3, 12},         {"-5", 3, -5},
      {"\t7\n", 3, 7},       {"-99", 3, -99},        {"1000", 3, {}},        {"0301", 3, {}},
      {"12a", 3, {}},        {"3 01", 3, {}},        {"", 3, {}},            {"   ", 3, {}},
      {"+", 3, {}},          {"+-1", 3, {}},         {"-100", 3, {}},        {"999999", 6, 999999},
      {"1000000", 6, {}},    {"-00001", 6, -1},      {"99999999", 8, 99999999}, {"123456789", 8, {}},
      {" 00000007 ", 8, 7},  {"-1", 8, -1},          {"1 ", 8, 1},           {"0x10", 8, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_decimal(c.text, c.width), c.expected) << "text: \"" << c.text << "\" width " << c.width;
  }
}

}  // namespace
}  // namespace oche

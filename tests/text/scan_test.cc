// The hand-written conversions must read exactly what the C library's sscanf
// reads; compared here over edge cases and random texts.
#include "text/scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace oche {
namespace {

// The defaulted == compares every field, so both readers must agree on success, value, word and
// characters consumed.
struct Reading {
  bool converted = false;
  long long value = 0;
  std::string word;
  std::size_t consumed = 0;

  bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& r) {
  return out << (r.converted ? "value " : "none ") << r.value << " word \"" << r.word << "\" consumed " << r.consumed;
}

// Builds a format such as "%3d%n" for width 3. %n records how many characters were read, including
// leading white space, and it does not add to sscanf's count of 1. When the conversion fails, r
// stays at its default.
Reading library_decimal(const std::string& text, int width) {
  char format[16];
  std::snprintf(format, sizeof format, "%%%dd%%n", width);
  int value = 0, consumed = 0;
  Reading r;
  if (std::sscanf(text.c_str(), format, &value, &consumed) == 1) r = {true, value, "", std::size_t(consumed)};
  return r;
}

// The unsigned result widens into value without loss.
Reading library_hexadecimal(const std::string& text, int width) {
  char format[16];
  std::snprintf(format, sizeof format, "%%%dx%%n", width);
  unsigned value = 0;
  int consumed = 0;
  Reading r;
  if (std::sscanf(text.c_str(), format, &value, &consumed) == 1) r = {true, value, "", std::size_t(consumed)};
  return r;
}

Reading library_word(const std::string& text, int width) {
  char format[16];
  std::snprintf(format, sizeof format, "%%%ds%%n", width);
  // 16 bytes hold the longest word read here, 8 characters, plus its terminator.
  char word[16] = {};
  int consumed = 0;
  Reading r;
  if (std::sscanf(text.c_str(), format, word, &consumed) == 1) r = {true, 0, word, std::size_t(consumed)};
  return r;
}

Reading our_decimal(const std::string& text, int width) {
  Scanner scanner(text);
  std::optional<int> value = scanner.decimal(width);
  // The scanner's position after the call stands in for %n.
  return value ? Reading{true, *value, "", scanner.position()} : Reading{};
}

Reading our_hexadecimal(const std::string& text, int width) {
  Scanner scanner(text);
  std::optional<unsigned> value = scanner.hexadecimal(width);
  return value ? Reading{true, *value, "", scanner.position()} : Reading{};
}

Reading our_word(const std::string& text, int width) {
  Scanner scanner(text);
  std::optional<std::string_view> word = scanner.word(width);
  return word ? Reading{true, 0, std::string(*word), scanner.position()} : Reading{};
}

void expect_same_readings(const std::string& text) {
  for (int width : {1, 2, 3, 4, 6, 8}) {
    EXPECT_EQ(our_decimal(text, width), library_decimal(text, width)) << "%" << width << "d on \"" << text << "\"";
    EXPECT_EQ(our_hexadecimal(text, width), library_hexadecimal(text, width)) << "%" << width << "x on \"" << text << "\"";
    EXPECT_EQ(our_word(text, width), library_word(text, width)) << "%" << width << "s on \"" << text << "\"";
  }
}

TEST(Scanner, ReadsEdgeCasesAsTheCLibrary) {
  // The cases cover signs with no digits, a 0x prefix with and without digits after it, every
  // white-space character the library skips, and widths that cut a number short.
  for (const char* text : {"", " ", "+", "-", "+-1", "0", "-0", "007", "12a", " \t\n\v\f\r42", "0x", "0X1f", "-0x",
                           "+0xg", "x1", "ff", "-ff", "FfFf", "99999999", "-9999999", "1 2", "Sun", "DST\n", "a:b"}) {
    expect_same_readings(text);
  }
}

TEST(Scanner, ReadsRandomTextsAsTheCLibrary) {
  const std::string alphabet = " \t\n\r+-0123456789aAfFgxX:DSTJan";
  // The fixed seed makes any failing text come back on every run.
  std::mt19937 random(20261212);
  for (int i = 0; i < 20000; ++i) {
    // Each text is 0 to 9 characters long.
    std::string text(random() % 10, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    expect_same_readings(text);
    // The loop stops at the first text that fails, so one fault does not flood the output.
    if (HasFailure()) break;
  }
}

TEST(Scanner, LiteralAndSpaceMatchOnlyWhatStandsThere) {
  Scanner scanner("  :x");
  // literal does not skip white space, so ':' after two spaces does not match.
  EXPECT_FALSE(scanner.literal(':'));
  scanner.skip_space();
  EXPECT_TRUE(scanner.literal(':'));
  EXPECT_FALSE(scanner.literal(':'));
  // Two spaces and the colon were consumed.
  EXPECT_EQ(scanner.position(), 3u);
  EXPECT_FALSE(scanner.at_end());
}

}  // namespace
}  // namespace oche

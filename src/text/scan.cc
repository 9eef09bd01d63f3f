/*
 * Implements the Scanner's conversions, which all advance one shared position over the borrowed
 * text, so calls made in sequence consume consecutive fields as a scanf format would. The numeric
 * conversions skip leading white space and take an optional sign that counts against the width.
 * They then read as many digits as the remaining width allows. A field with no digit returns
 * nothing, but the position stays past any white space and sign already consumed.
 */
#include "text/scan.h"

namespace oche {
namespace {

int digit_value(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  // Digits at or above the base are refused, so in base 10 the letters 'a' to 'f' give -1 and end
  // the digit loop.
  return value < base ? value : -1;
}

}  // namespace

void Scanner::skip_space() {
  while (position_ < text_.size() && is_scan_space(text_[position_])) ++position_;
}

bool Scanner::literal(char c) {
  if (position_ >= text_.size() || text_[position_] != c) return false;
  ++position_;
  return true;
}

std::optional<int> Scanner::decimal(int width) {
  skip_space();
  bool negative = false;
  if (width > 0 && (peek() == '+' || peek() == '-')) {
    negative = peek() == '-';
    ++position_;
    --width;
  }
  int value = 0;
  int digits = 0;
  // Example: "-12" with width 2 spends one character on the sign, so only '1' is read and -1 is
  // returned with "2" left over.
  for (int d; width > 0 && (d = digit_value(peek(), 10)) >= 0; --width, ++digits, ++position_) value = value * 10 + d;
  if (digits == 0) return std::nullopt;
  return negative ? -value : value;
}

std::optional<unsigned> Scanner::hexadecimal(int width) {
  skip_space();
  bool negative = false;
  if (width > 0 && (peek() == '+' || peek() == '-')) {
    negative = peek() == '-';
    ++position_;
    --width;
  }
  unsigned value = 0;
  int digits = 0;
  if (width > 0 && peek() == '0') {
    // The C library takes "0x" as a prefix even when no digit follows it.
    ++position_;
    --width;
    // The '0' counts as a digit, so "0x" followed by nothing reads as 0 rather than as no number.
    ++digits;
    if (width > 0 && (peek() == 'x' || peek() == 'X')) {
      ++position_;
      --width;
    }
  }
  for (int d; width > 0 && (d = digit_value(peek(), 16)) >= 0; --width, ++digits, ++position_) value = value * 16 + d;
  if (digits == 0) return std::nullopt;
  // Unsigned subtraction wraps modulo 2^N for an N-bit unsigned, so "-1" gives the largest
  // unsigned value.
  return negative ? 0u - value : value;
}

std::optional<std::string_view> Scanner::word(int width) {
  skip_space();
  std::size_t start = position_;
  while (width > 0 && position_ < text_.size() && !is_scan_space(text_[position_])) {
    ++position_;
    --width;
  }
  // Nothing is read only at the end of the text or when width is 0, because skip_space stops at a
  // character that is not white space.
  if (position_ == start) return std::nullopt;
  return text_.substr(start, position_ - start);
}

}  // namespace oche

// Hand-written equivalents of the scanf conversions that the number, percent
// and timestamp rules are defined by. They take the same input as the C
// library's conversions (white space, signs, field widths, the "0x" prefix of
// %x) and consume the same characters, without the cost of a format parser.
// A Scanner reads a borrowed text; the text must outlive it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace oche {

// White space as isspace() sees it in the C locale.
constexpr bool is_scan_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // A blank in a format: skips any run of white space, also none.
  void skip_space();

  // An ordinary character in a format: consumes it if it is next.
  bool literal(char c);

  // "%Nd": white space, then at most `width` characters of sign and decimal
  // digits. Absent when no digit was read. width is at most 9.
  std::optional<int> decimal(int width);

  // "%Nx": like decimal, in hexadecimal with an optional 0x prefix; a negative
  // value wraps as an unsigned int does.
  std::optional<unsigned> hexadecimal(int width);

  // "%Ns": white space, then 1 to `width` characters that are not white space.
  // Absent at the end of the text.
  std::optional<std::string_view> word(int width);

  bool at_end() const { return position_ == text_.size(); }
  std::size_t position() const { return position_; }

 private:
  char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace oche

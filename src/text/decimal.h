// The one rule for reading a decimal number from a query parameter, a form
// field or a field of the data files.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace oche {

// parse_decimal for texts that are not plain digits.
std::optional<int> scan_decimal(std::string_view text, int width);

// The number in `text` read as scanf's " %Nd %n" with N = width: white space,
// a sign and digits of at most `width` characters together, white space, and
// nothing else. Nothing when the text is not such a number; the caller checks
// the range. width is at most 9. Plain digits, by far the most common text in
// the data files, need no scanner; this is on the path of every row.
inline std::optional<int> parse_decimal(std::string_view text, int width) {
  if (!text.empty() && text.size() <= static_cast<std::size_t>(width)) {
    int value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    if (i == text.size()) return value;
  }
  return scan_decimal(text, width);
}

}  // namespace oche

// Decoding of query strings and URL-encoded request bodies, parameter lookup,
// and the one rule for reading a decimal number from a parameter or a field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oche {

struct FormPair {
  std::string key;
  std::string value;
};

// The decoded pairs in input order. Pages keep views into its texts, so it
// lives for the whole request.
using FormData = std::vector<FormPair>;

// Decodes a whole query string or body. A segment without "=" joins the next
// key (a&b=c has the key "a&b"); a trailing "&" adds nothing. Ends the request
// with 400 on a missing "=" or a bad percent escape.
FormData parse_form_data(std::string_view text);

// Decodes one key or value: "+" is a space, "%" and two characters a byte read
// as scanf's "%2x" reads them. The text is cut at a decoded zero byte. Ends the
// request with 400 "Illegal percent-encoding" on a bad escape.
std::string percent_decode(std::string_view encoded);

// The value of the only pair named `key`, or nothing. A key that occurs twice
// ends the request with 400 "Duplicate key in URL encoding", so only keys that
// are looked up must be unique. The view points into `form`.
std::optional<std::string_view> find_form_value(const FormData& form, std::string_view key);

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

// Decoding of query strings and URL-encoded request bodies and parameter
// lookup. The number rule (text/decimal.h) comes with it for the pages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/decimal.h"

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

}  // namespace oche

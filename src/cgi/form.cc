/*
 * Decodes URL-encoded text into key/value pairs in input order and looks values up.
 * parse_form_data splits at "=" and then at "&", passing each piece through percent_decode.
 * Malformed input never returns an error; it ends the request through fail_bad_request.
 */
#include "cgi/form.h"

#include "cgi/failure.h"
#include "text/scan.h"

namespace oche {

FormData parse_form_data(std::string_view text) {
  FormData form;
  while (!text.empty()) {
    // The key ends at the first "=", so "a=b=c" gives the key "a" and the value "b=c".
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) fail_bad_request("Missing equals sign in URL encoding");
    std::string key = percent_decode(text.substr(0, equals));
    text.remove_prefix(equals + 1);
    std::size_t ampersand = text.find('&');
    std::string value = percent_decode(text.substr(0, ampersand));
    form.push_back({std::move(key), std::move(value)});
    // With no "&" the rest was the last value. After a trailing "&" the text is empty and the loop
    // ends without adding a pair.
    if (ampersand == std::string_view::npos) break;
    text.remove_prefix(ampersand + 1);
  }
  return form;
}

std::string percent_decode(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // An escape needs "%" plus two characters. For a text ending in "%4", size - i is 2, so it
      // fails.
      if (encoded.size() - i < 3) fail_bad_request("Illegal percent-encoding");
      // A token ends at "=", "&" or the end, none of which the conversion
      // accepts, so it cannot read past the token.
      Scanner scanner(encoded.substr(i + 1));
      std::optional<unsigned> byte = scanner.hexadecimal(2);
      if (!byte || *byte > 255) fail_bad_request("Illegal percent-encoding");
      out += static_cast<char>(*byte);
      // Skips the two hex digits; the loop's ++i then skips past the escape.
      i += 2;
    } else {
      out += c;
    }
  }
  // A decoded zero byte ends the text for every later use.
  if (std::size_t zero = out.find('\0'); zero != std::string::npos) out.resize(zero);
  return out;
}

std::optional<std::string_view> find_form_value(const FormData& form, std::string_view key) {
  std::optional<std::string_view> found;
  for (const FormPair& pair : form) {
    if (pair.key != key) continue;
    // All pairs are scanned rather than stopping at the first match, so a duplicate is caught even
    // after the key was found.
    if (found) fail_bad_request("Duplicate key in URL encoding");
    found = pair.value;
  }
  return found;
}

}  // namespace oche

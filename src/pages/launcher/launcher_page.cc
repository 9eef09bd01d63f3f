/*
 * Serves the launcher page. read_request_body reads the posted body within kMaxRequestBody.
 * handle_launcher_page parses the body, refuses a non-empty form from another site, validates it,
 * starts the application when it is valid and writes the page back. The writers hand callbacks to
 * write_document and write_navigation, which call back into write_launcher_form. That form walks
 * launcher_fields by index, so its rows and the InvalidFields flags line up.
 */
#include "pages/launcher/launcher_page.h"

#include <charconv>
#include <string_view>

#include "cgi/failure.h"
#include "pages/launcher/application.h"
#include "platform/env.h"
#include "records/game.h"

namespace oche {
namespace {

// Apache sets no CONTENT_LENGTH for a request without a body; lighttpd sets 0.
bool is_bodiless_method(Env& env) {
  // An absent REQUEST_METHOD compares unequal to both texts, so it counts as a method with a body.
  const std::optional<std::string_view> method = env.variable("REQUEST_METHOD");
  return method == "GET" || method == "HEAD";
}

std::size_t request_body_length(Env& env) {
  const std::optional<std::string_view> digits = env.variable("CONTENT_LENGTH");
  if (!digits) {
    if (is_bodiless_method(env)) return 0;
    fail_internal("Required environment variable does not exist");
  }
  // Digits only: no sign and no white space.
  std::size_t length = 0;
  // from_chars into an unsigned type takes no sign and no leading white space, so "+5", " 5" and
  // "-5" stop at once and fail the end check or the error check below.
  auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), length);
  // Out of range is kept apart from other errors: "99999999999999999999" ends with 413, while
  // "12a" stops at 'a' and ends with 400.
  if (digits->empty() || end != digits->data() + digits->size() || (error != std::errc() && error != std::errc::result_out_of_range))
    fail_bad_request("Invalid content length");
  // For example, 8193 is refused here before any byte is read.
  if (error == std::errc::result_out_of_range || length > kMaxRequestBody)
    fail_request(413, "Content Too Large", "Request body too large");
  return length;
}

std::string lower(std::string_view text) {
  std::string result(text);
  // Only ASCII letters are folded, independent of the locale. Other bytes, including those above
  // 127, stay as they are.
  for (char& c : result) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return result;
}

// The host and port part of an origin or a URL ("http://Board:8080/x" gives
// "board:8080"), the scheme's default port left out as a Host header leaves it
// out; nothing for anything else, such as the opaque origin "null".
std::optional<std::string> authority_of(std::string_view url) {
  std::string_view scheme;
  for (std::string_view candidate : {"http://", "https://"}) {
    if (lower(url.substr(0, candidate.size())) == candidate) scheme = candidate;
  }
  if (scheme.empty()) return std::nullopt;
  url.remove_prefix(scheme.size());
  std::string authority = lower(url.substr(0, url.find_first_of("/?#")));
  if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
  return without_default_port(authority, scheme);
}

}  // namespace

std::string without_default_port(std::string authority, std::string_view scheme) {
  const std::string_view port = scheme == "https://" ? ":443" : ":80";
  // The size check keeps an authority that is only the port, such as ":80", from becoming empty.
  if (std::string_view(authority).ends_with(port) && authority.size() > port.size())
    return std::string(std::string_view(authority).substr(0, authority.size() - port.size()));
  return authority;
}

bool is_same_site_request(Env& env) {
  // Origin is preferred, and Referer is consulted only when Origin is absent.
  std::optional<std::string_view> source = env.variable("HTTP_ORIGIN");
  if (!source) source = env.variable("HTTP_REFERER");
  if (!source) return true;  // curl and old browsers send neither
  const std::optional<std::string> authority = authority_of(*source);
  const std::optional<std::string_view> host = env.variable("HTTP_HOST");
  // A source that is not an http or https URL, such as the opaque origin "null", or a request
  // without Host counts as cross-site.
  if (!authority || !host) return false;
  const bool https = env.variable("HTTPS").value_or("off") == "on";
  return *authority == without_default_port(lower(*host), https ? "https://" : "http://");
}

namespace {

void write_launcher_title(ResponseWriter& out, const LauncherForm&) { out.text("Launcher"); }

void write_launcher_head(ResponseWriter& out, const LauncherForm&) { write_page_head(out, "launcher"); }

void write_launcher_body(ResponseWriter& out, const LauncherForm& form) {
  write_navigation(out, "launcher", write_launcher_form, form);
}

// %.*s takes an int length, hence the casts. The marker goes inside the element's tag, so it is
// either empty or one attribute with a leading space.
void write_control(ResponseWriter& out, const LauncherFieldRow& row, const char* marker) {
  const int key_size = static_cast<int>(row.key.size());
  switch (row.control) {
    case LauncherControl::kPortText:
      out.formatted("\t\t\t\t\t\t<td><input type=\"text\" id=\"%.*s\" name=\"%.*s\"%s/></td>\n", key_size,
                    row.key.data(), key_size, row.key.data(), marker);
      break;
    case LauncherControl::kScoreNumber:
      // The score input's upper bound comes from kMaxInitialScore; the browser checks this, and
      // validation decides.
      out.formatted(
          "\t\t\t\t\t\t<td><input type=\"number\" id=\"%.*s\" name=\"%.*s\" min=\"1\" max=\"%d\" value=\"301\"%s/></td>\n",
          key_size, row.key.data(), key_size, row.key.data(), kMaxInitialScore, marker);
      break;
    case LauncherControl::kModeSelect:
      out.formatted(
          "\t\t\t\t\t\t<td>\n"
          "\t\t\t\t\t\t\t<select id=\"%.*s\" name=\"%.*s\"%s>\n"
          "\t\t\t\t\t\t\t\t<option value=\"single\">Single Out</option>\n"
          "\t\t\t\t\t\t\t\t<option value=\"double\">Double Out</option>\n"
          "\t\t\t\t\t\t\t</select>\n"
          "\t\t\t\t\t\t</td>\n",
          key_size, row.key.data(), key_size, row.key.data(), marker);
      break;
    case LauncherControl::kPlayerText:
      out.formatted("\t\t\t\t\t\t<td><input type=\"text\" id=\"%.*s\" name=\"%.*s\" maxlength=\"20\"%s/></td>\n",
                    key_size, row.key.data(), key_size, row.key.data(), marker);
      break;
  }
}

}  // namespace

std::string read_request_body(Env& env) {
  const std::size_t length = request_body_length(env);
  // The buffer is allocated once at the already-bounded length, and reads fill it in place.
  std::string body(length, '\0');
  std::size_t received = 0;
  while (received < length) {
    // Each read fills the rest of the buffer, so short reads just loop. No result ends with 500,
    // and zero bytes before the length is reached ends with 400.
    const std::optional<std::size_t> count = env.read_request(std::span(body).subspan(received));
    if (!count) fail_internal("Failed to read data from file");
    if (*count == 0) fail_bad_request("Failed to read complete request body");
    received += *count;
  }
  // The body is cut at its first zero byte: "a=1\0b=2" becomes "a=1".
  body.resize(body.find('\0') == std::string::npos ? length : body.find('\0'));
  return body;
}

void handle_launcher_page(Request& request) {
  // body is declared first so that it lives for the whole handler; form is parsed from it, and the
  // validated arguments point into form.
  const std::string body = read_request_body(request.env);
  const FormData form = parse_form_data(body);
  // Any page a player visits could post this form to the board's address.
  if (!form.empty() && !is_same_site_request(request.env)) fail_request(403, "Forbidden", "Cross-site request refused");
  // An empty body, as from a plain GET, shows the default form with the neutral button.
  if (form.empty()) {
    write_launcher_page(request.out, InvalidFields{}, kStartButton);
    return;
  }
  // A fresh record for each validation, as validate_launcher_form requires.
  LauncherValidation validation;
  if (validate_launcher_form(form, validation, request.env)) {
    start_application(request.env, validation.arguments);
    write_launcher_page(request.out, InvalidFields{}, kStartButtonSuccess);
  } else {
    write_launcher_page(request.out, validation.invalid, kStartButtonFailure);
  }
}

void write_launcher_page(ResponseWriter& out, const InvalidFields& invalid, const char* button_class) {
  // LauncherForm holds a reference to invalid and lives only for this call.
  const LauncherForm form{invalid, button_class};
  // The headers are finished before any of the document is written.
  write_content_type_header(out);
  end_headers(out);
  write_document(out, write_launcher_title, write_launcher_head, write_launcher_body, form);
}

void write_launcher_form(ResponseWriter& out, const LauncherForm& form) {
  out.text("\t\t\t<form method=\"post\">\n\t\t\t\t<table>\n");
  // The loop index is also the LauncherField index, so launcher_fields must stay in enum order for
  // the flags to mark the right rows.
  for (std::size_t field = 0; field < kLauncherFieldCount; ++field) {
    const LauncherFieldRow& row = launcher_fields[field];
    const int key_size = static_cast<int>(row.key.size());
    out.formatted("\t\t\t\t\t<tr>\n\t\t\t\t\t\t<td><label for=\"%.*s\">%.*s</label></td>\n", key_size, row.key.data(),
                  static_cast<int>(row.label.size()), row.label.data());
    write_control(out, row, form.invalid[field] ? " class=\"invalid\"" : "");
    // Only the first player row has help; its cell spans the nine player rows, so the other rows
    // add no third cell.
    if (row.help != nullptr) out.text(row.help);
    out.text("\t\t\t\t\t</tr>\n");
  }
  // button_class is inserted raw with %s, so it must be one of the kStartButton texts with a
  // leading space.
  out.formatted(
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td></td>\n"
      "\t\t\t\t\t\t<td><input type=\"submit\" value=\"Start\"%s/></td>\n"
      "\t\t\t\t\t\t<td>Runs the darts application using the given settings</td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t</table>\n"
      "\t\t\t</form>\n",
      form.button_class);
}

}  // namespace oche

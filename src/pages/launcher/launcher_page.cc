#include "pages/launcher/launcher_page.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cgi/failure.h"
#include "cgi/response.h"
#include "pages/launcher/application.h"

namespace oche {
namespace {

// Apache sets no CONTENT_LENGTH for a request without a body; lighttpd sets 0.
bool is_bodiless_method() {
  const char* method = std::getenv("REQUEST_METHOD");
  return method != nullptr && (std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0);
}

std::size_t request_body_length() {
  const char* text = std::getenv("CONTENT_LENGTH");
  if (text == nullptr) {
    if (is_bodiless_method()) return 0;
    fail_internal("Required environment variable does not exist");
  }
  // Digits only: no sign, no white space, and small enough to hold in memory's
  // size type with the terminating zero byte.
  const std::string_view digits = text;
  std::size_t length = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      length >= std::string().max_size())
    fail_bad_request("Invalid content length");
  return length;
}

// The body as the form decoder reads it: a zero byte in it ends the text.
std::string read_request_body() {
  const std::size_t length = request_body_length();
  std::string body(length, '\0');
  if (std::fread(body.data(), 1, length, stdin) != length) {
    if (std::ferror(stdin)) fail_internal("Failed to read data from file");
    fail_bad_request("Failed to read complete request body");
  }
  body.resize(std::strlen(body.c_str()));
  return body;
}

void write_launcher_title(const LauncherForm&) { write_text("Launcher"); }

void write_launcher_head(const LauncherForm&) {
  write_common_links();
  write_stylesheet("resources/launcher.css");
  write_script("resources/launcher.js");
}

void write_launcher_body(const LauncherForm& form) { write_navigation("launcher", write_launcher_form, form); }

}  // namespace

void handle_launcher_page(const FormData&) {
  const std::string body = read_request_body();
  const FormData form = parse_form_data(body);
  if (form.empty()) {
    write_launcher_page(InvalidFields{}, kStartButton);
    return;
  }
  LauncherValidation validation;
  if (validate_launcher_form(form, validation)) {
    start_application(validation.arguments);
    write_launcher_page(InvalidFields{}, kStartButtonSuccess);
  } else {
    write_launcher_page(validation.invalid, kStartButtonFailure);
  }
}

void write_launcher_page(const InvalidFields& invalid, const char* button_class) {
  const LauncherForm form{invalid, button_class};
  write_content_type_header();
  end_headers();
  write_document(write_launcher_title, write_launcher_head, write_launcher_body, form);
}

void write_launcher_form(const LauncherForm& form) {
  std::array<const char*, kLauncherFieldCount> marker;
  for (std::size_t field = 0; field < kLauncherFieldCount; ++field)
    marker[field] = form.invalid[field] ? " class=\"invalid\"" : "";
  write_formatted(
      "\t\t\t<form method=\"post\">\n"
      "\t\t\t\t<table>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"com-port\">COM Port</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"text\" id=\"com-port\" name=\"com-port\"%s/></td>\n"
      "\t\t\t\t\t\t<td>Name of a serial port to use <em>[Ignored if blank]</em></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"score\">Score</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"number\" id=\"score\" name=\"score\" min=\"1\" max=\"999\" value=\"301\"%s/></td>\n"
      "\t\t\t\t\t\t<td>Initial score for each player <em>[Single Out: 1 - 999, Double Out: 2 - 999]</em></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"mode\">Mode</label></td>\n"
      "\t\t\t\t\t\t<td>\n"
      "\t\t\t\t\t\t\t<select id=\"mode\" name=\"mode\"%s>\n"
      "\t\t\t\t\t\t\t\t<option value=\"single\">Single Out</option>\n"
      "\t\t\t\t\t\t\t\t<option value=\"double\">Double Out</option>\n"
      "\t\t\t\t\t\t\t</select>\n"
      "\t\t\t\t\t\t</td>\n"
      "\t\t\t\t\t\t<td>Choose from <em>Single Out</em> and <em>Double Out</em></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"1st-player\">1st Player</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"text\" id=\"1st-player\" name=\"1st-player\" maxlength=\"20\"%s/></td>\n"
      "\t\t\t\t\t\t<td rowspan=\"9\">\n"
      "\t\t\t\t\t\t\tNames of players to participate\n"
      "\t\t\t\t\t\t\t<ul>\n"
      "\t\t\t\t\t\t\t\t<li>Blank fields are left out</li>\n"
      "\t\t\t\t\t\t\t\t<li>At least one player is required</li>\n"
      "\t\t\t\t\t\t\t\t<li>Each name must be unique</li>\n"
      "\t\t\t\t\t\t\t\t<li>At most 20 characters per name are allowed</li>\n"
      "\t\t\t\t\t\t\t\t<li>No whitespace is allowed at beginning or end</li>\n"
      "\t\t\t\t\t\t\t\t<li>\n"
      "\t\t\t\t\t\t\t\t\tNames may contain alphanumeric characters, the space character and any of\n"
      "\t\t\t\t\t\t\t\t\t<pre>!&quot;#$%%&amp;'()*+,-./:;&lt;=&gt;?@[\\]^_`{|}~</pre>\n"
      "\t\t\t\t\t\t\t\t</li>\n"
      "\t\t\t\t\t\t\t</ul>\n"
      "\t\t\t\t\t\t</td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"2nd-player\">2nd Player</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"text\" id=\"2nd-player\" name=\"2nd-player\" maxlength=\"20\"%s/></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"3rd-player\">3rd Player</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"text\" id=\"3rd-player\" name=\"3rd-player\" maxlength=\"20\"%s/></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"4th-player\">4th Player</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"text\" id=\"4th-player\" name=\"4th-player\" maxlength=\"20\"%s/></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"5th-player\">5th Player</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"text\" id=\"5th-player\" name=\"5th-player\" maxlength=\"20\"%s/></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"6th-player\">6th Player</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"text\" id=\"6th-player\" name=\"6th-player\" maxlength=\"20\"%s/></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"7th-player\">7th Player</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"text\" id=\"7th-player\" name=\"7th-player\" maxlength=\"20\"%s/></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"8th-player\">8th Player</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"text\" id=\"8th-player\" name=\"8th-player\" maxlength=\"20\"%s/></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td><label for=\"9th-player\">9th Player</label></td>\n"
      "\t\t\t\t\t\t<td><input type=\"text\" id=\"9th-player\" name=\"9th-player\" maxlength=\"20\"%s/></td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<td></td>\n"
      "\t\t\t\t\t\t<td><input type=\"submit\" value=\"Start\"%s/></td>\n"
      "\t\t\t\t\t\t<td>Runs the darts application using the given settings</td>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t</table>\n"
      "\t\t\t</form>\n",
      marker[0], marker[1], marker[2], marker[3], marker[4], marker[5], marker[6], marker[7], marker[8], marker[9],
      marker[10], marker[11], form.button_class);
}

}  // namespace oche

/*
 * Writes the response to standard output through one process-wide 64 KiB buffer.
 * start_response_output must come before any other use of stdout, because setvbuf may only precede
 * other operations on a stream. finish_response then flushes. Every writer sets the shared started
 * flag, which output_started reports so that failure handling knows whether headers can still be
 * sent. Each failed write throws a 500 through fail_internal. The remaining helpers emit fixed CGI
 * header and HTML fragments.
 */
#include "cgi/response.h"

#include <cstdarg>
#include <cstdio>

#include "cgi/failure.h"

namespace oche {
namespace {

// Set by the first write, even one that then fails, and never cleared.
bool started = false;

// One static buffer: no allocation at start-up, and few system calls for a
// page of any size.
char output_buffer[1 << 16];

constexpr const char* kWriteTextFailed = "Failed to write string to file";

#ifdef _WIN32
// Both variants signal an error by EOF or a short count, which the writers below turn into a 500.
int put_char(char c) { return _fputc_nolock(static_cast<unsigned char>(c), stdout); }
size_t put_bytes(const char* data, size_t size) { return std::fwrite(data, 1, size, stdout); }
#else
int put_char(char c) { return putc_unlocked(static_cast<unsigned char>(c), stdout); }
size_t put_bytes(const char* data, size_t size) { return fwrite_unlocked(data, 1, size, stdout); }
#endif

}  // namespace

void start_response_output() { std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer); }

void finish_response() {
  // Bytes held in the buffer can only fail to reach the server here, so the flush result is
  // checked like any write.
  if (std::fflush(stdout) != 0) fail_internal(kWriteTextFailed);
}

bool output_started() { return started; }

void write_text(std::string_view text) {
  started = true;
  // A short count from fwrite means part of the text was lost. The writer fails at once rather
  // than retrying.
  if (put_bytes(text.data(), text.size()) != text.size()) fail_internal(kWriteTextFailed);
}

void write_formatted(const char* format, ...) {
  started = true;
  std::va_list arguments;
  va_start(arguments, format);
  // vfprintf goes through the same buffered stdout, so formatted and plain text stay in order.
  int written = std::vfprintf(stdout, format, arguments);
  va_end(arguments);
  if (written < 0) fail_internal("Failed to print formatted data to response");
}

void write_char(char c) {
  started = true;
  if (put_char(c) == EOF) fail_internal("Failed to print character to response");
}

// Only &, < and > are replaced; quotes pass through unchanged.
void write_escaped(std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': write_text("&amp;"); break;
      case '<': write_text("&lt;"); break;
      case '>': write_text("&gt;"); break;
      default: write_char(c);
    }
  }
}

// The CGI Status header makes the server send this code in place of 200.
void write_status_header(int code, const char* reason) { write_formatted("Status: %d %s\n", code, reason); }

void write_content_type_header() { write_formatted("Content-Type: %s\n", "text/html"); }

// The blank line ends the CGI headers; everything after it is the body.
void end_headers() { write_text("\n"); }

void write_link(const char* rel, const char* type, const char* href) {
  write_formatted("\t\t<link rel=\"%s\" type=\"%s\" href=\"%s\">\n", rel, type, href);
}

void write_stylesheet(const char* href) { write_link("stylesheet", "text/css", href); }

void write_script(const char* src) { write_formatted("\t\t<script src=\"%s\"></script>\n", src); }

void write_common_links() {
  write_link("icon", "image/x-icon", "resources/favicon.ico");
  write_stylesheet("resources/main.css");
}

// Leaves the title element open: the caller writes the title text and then calls
// write_document_after_title.
void write_document_start() {
  write_text("<!DOCTYPE html>\n<html lang=\"en\">\n\t<head>\n\t\t<meta charset=\"utf-8\">\n\t\t<title>");
}

void write_document_after_title() { write_text("</title>\n"); }

void write_document_after_head() { write_text("\t</head>\n\t<body>\n"); }

void write_document_end() { write_text("\t</body>\n</html>\n"); }

void write_navigation_start(std::string_view active_page) {
  struct NavigationLink {
    const char* page;
    const char* label;
  };
  // Only these three pages get links. A page that is not listed, such as "chart", leaves no link
  // marked active.
  static constexpr NavigationLink links[] = {
      {"launcher", "Launcher"}, {"history", "History"}, {"statistics", "Statistics"}};

  write_text("\t\t<div class=\"navbar\">\n");
  for (const NavigationLink& link : links) {
    // For active_page "history", only the History link gets class="active".
    const char* marker = active_page == link.page ? " class=\"active\"" : "";
    write_formatted("\t\t\t<a%s href=\"?page=%s\">%s</a>\n", marker, link.page, link.label);
  }
  write_text("\t\t</div>\n\t\t<div class=\"content\">\n");
}

void write_navigation_end() { write_text("\t\t</div>\n"); }

}  // namespace oche

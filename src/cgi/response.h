// The response writer: every byte of a response goes through one
// ResponseWriter to the Env's response sink. Each write is checked; a failed
// write ends the request through fail_internal() with the message of its
// operation, so nothing here returns an error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>  // mingw-w64 names its printf format (__MINGW_PRINTF_FORMAT) here
#include <string_view>

#include "cgi/failure.h"

#if defined(__MINGW32__)
#define OCHE_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(__MINGW_PRINTF_FORMAT, format_index, first_argument)))
#else
#define OCHE_PRINTF_FORMAT(format_index, first_argument) __attribute__((format(printf, format_index, first_argument)))
#endif

namespace oche {

class Env;

class ResponseWriter {
 public:
  // Writes to `env`, which must outlive the writer.
  explicit ResponseWriter(Env& env) : env_(env) {}
  ResponseWriter(const ResponseWriter&) = delete;
  ResponseWriter& operator=(const ResponseWriter&) = delete;

  // True once any write has been attempted. Only the request failure reads
  // it, to choose between the full error page and one appended line.
  bool started() const { return started_; }

  void text(std::string_view text);
  void formatted(const char* format, ...) OCHE_PRINTF_FORMAT(2, 3);
  void character(char c);
  // Text content with "&", "<" and ">" replaced by their entities; every other
  // byte, quotes included, goes out unchanged.
  void escaped(std::string_view text);

  // Sends what is buffered at the end of a normal response. Output may fail
  // only here, so a failed send ends the request like a failed write.
  void finish();

  // The one-line form of a failure after output started: what is buffered,
  // then "<status> - <reason> (<detail>)", sent without checking.
  void append_unchecked(const RequestFailure& failure);

 private:
  // Sends the buffer; on failure ends the request with `message`.
  void flush(const char* message);
  void put(std::string_view bytes, const char* message);

  Env& env_;
  bool started_ = false;
  std::size_t size_ = 0;
  // One buffer for the request: few system calls for a page of any size.
  std::array<char, 1 << 16> buffer_;
};

void write_status_header(ResponseWriter& out, int code, const char* reason);
void write_content_type_header(ResponseWriter& out);
void end_headers(ResponseWriter& out);

// Head lines of the document.
void write_link(ResponseWriter& out, const char* rel, const char* type, const char* href);
void write_stylesheet(ResponseWriter& out, const char* href);
void write_script(ResponseWriter& out, const char* src);
// The icon and the main style sheet, which every page links first.
void write_common_links(ResponseWriter& out);

// A piece of the document written by a page from its own context record.
template <typename Context>
using PageCallback = void (*)(ResponseWriter& out, Context& context);

void write_document_start(ResponseWriter& out);
void write_document_after_title(ResponseWriter& out);
void write_document_after_head(ResponseWriter& out);
void write_document_end(ResponseWriter& out);

// Writes the whole HTML document around the page's title, head lines and body.
template <typename Context>
void write_document(ResponseWriter& out, PageCallback<Context> title, PageCallback<Context> head,
                    PageCallback<Context> body, Context& context) {
  write_document_start(out);
  title(out, context);
  write_document_after_title(out);
  head(out, context);
  write_document_after_head(out);
  body(out, context);
  write_document_end(out);
}

void write_navigation_start(ResponseWriter& out, std::string_view active_page);
void write_navigation_end(ResponseWriter& out);

// Writes the navigation bar with active_page marked, then the content
// division around the page's content.
template <typename Context>
void write_navigation(ResponseWriter& out, std::string_view active_page, PageCallback<Context> content,
                      Context& context) {
  write_navigation_start(out, active_page);
  content(out, context);
  write_navigation_end(out);
}

}  // namespace oche

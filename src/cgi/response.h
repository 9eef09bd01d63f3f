// The response writer: every byte the program sends goes through these
// functions to standard output. Each write is checked; a failed write ends the
// request through fail_internal() with the message of its operation, so no
// function here returns an error.
#pragma once

#include <string_view>

namespace oche {

// Makes standard output fully buffered with a large buffer. Called once at
// start-up, before the first write.
void start_response_output();

// Flushes standard output at the end of a normal response. Buffered output may
// only fail here, so a failed flush ends the request like a failed write.
void finish_response();

// True once any write to standard output has been attempted. Only the request
// failure reads it, to decide between the full error page and one appended line.
bool output_started();

void write_text(std::string_view text);
void write_formatted(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
void write_char(char c);

// Writes text content with "&", "<" and ">" replaced by their entities; every
// other byte, quotes included, goes out unchanged.
void write_escaped(std::string_view text);

void write_status_header(int code, const char* reason);
void write_content_type_header();
void end_headers();

// Head lines of the document.
void write_link(const char* rel, const char* type, const char* href);
void write_stylesheet(const char* href);
void write_script(const char* src);
// The icon and the main style sheet, which every page links first.
void write_common_links();

// A piece of the document written by a page from its own context record.
template <typename Context>
using PageCallback = void (*)(Context& context);

void write_document_start();
void write_document_after_title();
void write_document_after_head();
void write_document_end();

// Writes the whole HTML document around the page's title, head lines and body.
template <typename Context>
void write_document(PageCallback<Context> title, PageCallback<Context> head, PageCallback<Context> body,
                    Context& context) {
  write_document_start();
  title(context);
  write_document_after_title();
  head(context);
  write_document_after_head();
  body(context);
  write_document_end();
}

void write_navigation_start(std::string_view active_page);
void write_navigation_end();

// Writes the navigation bar with active_page marked, then the content
// division around the page's content.
template <typename Context>
void write_navigation(std::string_view active_page, PageCallback<Context> content, Context& context) {
  write_navigation_start(active_page);
  content(context);
  write_navigation_end();
}

}  // namespace oche

#include "cgi/response.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "cgi/page_table.h"
#include "platform/env.h"

namespace oche {
namespace {

constexpr const char* kWriteTextFailed = "Failed to write string to file";
constexpr const char* kWriteCharFailed = "Failed to print character to response";
constexpr const char* kWriteFormattedFailed = "Failed to print formatted data to response";

}  // namespace

void ResponseWriter::flush(const char* message) {
  const std::size_t size = size_;
  size_ = 0;
  if (size != 0 && !env_.write_response(std::string_view(buffer_.data(), size))) fail_internal(message);
}

void ResponseWriter::put(std::string_view bytes, const char* message) {
  started_ = true;
  if (bytes.size() > buffer_.size() - size_) {
    flush(message);
    if (bytes.size() >= buffer_.size()) {
      if (!env_.write_response(bytes)) fail_internal(message);
      return;
    }
  }
  bytes.copy(buffer_.data() + size_, bytes.size());
  size_ += bytes.size();
}

void ResponseWriter::text(std::string_view text) { put(text, kWriteTextFailed); }

void ResponseWriter::formatted(const char* format, ...) {
  started_ = true;
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  va_copy(again, arguments);
  // Most pieces fit in what is left of the buffer and are printed in place.
  const std::size_t room = buffer_.size() - size_;
  const int length = std::vsnprintf(buffer_.data() + size_, room, format, arguments);
  va_end(arguments);
  if (length < 0) {
    va_end(again);
    fail_internal(kWriteFormattedFailed);
  }
  if (static_cast<std::size_t>(length) < room) {
    size_ += static_cast<std::size_t>(length);
    va_end(again);
    return;
  }
  std::string piece(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(piece.data(), piece.size() + 1, format, again);
  va_end(again);
  put(piece, kWriteFormattedFailed);
}

void ResponseWriter::character(char c) {
  started_ = true;
  if (size_ == buffer_.size()) flush(kWriteCharFailed);
  buffer_[size_++] = c;
}

void ResponseWriter::escaped(std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': this->text("&amp;"); break;
      case '<': this->text("&lt;"); break;
      case '>': this->text("&gt;"); break;
      default: character(c);
    }
  }
}

void ResponseWriter::finish() { flush(kWriteTextFailed); }

void ResponseWriter::append_unchecked(const RequestFailure& failure) {
  char line[512];
  const int length =
      std::snprintf(line, sizeof line, "%d - %s (%s)", failure.status, failure.reason, failure.detail);
  const std::size_t size = size_;
  size_ = 0;
  if (size != 0) env_.write_response(std::string_view(buffer_.data(), size));
  if (length > 0) env_.write_response(std::string_view(line, std::min<std::size_t>(length, sizeof line - 1)));
}

void write_status_header(ResponseWriter& out, int code, const char* reason) {
  out.formatted("Status: %d %s\n", code, reason);
}

void write_content_type_header(ResponseWriter& out) { out.formatted("Content-Type: %s\n", "text/html"); }

void end_headers(ResponseWriter& out) { out.text("\n"); }

void write_link(ResponseWriter& out, const char* rel, const char* type, const char* href) {
  out.formatted("\t\t<link rel=\"%s\" type=\"%s\" href=\"%s\">\n", rel, type, href);
}

void write_stylesheet(ResponseWriter& out, const char* href) { write_link(out, "stylesheet", "text/css", href); }

void write_script(ResponseWriter& out, const char* src) { out.formatted("\t\t<script src=\"%s\"></script>\n", src); }

void write_common_links(ResponseWriter& out) {
  write_link(out, "icon", "image/x-icon", "resources/favicon.ico");
  write_stylesheet(out, "resources/main.css");
}

void write_document_start(ResponseWriter& out) {
  out.text("<!DOCTYPE html>\n<html lang=\"en\">\n\t<head>\n\t\t<meta charset=\"utf-8\">\n\t\t<title>");
}

void write_document_after_title(ResponseWriter& out) { out.text("</title>\n"); }

void write_document_after_head(ResponseWriter& out) { out.text("\t</head>\n\t<body>\n"); }

void write_document_end(ResponseWriter& out) { out.text("\t</body>\n</html>\n"); }

void write_navigation_start(ResponseWriter& out, std::string_view active_page) {
  out.text("\t\t<div class=\"navbar\">\n");
  for (const PageEntry& page : page_table()) {
    if (page.navigation_label.empty()) continue;
    const char* marker = active_page == page.name ? " class=\"active\"" : "";
    out.formatted("\t\t\t<a%s href=\"?page=%.*s\">%.*s</a>\n", marker, static_cast<int>(page.name.size()),
                  page.name.data(), static_cast<int>(page.navigation_label.size()), page.navigation_label.data());
  }
  out.text("\t\t</div>\n\t\t<div class=\"content\">\n");
}

void write_navigation_end(ResponseWriter& out) { out.text("\t\t</div>\n"); }

}  // namespace oche

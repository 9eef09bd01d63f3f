// A real lighttpd serving Oche from a fresh directory on a free loopback
// port, for end-to-end tests. The server lives as long as the object.
#pragma once

#include <string>
#include <sys/types.h>

namespace oche::testing {

struct HttpResponse {
  std::string status_line;  // "HTTP/1.0 404 Not Found"
  std::string headers;
  std::string body;
};

class WebServer {
 public:
  // Lays out `root` with the program under test, the data files of
  // `data_dir` and, when given, `application` as the darts application, then
  // starts lighttpd and waits until it accepts connections.
  WebServer(const std::string& root, const std::string& data_dir, const std::string& application = "");
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  int port() const { return port_; }
  std::string root() const { return root_; }
  // The directory the program runs in, where the data files lie.
  std::string www() const { return root_ + "/www"; }

  // Sends one request and reads the whole response. `target` is the path and
  // query, such as "/?page=x".
  HttpResponse request(const std::string& method, const std::string& target, const std::string& body = "") const;
  HttpResponse get(const std::string& target) const { return request("GET", target); }

 private:
  std::string root_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// A loopback TCP port that nothing listens on right now.
int free_port();

}  // namespace oche::testing

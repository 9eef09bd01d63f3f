// A real web server (lighttpd or Apache) serving Oche from a fresh directory
// on a free port, laid out by serve/layout.sh as the deployed program would
// be, for end-to-end tests. The server lives as long as the object.
#pragma once

#include <sys/types.h>

#include <ostream>
#include <string>

namespace oche::testing {

struct HttpResponse {
  int status = 0;           // 404
  std::string status_line;  // "HTTP/1.0 404 Not Found"
  std::string headers;
  std::string body;
};

enum class WebServerKind { kLighttpd, kApache };

// "lighttpd" or "Apache", as test names spell them.
const char* web_server_name(WebServerKind kind);
inline void PrintTo(WebServerKind kind, std::ostream* out) { *out << web_server_name(kind); }

struct WebServerOptions {
  WebServerKind kind = WebServerKind::kLighttpd;
  // Installed as the darts application "Vantor.exe" when not empty.
  std::string application;
  // The address the server listens on (serve/layout.sh's BIND).
  std::string bind = "127.0.0.1";
  // The zone the program sees (serve/layout.sh's TZ); empty gives none.
  std::string time_zone = "Europe/Berlin";
};

class WebServer {
 public:
  // Lays out `root` with the program under test and the data files of
  // `data_dir`, then starts the server and waits until it accepts
  // connections. Throws std::runtime_error when it does not start.
  WebServer(const std::string& root, const std::string& data_dir, const WebServerOptions& options);
  // lighttpd with `application` as the darts application.
  WebServer(const std::string& root, const std::string& data_dir, const std::string& application = "");
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  int port() const { return port_; }
  std::string root() const { return root_; }
  // The directory the program runs in, where the data files lie.
  std::string www() const { return root_ + "/www"; }

  // Sends one HTTP/1.0 request to 127.0.0.1 and reads the whole response.
  // `target` is sent as it is: normally the path and query, such as
  // "/?page=x". Throws std::runtime_error when no response comes.
  HttpResponse request(const std::string& method, const std::string& target, const std::string& body = "") const;
  HttpResponse get(const std::string& target) const { return request("GET", target); }

 private:
  void stop();

  std::string root_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// A loopback TCP port that nothing listens on right now.
int free_port();

// Whether something accepts TCP connections on the IPv4 `address` and `port`.
bool accepts_connections(const std::string& address, int port);

}  // namespace oche::testing

/*
 * Runs lighttpd or Apache for end-to-end tests. A shell command runs serve/layout.sh to lay out
 * the root and its config, then the server is forked into a process group of its own. The
 * constructor polls the port until the server accepts a connection. request makes one HTTP/1.0
 * exchange over a fresh loopback connection and splits the reply into status, headers and body.
 * stop signals the whole group and reaps the child; the destructor and a failed start both call
 * it, and after the first call pid_ of -1 makes any later call do nothing.
 */
#include "support/web_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/cgi_process.h"

namespace oche::testing {
namespace {

// The port goes into network byte order; port 0 lets bind choose one.
sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Returns a connected socket, which the caller must close, or -1 when nothing accepts.
int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The text as one word for the shell.
std::string quoted(const std::string& text) {
  std::string word = "'";
  // Each single quote closes the quoted word, adds an escaped quote and reopens the word: it's
  // becomes 'it'\''s'.
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

}  // namespace

// Binds to port 0 so the kernel picks an unused port, reads the number back with getsockname, then
// closes the socket before returning it.
int free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(0);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind failed");
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

const char* web_server_name(WebServerKind kind) {
  return kind == WebServerKind::kApache ? "Apache" : "lighttpd";
}

bool accepts_connections(const std::string& address, int port) {
  sockaddr_in target = loopback(port);
  // The given IPv4 text replaces the loopback address; any text inet_pton cannot read as IPv4
  // throws.
  if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) throw std::runtime_error("bad address " + address);
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The socket is closed at once, because only whether connect succeeded matters.
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
  close(fd);
  return connected;
}

WebServer::WebServer(const std::string& root, const std::string& data_dir, const std::string& application)
    : WebServer(root, data_dir, WebServerOptions{.application = application}) {}

WebServer::WebServer(const std::string& root, const std::string& data_dir, const WebServerOptions& options)
    : root_(root), port_(free_port()) {
  const bool apache = options.kind == WebServerKind::kApache;
  // The leading assignments become environment for the script. An empty time_zone runs it under
  // env -u TZ, so the script sees no TZ at all. The application argument is added only when one is
  // given.
  std::string layout = std::string(apache ? "SERVER=apache" : "SERVER=lighttpd") + " BIND=" + quoted(options.bind) +
                       (options.time_zone.empty() ? " env -u TZ" : " TZ=" + quoted(options.time_zone)) + " " +
                       quoted(std::string(OCHE_SOURCE_DIR) + "/serve/layout.sh") + " " + quoted(cgi_program()) + " " +
                       quoted(data_dir) + " " + quoted(root_) + " " + std::to_string(port_) +
                       (options.application.empty() ? "" : " " + quoted(options.application));
  // Nothing has been forked yet at this point, so a failed layout only needs to throw.
  if (std::system(layout.c_str()) != 0) throw std::runtime_error("layout failed: " + layout);
  const std::string config = root_ + (apache ? "/apache.conf" : "/lighttpd.conf");
  pid_ = fork();
  if (pid_ == 0) {
    // A group of its own, stopped as a whole: Apache's CGI daemon outlives a
    // server stopped before it has set up its signals, and would hold the
    // test's output open.
    setpgid(0, 0);
    // Only standard output is sent to /dev/null; the server keeps standard error.
    if (int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDOUT_FILENO);
    if (apache) {
      execlp("apache2", "apache2", "-DFOREGROUND", "-f", config.c_str(), static_cast<char*>(nullptr));
    } else {
      execlp("lighttpd", "lighttpd", "-D", "-f", config.c_str(), static_cast<char*>(nullptr));
    }
    // Reached only when execlp fails. 127 is the shell's status for a command not found, and _exit
    // skips the exit handlers the child inherited.
    _exit(127);
  }
  // Both processes set the group, so kill(-pid_) in stop works whichever one ran first.
  setpgid(pid_, pid_);  // whichever of the two runs first
  // Up to 500 tries, 10 ms apart: about five seconds before giving up.
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (int fd = connect_to(port_); fd >= 0) {
      close(fd);
      return;
    }
    // A child that has already exited is reaped here, so the loop stops waiting and stop's waitpid
    // returns at once.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  stop();
  throw std::runtime_error(std::string(web_server_name(options.kind)) + " did not start (is it installed? see " +
                           root_ + "/log/)");
}

WebServer::~WebServer() { stop(); }

void WebServer::stop() {
  if (pid_ > 0) {
    // The negative pid sends the signal to the whole process group, including any CGI helpers the
    // server started.
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);  // at once when it was reaped already
    pid_ = -1;
  }
}

HttpResponse WebServer::request(const std::string& method, const std::string& target, const std::string& body) const {
  int fd = connect_to(port_);
  if (fd < 0) throw std::runtime_error("cannot connect to the web server");
  // HTTP/1.0 makes the server close the connection after its response, and that close is what ends
  // the read loop below.
  std::string message = method + " " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
  // Any body, and any POST even without one, gets content headers, so an empty POST sends
  // Content-Length: 0.
  if (!body.empty() || method == "POST") {
    message += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  }
  message += "\r\n" + body;
  // write may send only part of the message, so the loop resumes from sent; on an error it stops
  // and reads whatever answer comes.
  for (std::size_t sent = 0; sent < message.size();) {
    ssize_t n = write(fd, message.data() + sent, message.size() - sent);
    if (n <= 0) break;
    sent += n;
  }
  std::string raw;
  char buffer[8192];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) raw.append(buffer, n);
  close(fd);

  HttpResponse response;
  std::size_t line_end = raw.find("\r\n");
  std::size_t head_end = raw.find("\r\n\r\n");
  // The reply needs both a first line end and the blank line that ends the head.
  if (line_end == std::string::npos || head_end == std::string::npos) throw std::runtime_error("bad response: " + raw);
  response.status_line = raw.substr(0, line_end);
  if (response.status_line.size() < 12 || response.status_line.compare(0, 5, "HTTP/") != 0)
    throw std::runtime_error("bad status line: " + response.status_line);
  // In "HTTP/1.0 404 Not Found" the code starts at offset 9, and atoi stops at the space, giving
  // 404. The length check of at least 12 ensures those three characters exist.
  response.status = std::atoi(response.status_line.c_str() + 9);
  // The headers run from after the status line up to the blank line, without the final CR LF.
  response.headers = raw.substr(line_end + 2, head_end - line_end - 2);
  response.body = raw.substr(head_end + 4);
  return response;
}

}  // namespace oche::testing

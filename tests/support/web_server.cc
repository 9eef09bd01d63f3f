#include "support/web_server.h"

#include <arpa/inet.h>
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

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(0);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind failed");
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

WebServer::WebServer(const std::string& root, const std::string& data_dir, const std::string& application)
    : root_(root), port_(free_port()) {
  std::string layout = std::string(OCHE_SOURCE_DIR) + "/serve/layout.sh '" + cgi_program() + "' '" + data_dir +
                       "' '" + root_ + "' " + std::to_string(port_) + (application.empty() ? "" : " '" + application + "'");
  if (std::system(layout.c_str()) != 0) throw std::runtime_error("layout failed: " + layout);
  std::string config = root_ + "/lighttpd.conf";
  pid_ = fork();
  if (pid_ == 0) {
    execlp("lighttpd", "lighttpd", "-D", "-f", config.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (int fd = connect_to(port_); fd >= 0) {
      close(fd);
      return;
    }
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("lighttpd did not start (is it installed? see " + root_ + "/log/error.log)");
}

WebServer::~WebServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

HttpResponse WebServer::request(const std::string& method, const std::string& target, const std::string& body) const {
  int fd = connect_to(port_);
  if (fd < 0) throw std::runtime_error("cannot connect to lighttpd");
  std::string message = method + " " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
  if (!body.empty() || method == "POST") {
    message += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  }
  message += "\r\n" + body;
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
  if (line_end == std::string::npos || head_end == std::string::npos) throw std::runtime_error("bad response: " + raw);
  response.status_line = raw.substr(0, line_end);
  response.headers = raw.substr(line_end + 2, head_end - line_end - 2);
  response.body = raw.substr(head_end + 4);
  return response;
}

}  // namespace oche::testing

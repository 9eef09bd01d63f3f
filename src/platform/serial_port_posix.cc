#include "platform/serial_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace oche {
namespace {

bool has_parent_component(std::string_view path) {
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    if (path.substr(0, slash) == "..") return true;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return false;
}

// The device file a port name stands for, or nothing when the name leads
// outside /dev.
std::optional<std::string> device_path(std::string_view name) {
  if (name.empty() || has_parent_component(name)) return std::nullopt;
  if (name.front() == '/') {
    if (!name.starts_with("/dev/")) return std::nullopt;
    return std::string(name);
  }
  if (name.find('/') != std::string_view::npos) return std::nullopt;
  return "/dev/" + std::string(name);
}

}  // namespace

bool serial_port_exists(std::string_view name) {
  std::optional<std::string> path = device_path(name);
  struct stat status;
  // Only character devices are opened: opening a FIFO or a file is no test.
  if (!path || stat(path->c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  // Non-blocking, so that a port without carrier does not hang the request;
  // O_NOCTTY, so that a terminal does not become this process's own.
  int fd = open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool terminal = isatty(fd) == 1;
  close(fd);
  return terminal;
}

}  // namespace oche

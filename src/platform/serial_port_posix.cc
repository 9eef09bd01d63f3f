#include "platform/serial_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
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

bool is_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The kernel's names of serial lines: on-board UARTs, USB adapters and
// modems, SoC ports, Bluetooth serial links. The pseudo-terminal slaves in
// /dev/pts stand for virtual ports (a board simulator, socat). Consoles,
// virtual terminals and /dev/ptmx, which makes a new terminal on every open,
// are none of them.
bool is_serial_device_path(std::string_view path) {
  static constexpr std::array<std::string_view, 10> kPrefixes = {
      "ttyS", "ttyUSB", "ttyACM", "ttyAMA", "ttyO", "ttymxc", "ttySAC", "ttyHS", "ttyTHS", "rfcomm"};
  if (!path.starts_with("/dev/")) return false;
  path.remove_prefix(sizeof "/dev/" - 1);
  if (path.starts_with("pts/")) return is_digits(path.substr(4));
  for (std::string_view prefix : kPrefixes) {
    if (path.starts_with(prefix) && is_digits(path.substr(prefix.size()))) return true;
  }
  return false;
}

}  // namespace

bool serial_port_exists(std::string_view name) {
  const std::optional<std::string> path = device_path(name);
  if (!path) return false;
  // The name decides first, after links and "." are resolved (/dev/serial/by-id
  // holds links to the real devices): nothing else is ever opened.
  char resolved[PATH_MAX];
  if (realpath(path->c_str(), resolved) == nullptr || !is_serial_device_path(resolved)) return false;
  struct stat status;
  if (stat(resolved, &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  // Non-blocking, so that a port without carrier does not hang the request;
  // O_NOCTTY, so that a terminal does not become this process's own.
  int fd = open(resolved, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool terminal = isatty(fd) == 1;
  close(fd);
  return terminal;
}

}  // namespace oche

#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "support/pseudo_terminal.h"

namespace oche {
namespace {

TEST(SerialPortExists, AcceptsOnlyTerminalDevicesUnderDev) {
  testing::PseudoTerminal terminal;
  const std::string pts = terminal.device();                  // "/dev/pts/N"
  const std::string pts_relative = pts.substr(sizeof "/dev/" - 1);  // "pts/N"
  // A regular file under /dev, where the name rules let it through.
  const std::string file = "/dev/shm/oche-serial-port-test-" + std::to_string(getpid());
  std::ofstream(file) << "not a port";

  struct Case {
    std::string name;
    bool exists;
  };
  // A link under /dev to the port, as /dev/serial/by-id holds them.
  const std::string link = "/dev/shm/oche-serial-link-" + std::to_string(getpid());
  ASSERT_EQ(symlink(pts.c_str(), link.c_str()), 0);
  const Case cases[] = {
      {pts, true},
      {"/dev/./" + pts_relative, true},
      {link, true},
      // Terminals that are no serial line: opening the multiplexer makes a new
      // terminal, and consoles are the machine's own.
      {"ptmx", false},
      {"/dev/ptmx", false},
      {"console", false},
      {"/dev/./console", false},
      {"/dev//tty0", false},
      {"tty", false},
      {"/dev/fd/0", false},
      {"/dev/stdin", false},
      {"ttyS", false},
      {"pts/ptmx", false},
      {"null", false},  // a character device, but no terminal
      {"/dev/null", false},
      {file, false},
      {"/dev/shm", false},
      {"no-such-port", false},
      {"", false},
      {pts_relative, false},             // a directory, but not as an absolute path
      {"/dev/pts/../" + pts_relative, false},
      {"../dev/ptmx", false},
      {"..", false},
      {"/dev/..", false},
      {"/tmp/../dev/ptmx", false},
      {"/proc/self/fd/0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(serial_port_exists(c.name), c.exists) << "name: " << c.name;
  std::remove(file.c_str());
  std::remove(link.c_str());
}

}  // namespace
}  // namespace oche

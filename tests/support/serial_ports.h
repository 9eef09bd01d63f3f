// Names for tests of the serial-port check: one that this system takes for a
// serial port while the object lives, and one that looks like a port's name
// but is refused: a pseudo-terminal and a plain file under /dev (POSIX), COM1
// and COM10 (wine knows COM1 to COM9).
#pragma once

#include <memory>
#include <string>

namespace oche::testing {

class SerialPorts {
 public:
  SerialPorts();
  ~SerialPorts();
  SerialPorts(const SerialPorts&) = delete;
  SerialPorts& operator=(const SerialPorts&) = delete;

  const std::string& port() const { return port_; }
  const std::string& not_a_port() const { return not_a_port_; }

 private:
  struct Resources;
  std::unique_ptr<Resources> resources_;  // what keeps the names true
  std::string port_;
  std::string not_a_port_;
};

}  // namespace oche::testing

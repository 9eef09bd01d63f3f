// A pseudo-terminal, which serves as a serial port in tests: its device
// /dev/pts/N is a terminal while the object holds the other end.
#pragma once

#include <string>

namespace oche::testing {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The device path, such as "/dev/pts/3".
  const std::string& device() const { return device_; }

 private:
  int master_ = -1;
  std::string device_;
};

}  // namespace oche::testing

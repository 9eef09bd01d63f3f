/*
 * Backs the POSIX names with a live pseudo-terminal and a small file under /dev/shm; both stay
 * alive through Resources.
 */
#include "support/serial_ports.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "support/pseudo_terminal.h"

namespace oche::testing {

struct SerialPorts::Resources {
  PseudoTerminal terminal;
  std::string file = "/dev/shm/oche-serial-ports-" + std::to_string(getpid());
  Resources() { std::ofstream(file) << "not a port"; }
  ~Resources() { std::remove(file.c_str()); }
};

// resources_ is declared before port_ and not_a_port_, so it is built first and the names can be
// read from it.
SerialPorts::SerialPorts()
    : resources_(std::make_unique<Resources>()), port_(resources_->terminal.device()), not_a_port_(resources_->file) {}

SerialPorts::~SerialPorts() = default;

}  // namespace oche::testing

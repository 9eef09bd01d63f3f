/*
 * Opens a new pseudo-terminal's master side, readies its device for opening, and keeps the device
 * path until destruction closes the master.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

namespace oche::testing {

PseudoTerminal::PseudoTerminal() {
  // O_NOCTTY stops the terminal from becoming this process's controlling terminal.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
  const char* name = ptsname(master_);
  if (name == nullptr) throw std::runtime_error("no pseudo-terminal name");
  device_ = name;
}

PseudoTerminal::~PseudoTerminal() { close(master_); }

}  // namespace oche::testing

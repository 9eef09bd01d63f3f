// Runs a piece of the program in a child process and collects what it wrote
// to standard output and how it ended. Request failures end the process, so
// this is how tests observe them.
#pragma once

#include <functional>
#include <string>

#include "support/memory_env.h"

namespace oche::testing {

// Runs `body` in a forked child whose standard output is a pipe. A body that
// returns exits with status 0 after flushing.
Captured capture_output(const std::function<void()>& body);

}  // namespace oche::testing

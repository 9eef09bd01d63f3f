// Starting another program as a process that runs on its own.
#pragma once

#include <string>
#include <string_view>

namespace oche {

// Starts the program file `application`, named relative to the working
// directory and never looked up on a search path, with `command_line`: the
// program token and the arguments quoted as a Windows command line. The
// platform may change the buffer's contents.
//
// The new process inherits the environment and the working directory, but no
// open file, pipe or handle: its standard streams lead nowhere, so a web server
// waiting for the end of this program's output does not wait for it. It is
// neither waited for nor reaped.
//
// Returns false when no process was created (no such file, not a program,
// no resources).
bool start_process(std::string_view application, std::string& command_line);

}  // namespace oche

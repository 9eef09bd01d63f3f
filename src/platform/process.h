// Starting another program as a process that runs on its own.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace oche {

// Starts the program file `application`, named relative to the working
// directory and never looked up on a search path, with `command_line`: the
// program token and the arguments quoted as a Windows command line. The
// platform may change the buffer's contents.
//
// The new process inherits the environment, the working directory and the
// error stream (a web server's error log), but no other open file, pipe or
// handle: its input and output lead nowhere, so a web server waiting for the
// end of this program's output does not wait for it.
//
// An application that cannot play (a game already being recorded, data files
// it cannot write, a port it cannot use) ends at once, so the start watches
// the new process for kStartGrace and no longer: returns false when no
// process was created (no such file, not a program, no resources) or when it
// ended within that time with a failure; true when it is still running or
// ended successfully. One still running is never waited for.
inline constexpr std::chrono::milliseconds kStartGrace{300};

bool start_process(std::string_view application, std::string& command_line);

}  // namespace oche

#include "platform/process.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace oche {

bool start_process(std::string_view application, std::string& command_line) {
  // With the program file named, CreateProcessA neither searches the path nor
  // appends ".exe": a relative name is relative to the working directory.
  const std::string program(application);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No inherited handles, and no console: a child attached to this one's
  // console was measured to hold the web server's response pipe open until
  // it ended, even with inheritance off.
  if (!CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  // An application that cannot play ends at once: watch it for a moment.
  bool failed = false;
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(kStartGrace.count())) == WAIT_OBJECT_0) {
    DWORD status = 0;
    failed = !GetExitCodeProcess(process.hProcess, &status) || status != 0;
  }
  CloseHandle(process.hProcess);
  return !failed;
}

}  // namespace oche

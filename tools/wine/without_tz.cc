// without-tz.exe PROGRAM [ARGUMENT...]
//
// Runs a Windows program under wine with TZ removed from its environment and
// returns its exit status. Wine copies the Unix TZ into the Windows
// environment, where the Microsoft C runtime misreads a zone name such as
// "Europe/Berlin" (as UTC with daylight saving); without TZ the runtime asks
// Windows for the zone, and wine answers with the zone of the Unix TZ it was
// started with. The program keeps this one's standard streams.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// The command line after this program's own token, as it was given: the
// quoting of the arguments passes through untouched.
char* arguments_after_program(char* command_line) {
  char* c = command_line;
  bool quoted = false;
  for (; *c != '\0' && (quoted || (*c != ' ' && *c != '\t')); ++c) {
    if (*c == '"') quoted = !quoted;
  }
  while (*c == ' ' || *c == '\t') ++c;
  return c;
}

}  // namespace

int main() {
  char* command = arguments_after_program(GetCommandLineA());
  if (*command == '\0') return 2;
  SetEnvironmentVariableA("TZ", nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) return 127;
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

// A stand-in for the darts application "Vantor.exe" on Windows: it plays no
// game, but reports how it was started, into files in its working directory:
//   process.txt   its program name, process id, whether it has a console,
//                 and what each of its standard handles leads to;
//   launched.txt  its arguments, one per line, written after process.txt;
// Each file appears complete or not at all. When "exit-status.txt" holds a
// number, it then ends at once with that status. When "sleep-seconds.txt" holds a
// number, it then waits that many seconds and writes "finished.txt" as it
// ends, so that tests can see what happens while it still runs.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void write_file(const std::string& name, const std::string& text) {
  const std::string partial = name + ".partial";
  {
    std::ofstream file(partial, std::ios::binary);
    file << text;
  }
  MoveFileExA(partial.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string handle_kind(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return "none";
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: return "file";
    case FILE_TYPE_PIPE: return "pipe";
    case FILE_TYPE_CHAR: return "character device";
    default: return "unusable";
  }
}

int number_in(const char* name) {
  std::ifstream file(name);
  int number = 0;
  file >> number;
  return number;
}

}  // namespace

int main(int argc, char** argv) {
  std::ostringstream process;
  process << "program " << (argc > 0 ? argv[0] : "") << "\n"
          << "pid " << GetCurrentProcessId() << "\n"
          << (GetConsoleCP() == 0 ? "no console\n" : "console\n")
          << "stdin " << handle_kind(STD_INPUT_HANDLE) << "\n"
          << "stdout " << handle_kind(STD_OUTPUT_HANDLE) << "\n"
          << "stderr " << handle_kind(STD_ERROR_HANDLE) << "\n";
  write_file("process.txt", process.str());

  std::string arguments;
  for (int i = 1; i < argc; ++i) arguments += std::string(argv[i]) + "\n";
  write_file("launched.txt", arguments);

  // An application that cannot play ends at once with a failure status.
  if (int status = number_in("exit-status.txt"); status != 0) return status;
  if (int seconds = number_in("sleep-seconds.txt"); seconds > 0) {
    Sleep(static_cast<DWORD>(seconds) * 1000);
    write_file("finished.txt", "");
  }
  return 0;
}

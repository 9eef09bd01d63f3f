// A stand-in for the darts application "Vantor.exe": it plays no game, but
// reports how it was started, into files in its working directory:
//   process.txt   its program name, process id, whether it leads a session of
//                 its own, and each open descriptor with what it leads to;
//   launched.txt  its arguments, one per line, written after process.txt;
// Each file appears complete or not at all. When "exit-status.txt" holds a
// number, it then writes one line to its error stream and ends at once with
// that status, as an application does that cannot play. When
// "sleep-seconds.txt" holds a number, it then waits that many seconds and
// writes "finished.txt" as it ends, so that tests can see what happens while
// it still runs.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void write_file(const std::string& name, const std::string& text) {
  const std::string partial = name + ".partial";
  {
    std::ofstream file(partial, std::ios::binary);
    file << text;
  }
  std::rename(partial.c_str(), name.c_str());
}

// Listed before this program opens anything itself.
std::string open_descriptors() {
  std::vector<int> descriptors;
  DIR* directory = opendir("/proc/self/fd");
  if (directory == nullptr) return "fd listing unavailable\n";
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    int fd = std::atoi(entry->d_name);
    if (fd != dirfd(directory)) descriptors.push_back(fd);
  }
  closedir(directory);
  std::sort(descriptors.begin(), descriptors.end());
  std::string text;
  for (int fd : descriptors) {
    char target[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(link.c_str(), target, sizeof target);
    text += "fd " + std::to_string(fd) + " " + std::string(target, length > 0 ? length : 0) + "\n";
  }
  return text;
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
          << "pid " << getpid() << "\n"
          << (getsid(0) == getpid() ? "session leader\n" : "no session of its own\n") << open_descriptors();
  write_file("process.txt", process.str());

  std::string arguments;
  for (int i = 1; i < argc; ++i) arguments += std::string(argv[i]) + "\n";
  write_file("launched.txt", arguments);

  if (int status = number_in("exit-status.txt"); status != 0) {
    std::fprintf(stderr, "Vantor: cannot play (status %d)\n", status);
    return status;
  }
  if (int seconds = number_in("sleep-seconds.txt"); seconds > 0) {
    sleep(seconds);
    write_file("finished.txt", "");
  }
  return 0;
}

#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <vector>

#include "platform/command_line.h"

namespace oche {
namespace {

// The attribute and file-action records of posix_spawn own memory of the C
// library; these hold them for one start.
class SpawnAttributes {
 public:
  SpawnAttributes() { ok_ = posix_spawnattr_init(&value_) == 0; }
  ~SpawnAttributes() {
    if (ok_) posix_spawnattr_destroy(&value_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  // A session of its own, so that it outlives the web server's handling of
  // this request; default signal handling and no blocked signals, whatever the
  // server left to this program.
  bool detach() {
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    return ok_ && posix_spawnattr_setflags(&value_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
           posix_spawnattr_setsigmask(&value_, &none) == 0 && posix_spawnattr_setsigdefault(&value_, &all) == 0;
  }

  const posix_spawnattr_t* get() const { return &value_; }

 private:
  posix_spawnattr_t value_;
  bool ok_;
};

class SpawnFileActions {
 public:
  SpawnFileActions() { ok_ = posix_spawn_file_actions_init(&value_) == 0; }
  ~SpawnFileActions() {
    if (ok_) posix_spawn_file_actions_destroy(&value_);
  }
  SpawnFileActions(const SpawnFileActions&) = delete;
  SpawnFileActions& operator=(const SpawnFileActions&) = delete;

  // Input and output on /dev/null and every other descriptor but the error
  // stream closed: a child holding the response pipe open would keep the web
  // server from finishing the response until the child ends. The error
  // stream stays the web server's error log, where the application's reasons
  // for failing belong.
  bool isolate() {
    return ok_ && posix_spawn_file_actions_addopen(&value_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
           posix_spawn_file_actions_addopen(&value_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
           posix_spawn_file_actions_addclosefrom_np(&value_, STDERR_FILENO + 1) == 0;
  }

  const posix_spawn_file_actions_t* get() const { return &value_; }

 private:
  posix_spawn_file_actions_t value_;
  bool ok_;
};

// Watches the new process for kStartGrace: true when it ended within that
// time with a failure status or by a signal. One still running is left to
// itself; it is reaped by whoever inherits it when this process ends.
bool ended_with_failure(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kStartGrace;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (done < 0 && errno != EINTR) return false;  // not ours to watch after all
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

}  // namespace

bool start_process(std::string_view application, std::string& command_line) {
  std::vector<std::string> arguments = split_command_line(command_line);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // A path with a slash is never searched for.
  const std::string path = "./" + std::string(application);

  SpawnAttributes attributes;
  SpawnFileActions actions;
  if (!attributes.detach() || !actions.isolate()) return false;
  pid_t pid;
  // glibc reports a failed exec as the result, not only as an exit of the child.
  if (posix_spawn(&pid, path.c_str(), actions.get(), attributes.get(), argv.data(), environ) != 0) return false;
  return !ended_with_failure(pid);
}

}  // namespace oche

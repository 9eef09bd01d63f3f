// An Env that keeps the surroundings of a request in memory: variables, the
// request body, the response, the files of the working directory, started
// processes and serial ports. Any call can be made to fail on demand, so that
// tests reach every failure path without a real process. Local time is the
// platform's, in the zone of the test process (tests set TZ).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cgi/response.h"
#include "platform/env.h"
#include "support/memory_file.h"

namespace oche::testing {

class MemoryEnv final : public Env {
 public:
  // The calls that can be made to fail; reads, locks and closes of a file
  // fail through the file's own faults (add_file).
  enum class Call { kRequestRead, kWrite, kOpen, kStart, kStamp, kCount };

  std::map<std::string, std::string, std::less<>> variables;
  std::string request_body;
  std::map<std::string, std::string, std::less<>> files;  // the working directory: name and contents
  std::set<std::string, std::less<>> serial_ports;

  // Puts a file into the working directory whose reads, lock or close fail
  // as `faults` say.
  void add_file(const std::string& name, std::string content, MemoryFile::Faults faults = {});
  // What was done with a file when it was last opened; empty before.
  const MemoryFile::Log& log(const std::string& name) { return logs_[name]; }
  // The stamps file_stamp() answers with, by file name; a file without one
  // cannot be looked at. Set them by hand to stand for changes of the files.
  std::map<std::string, FileStamp, std::less<>> stamps;
  std::int64_t now = 0;  // what current_time() answers

  std::string response;                     // every byte written so far
  std::vector<std::string> started;         // the command lines of started processes
  std::vector<std::string> opened;          // the names of opened files, in order

  // Makes the `nth` call (from 1) of `call` fail, counting calls made since
  // the Env was made, and with `and_after` every later one too (a full disk).
  void fail(Call call, int nth, bool and_after = false) {
    fail_at_[static_cast<std::size_t>(call)] = nth;
    fail_after_[static_cast<std::size_t>(call)] = and_after;
  }
  int calls(Call call) const { return counts_[static_cast<std::size_t>(call)]; }

  // Counts the call and says whether it is one that must fail.
  bool fails(Call call);

  std::optional<std::string_view> variable(std::string_view name) override;
  std::optional<std::size_t> read_request(std::span<char> buffer) override;
  bool write_response(std::string_view bytes) override;
  std::unique_ptr<InputFile> open_file(std::string_view name) override;
  std::optional<FileStamp> file_stamp(std::string_view name) override;
  std::int64_t current_time() override { return now; }
  bool start_process(std::string_view application, std::string& command_line) override;
  bool serial_port_exists(std::string_view name) override;
  std::optional<std::int64_t> make_time(platform::LocalDateTime& fields) override;
  std::optional<platform::LocalDateTime> local_time(std::int64_t time) override;
  void format_ctime(const platform::LocalDateTime& local, char (&text)[26]) override;

 private:
  std::size_t request_read_ = 0;
  std::map<std::string, MemoryFile::Faults, std::less<>> faults_;
  std::map<std::string, MemoryFile::Log, std::less<>> logs_;
  std::array<int, static_cast<std::size_t>(Call::kCount)> fail_at_{};
  std::array<bool, static_cast<std::size_t>(Call::kCount)> fail_after_{};
  std::array<int, static_cast<std::size_t>(Call::kCount)> counts_{};
};

struct Captured {
  std::string output;
  int exit_status = -1;
};

// Runs `body` with a response writer on `env` as a request runs: a request
// failure it raises is written the way the request funnel writes it, and
// ends it with status 1; else what it wrote is sent and the status is 0.
Captured capture_response(MemoryEnv& env, const std::function<void(ResponseWriter&)>& body);
Captured capture_response(const std::function<void(ResponseWriter&)>& body);

// Runs a whole request through the page table on `env`.
Captured run_request_in_memory(MemoryEnv& env);

}  // namespace oche::testing

// The process's Env on POSIX systems, kept to what the records and the pages
// need for now: the C library's streams, flock, and the platform's local time.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/env.h"
#include "platform/file_lock.h"
#include "platform/local_time.h"
#include "platform/process.h"
#include "platform/serial_port.h"

namespace oche {
namespace {

class StreamFile final : public InputFile {
 public:
  explicit StreamFile(std::FILE* file) : file_(file) {}
  ~StreamFile() override {
    if (file_ != nullptr) std::fclose(file_);
  }

  std::optional<std::size_t> read(std::span<char> buffer) override {
    std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file_);
    if (count < buffer.size() && std::ferror(file_)) return std::nullopt;
    return count;
  }

  bool lock(LockKind kind) override { return lock_file(file_, kind); }

  bool close() override {
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }

 private:
  std::FILE* file_;
};

class ProcessEnv final : public Env {
 public:
  std::optional<std::string_view> variable(std::string_view name) override {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return value;
  }

  std::optional<std::size_t> read_request(std::span<char> buffer) override {
    std::size_t count = std::fread(buffer.data(), 1, buffer.size(), stdin);
    if (count < buffer.size() && std::ferror(stdin)) return std::nullopt;
    return count;
  }

  bool write_response(std::string_view bytes) override {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  }

  std::unique_ptr<InputFile> open_file(std::string_view name) override {
    std::FILE* file = std::fopen(std::string(name).c_str(), "rb");
    if (file == nullptr) return nullptr;
    return std::make_unique<StreamFile>(file);
  }

  bool start_process(std::string_view application, std::string& command_line) override {
    return oche::start_process(application, command_line);
  }

  bool serial_port_exists(std::string_view name) override { return oche::serial_port_exists(name); }

  std::optional<std::int64_t> make_time(platform::LocalDateTime& fields) override {
    return platform::make_time(fields);
  }
  std::optional<platform::LocalDateTime> local_time(std::int64_t time) override { return platform::local_time(time); }
  void format_ctime(const platform::LocalDateTime& local, char (&text)[26]) override {
    platform::format_ctime(local, text);
  }
};

}  // namespace

Env& process_env() {
  static ProcessEnv env;
  return env;
}

}  // namespace oche

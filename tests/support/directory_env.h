// The process's own Env with another working directory for its files, so
// that a test can load real files, under their real locks, from a directory
// of its own without changing the process's working directory.
#pragma once

#include <filesystem>

#include "platform/env.h"

namespace oche::testing {

class DirectoryEnv final : public Env {
 public:
  explicit DirectoryEnv(std::filesystem::path directory) : directory_(std::move(directory)) {}

  std::unique_ptr<InputFile> open_file(std::string_view name) override {
    return process_env().open_file((directory_ / name).string());
  }

  std::optional<FileStamp> file_stamp(std::string_view name) override {
    return process_env().file_stamp((directory_ / name).string());
  }
  std::int64_t current_time() override { return process_env().current_time(); }
  std::optional<std::string_view> variable(std::string_view name) override { return process_env().variable(name); }
  std::optional<std::size_t> read_request(std::span<char> buffer) override {
    return process_env().read_request(buffer);
  }
  bool write_response(std::string_view bytes) override { return process_env().write_response(bytes); }
  bool start_process(std::string_view application, std::string& command_line) override {
    return process_env().start_process(application, command_line);
  }
  bool serial_port_exists(std::string_view name) override { return process_env().serial_port_exists(name); }
  std::optional<std::int64_t> make_time(platform::LocalDateTime& fields) override {
    return process_env().make_time(fields);
  }
  std::optional<platform::LocalDateTime> local_time(std::int64_t time) override {
    return process_env().local_time(time);
  }
  void format_ctime(const platform::LocalDateTime& local, char (&text)[26]) override {
    process_env().format_ctime(local, text);
  }

 private:
  std::filesystem::path directory_;
};

}  // namespace oche::testing

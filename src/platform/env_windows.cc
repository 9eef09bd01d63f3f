#include "platform/env.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <forward_list>

#include "platform/process.h"
#include "platform/serial_port.h"

namespace oche {
namespace {

std::optional<std::size_t> read_stream(std::FILE* stream, std::span<char> buffer) {
  std::size_t count = std::fread(buffer.data(), 1, buffer.size(), stream);
  if (count < buffer.size() && std::ferror(stream)) return std::nullopt;
  return count;
}

class WindowsInputFile final : public InputFile {
 public:
  explicit WindowsInputFile(std::FILE* file) : file_(file) {}
  ~WindowsInputFile() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  WindowsInputFile(const WindowsInputFile&) = delete;
  WindowsInputFile& operator=(const WindowsInputFile&) = delete;

  std::optional<std::size_t> read(std::span<char> buffer) override { return read_stream(file_, buffer); }

  bool lock(LockKind kind) override { return lock_file(file_, kind); }

  bool close() override {
    std::FILE* file = file_;
    file_ = nullptr;
    return std::fclose(file) == 0;
  }

 private:
  std::FILE* file_;  // owned; null once closed
};

// The real surroundings of a Windows console program. The request body and
// the response stay in the runtime's text mode, as web servers on Windows
// expect of a CGI program: every "\n" of the response leaves as CR LF.
class WindowsEnv final : public Env {
 public:
  std::optional<std::string_view> variable(std::string_view name) override {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    // A copy, since a later change of the environment may move the original.
    return kept_.emplace_front(value);
  }

  std::optional<std::size_t> read_request(std::span<char> buffer) override { return read_stream(stdin, buffer); }

  bool write_response(std::string_view bytes) override {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
  }

  // Binary mode: in text mode the runtime ends a file at its first byte
  // 0x1A and silently ignores the rest. The reader drops CR before LF itself.
  std::unique_ptr<InputFile> open_file(std::string_view name) override {
    std::FILE* file = std::fopen(std::string(name).c_str(), "rb");
    if (file == nullptr) return nullptr;
    return std::make_unique<WindowsInputFile>(file);
  }

  std::optional<FileStamp> file_stamp(std::string_view name) override {
    // Opened for no access at all: looking at a file must not disturb a writer.
    HANDLE file = CreateFileA(std::string(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!known) return std::nullopt;
    auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
    // File times count 100 ns from 1601; 11644473600 s lie between 1601 and 1970.
    const std::int64_t written = static_cast<std::int64_t>(
        join(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime));
    return FileStamp{information.dwVolumeSerialNumber,
                     join(information.nFileIndexHigh, information.nFileIndexLow),
                     join(information.nFileSizeHigh, information.nFileSizeLow),
                     (written - 116444736000000000) * 100};
  }

  std::int64_t current_time() override { return static_cast<std::int64_t>(_time64(nullptr)); }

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

 private:
  std::forward_list<std::string> kept_;  // every value handed out, for as long as the Env
};

}  // namespace

Env& process_env() {
  static WindowsEnv env;
  return env;
}

}  // namespace oche

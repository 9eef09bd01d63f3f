#include "support/cgi_process.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace oche::testing {
namespace {

// A handle closed when the object goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }

  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void reset() {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

SECURITY_ATTRIBUTES inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

// The body in a temporary file, read from its start; removed when closed.
Handle body_file(const std::string& body) {
  static int serial = 0;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("oche-body-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + ".txt");
  SECURITY_ATTRIBUTES attributes = inheritable();
  Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          &attributes, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (file.get() == nullptr) throw std::runtime_error("cannot make the request body file");
  DWORD written = 0;
  if (!body.empty() && (!WriteFile(file.get(), body.data(), static_cast<DWORD>(body.size()), &written, nullptr) ||
                        written != body.size()))
    throw std::runtime_error("cannot write the request body");
  SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
  return file;
}

// A file that can be read but not written: every write to it fails, as on a
// full disk.
Handle failing_output() {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "oche-read-only-output.txt";
  SECURITY_ATTRIBUTES attributes = inheritable();
  Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          &attributes, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == nullptr) throw std::runtime_error("cannot open the read-only output");
  return file;
}

// "NAME=value" strings one after another, each ended by a NUL, and one more
// NUL at the end. No TZ: the runtime misreads zone names, and the zone comes
// from wine instead, which runs every program of this test in one zone.
std::string environment_block(const std::map<std::string, std::string>& variables) {
  std::string block;
  for (const auto& [name, value] : variables) {
    if (name == "TZ") {
      const char* zone = std::getenv("OCHE_TEST_ZONE");
      if (zone == nullptr || value != zone)
        throw std::runtime_error("TZ=" + value + " asked for, but the tests run in " + (zone ? zone : "an unknown zone"));
      continue;
    }
    block += name + "=" + value;
    block += '\0';
  }
  block += '\0';
  return block;
}

std::string fold_crlf(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

}  // namespace

CgiResult run_cgi(const CgiRequest& request) {
  Handle body = body_file(request.body);
  SECURITY_ATTRIBUTES attributes = inheritable();
  Handle output_read, output_write;
  if (!CreatePipe(output_read.out(), output_write.out(), &attributes, 0)) throw std::runtime_error("no pipe");
  SetHandleInformation(output_read.get(), HANDLE_FLAG_INHERIT, 0);
  Handle failing = request.failing_output ? failing_output() : Handle();

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = body.get();
  startup.hStdOutput = request.failing_output ? failing.get() : output_write.get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::string environment = environment_block(request.environment);
  const std::string program = std::filesystem::absolute(cgi_program()).string();
  const std::string directory = std::filesystem::absolute(request.directory).string();
  std::string command_line = "oche.cgi";
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, environment.data(),
                      directory.c_str(), &startup, &process)) {
    throw std::runtime_error("cannot start " + program + " in " + directory + ": error " +
                             std::to_string(GetLastError()));
  }
  Handle thread(process.hThread), child(process.hProcess);
  // Ours closed, the pipe ends when the program and whatever holds its copy
  // of the write end have closed theirs.
  output_write.reset();
  body.reset();
  failing.reset();

  CgiResult result;
  char buffer[8192];
  DWORD n = 0;
  while (ReadFile(output_read.get(), buffer, sizeof buffer, &n, nullptr) && n > 0) result.raw_output.append(buffer, n);
  WaitForSingleObject(child.get(), INFINITE);
  DWORD status = 0;
  if (GetExitCodeProcess(child.get(), &status)) result.exit_status = static_cast<int>(status);
  result.output = fold_crlf(result.raw_output);
  return result;
}

}  // namespace oche::testing

/*
 * Implements the in-memory Env. Each call that can fail first passes through fails(), which counts
 * it and decides, from what fail() set, whether this is a call to fail. Reads come from
 * request_body, writes go to response, files come from the files map with their faults and a fresh
 * log, and local time is handed to the platform. capture_response and run_request_in_memory run
 * code against such an Env and return what was written with an exit status.
 */
#include "support/memory_env.h"

#include <algorithm>
#include <cstring>

#include "cgi/page_table.h"
#include "platform/local_time.h"

namespace oche::testing {

bool MemoryEnv::fails(Call call) {
  const auto index = static_cast<std::size_t>(call);
  ++counts_[index];
  if (fail_at_[index] == 0) return false;
  // Example: fail(kWrite, 2) makes only the second write fail; with and_after, the second and
  // every later one. Counting goes on past a failure, and 0 means no failure is set.
  return fail_after_[index] ? counts_[index] >= fail_at_[index] : counts_[index] == fail_at_[index];
}

std::optional<std::string_view> MemoryEnv::variable(std::string_view name) {
  auto found = variables.find(name);
  if (found == variables.end()) return std::nullopt;
  return std::string_view(found->second);
}

std::optional<std::size_t> MemoryEnv::read_request(std::span<char> buffer) {
  if (fails(Call::kRequestRead)) return std::nullopt;
  // request_read_ never passes the body's size, so once the body is used up each further read
  // returns 0, the end of the request.
  const std::size_t count = std::min(buffer.size(), request_body.size() - request_read_);
  std::memcpy(buffer.data(), request_body.data() + request_read_, count);
  request_read_ += count;
  return count;
}

bool MemoryEnv::write_response(std::string_view bytes) {
  if (fails(Call::kWrite)) return false;
  response += bytes;
  return true;
}

void MemoryEnv::add_file(const std::string& name, std::string content, MemoryFile::Faults faults) {
  files[name] = std::move(content);
  faults_[name] = faults;
}

std::unique_ptr<InputFile> MemoryEnv::open_file(std::string_view name) {
  if (fails(Call::kOpen)) return nullptr;
  auto found = files.find(name);
  if (found == files.end()) return nullptr;
  opened.emplace_back(name);
  const std::string key(name);
  MemoryFile::Log& log = logs_[key];
  // The log is cleared on every open, so it shows only the latest one; the file keeps a pointer
  // into logs_, whose map nodes do not move when other names are added.
  log = {};
  return std::make_unique<MemoryFile>(found->second, faults_[key], &log);
}

std::optional<FileStamp> MemoryEnv::file_stamp(std::string_view name) {
  if (fails(Call::kStamp)) return std::nullopt;
  auto found = stamps.find(name);
  if (found == stamps.end()) return std::nullopt;
  return found->second;
}

bool MemoryEnv::start_process(std::string_view application, std::string& command_line) {
  // An application counts as present only if it is among the files; a refused start adds nothing
  // to started.
  if (fails(Call::kStart) || !files.contains(application)) return false;
  started.push_back(command_line);
  return true;
}

bool MemoryEnv::serial_port_exists(std::string_view name) { return serial_ports.contains(name); }

std::optional<std::int64_t> MemoryEnv::make_time(platform::LocalDateTime& fields) {
  return platform::make_time(fields);
}

std::optional<platform::LocalDateTime> MemoryEnv::local_time(std::int64_t time) { return platform::local_time(time); }

void MemoryEnv::format_ctime(const platform::LocalDateTime& local, char (&text)[26]) {
  platform::format_ctime(local, text);
}

Captured capture_response(MemoryEnv& env, const std::function<void(ResponseWriter&)>& body) {
  ResponseWriter out(env);
  Captured result;
  try {
    // When body throws, finish() is skipped and the failure is written through the same writer,
    // after whatever body wrote before it.
    body(out);
    out.finish();
    result.exit_status = 0;
  } catch (const RequestFailure& failure) {
    write_failure(out, failure);
    result.exit_status = 1;
  }
  result.output = env.response;
  return result;
}

Captured capture_response(const std::function<void(ResponseWriter&)>& body) {
  MemoryEnv env;
  return capture_response(env, body);
}

Captured run_request_in_memory(MemoryEnv& env) {
  Captured result;
  // output is the whole response string, so an env used before also shows the bytes of earlier
  // requests.
  result.exit_status = run_request(env, page_table());
  result.output = env.response;
  return result;
}

}  // namespace oche::testing

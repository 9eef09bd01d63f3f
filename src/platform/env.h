// Everything the program takes from or gives to its surroundings goes through
// one Env: the environment variables, the request body, the response, the
// data files and their locks, starting the darts application, the serial-port
// check and local time. The process's own Env is the real world of the
// platform it is built for; tests hand the program an Env of their own that
// keeps everything in memory and can fail any call on demand.
//
// The end of the process is not part of it: a request ends by returning its
// exit status to main(), so that a request run in a test returns like any
// other call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_lock.h"
#include "platform/local_time.h"

namespace oche {

// What identifies one version of a file without reading it: the file (device
// and inode, or volume and file index), its size and its last modification.
// Two stamps of the same name differ whenever the file was replaced or
// written to, as far as the platform's clock resolution shows it.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // nanoseconds since 1970-01-01 00:00:00 UTC

  bool operator==(const FileStamp&) const = default;
};

// A file opened for reading in binary mode. Closed, and its lock released,
// when the object goes, if close() was not called.
class InputFile {
 public:
  virtual ~InputFile() = default;

  // Reads up to buffer.size() bytes into `buffer` and returns how many were
  // read: fewer only at the end of the file, 0 there. Nothing when the read
  // failed.
  virtual std::optional<std::size_t> read(std::span<char> buffer) = 0;

  // For readers that take parts of a file at the same time: the file's size
  // in bytes when read_at() is offered, nothing when it is not (the default;
  // then the file is read in order with read() only).
  virtual std::optional<std::uint64_t> size() { return std::nullopt; }

  // Reads up to buffer.size() bytes from `offset` into `buffer` and returns
  // how many were read: fewer only at the end of the file. Nothing when the
  // read failed. Only for a file whose size() is known; it may be called
  // from several threads at once, and a reader never mixes it with read()
  // on one file, so it need not keep read()'s position apart. The default
  // fails.
  virtual std::optional<std::size_t> read_at(std::uint64_t offset, std::span<char> buffer) {
    (void)offset;
    (void)buffer;
    return std::nullopt;
  }

  // Takes an advisory lock on the whole file, waiting a bounded time for
  // holders of conflicting locks. False when it was not granted.
  virtual bool lock(LockKind kind) = 0;

  // Closes the file and releases its lock. False when closing failed. No
  // other call may follow.
  virtual bool close() = 0;
};

class Env {
 public:
  virtual ~Env() = default;

  // The value of an environment variable, or nothing when it is not set. The
  // text stays valid as long as the Env.
  virtual std::optional<std::string_view> variable(std::string_view name) = 0;

  // Reads the next bytes of the request body, as InputFile::read does.
  virtual std::optional<std::size_t> read_request(std::span<char> buffer) = 0;

  // Sends bytes of the response, unbuffered as far as the caller can tell:
  // the writer of the response buffers. False when not all of them went out.
  virtual bool write_response(std::string_view bytes) = 0;

  // Opens a file of the working directory for reading; nullptr when it cannot
  // be opened.
  virtual std::unique_ptr<InputFile> open_file(std::string_view name) = 0;

  // The stamp of a file of the working directory, or nothing when it cannot
  // be looked at (missing, no permission). Reads nothing of the file.
  virtual std::optional<FileStamp> file_stamp(std::string_view name) = 0;

  // The current calendar time in seconds since 1970-01-01 00:00:00 UTC.
  virtual std::int64_t current_time() = 0;

  // Starts the program file `application` of the working directory with
  // `command_line` (the program token and the arguments quoted as a Windows
  // command line; the platform may change the buffer) as a process of its
  // own that holds none of this one's files or streams but the error stream.
  // False when no process was created or it ended with a failure within a
  // short moment (see process.h); a process still running is not waited for.
  virtual bool start_process(std::string_view application, std::string& command_line) = 0;

  // Whether `name` names a serial port of this system (see serial_port.h).
  virtual bool serial_port_exists(std::string_view name) = 0;

  // Local time in the zone the process runs in, as in local_time.h.
  virtual std::optional<std::int64_t> make_time(platform::LocalDateTime& fields) = 0;
  virtual std::optional<platform::LocalDateTime> local_time(std::int64_t time) = 0;
  virtual void format_ctime(const platform::LocalDateTime& local, char (&text)[26]) = 0;
};

// The Env of this process: its real environment, standard input and output,
// working directory and clock. Made on first use; lives until exit.
Env& process_env();

}  // namespace oche

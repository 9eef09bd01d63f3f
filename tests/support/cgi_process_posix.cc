/*
 * Runs the CGI program as a child process the way a web server would: the request body reaches
 * standard input through a temporary file, the request's variables plus any sanitizer settings
 * form the whole environment, and standard output comes back through a pipe. Two request flags
 * change this: reader_gone closes the pipe's reading end before the start, and failing_output
 * sends output to /dev/full so that every write fails. The parent reads until end of file, waits
 * for the child and returns its output and exit status.
 */
#include "support/cgi_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace oche::testing {

CgiResult run_cgi(const CgiRequest& request) { return run_cgi_command({cgi_program()}, request); }

CgiResult run_cgi_command(const std::vector<std::string>& command, const CgiRequest& request) {
  std::FILE* body = std::tmpfile();
  if (body == nullptr) std::abort();
  std::fwrite(request.body.data(), 1, request.body.size(), body);
  // The flush moves the body out of the stdio buffer into the file, and the rewind puts the shared
  // offset at the start before the child inherits the descriptor.
  std::fflush(body);
  std::rewind(body);

  std::vector<std::string> variables;
  for (const auto& [name, value] : request.environment) variables.push_back(name + "=" + value);
  // Keep the sanitizers' settings when the program is an instrumented build.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name); value != nullptr && !request.environment.count(name))
      variables.push_back(std::string(name) + "=" + value);
  }
  // These pointers point into the strings of variables, which must stay alive and unchanged until
  // execve.
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) std::abort();
  // A copy, because execve takes non-const char pointers.
  std::vector<std::string> words = command;
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  // As a web server that closed the connection: no reader is left.
  if (request.reader_gone) close(fds[0]);
  std::fflush(stdout);
  pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    dup2(fileno(body), STDIN_FILENO);
    if (!request.failing_output) {
      dup2(fds[1], STDOUT_FILENO);
    } else {
      int out = open("/dev/full", O_WRONLY);
      if (out < 0) _exit(127);
      dup2(out, STDOUT_FILENO);
      close(out);
    }
    // With reader_gone the read end is already closed before the fork, so it is not closed a
    // second time here.
    if (!request.reader_gone) close(fds[0]);
    close(fds[1]);
    // The program starts with default signal handling, whatever the test runner has.
    signal(SIGPIPE, SIG_DFL);
    // Status 127 marks a child that could not be set up or started.
    if (chdir(request.directory.c_str()) != 0) _exit(127);
    execve(arguments[0], arguments.data(), environment.data());
    _exit(127);
  }
  // The parent's write end is closed so that the read loop sees end of file once the child closes
  // its own; otherwise read would block forever.
  close(fds[1]);
  std::fclose(body);
  CgiResult result;
  char buffer[8192];
  if (!request.reader_gone) {
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, n);
    close(fds[0]);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal leaves exit_status as CgiResult sets it.
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  // POSIX output carries no CRLF pairs to fold, so both fields hold the same bytes.
  result.raw_output = result.output;
  return result;
}

}  // namespace oche::testing

// Runs the CGI program on the data pages as a web server would, and `cat` of
// both data files as the floor that no page can beat, each several times;
// prints the best wall time, the peak resident memory and the output size of
// each. A page the program does not have yet shows as not built.
//
//   cgi_bench RUNS DIRECTORY CGI_PROGRAM PLAYER [ZONE]
//
// The programs run in DIRECTORY with TZ=ZONE, or with TZ unset when no zone
// is given; their output goes through a pipe that is read to the end.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Measure {
  double milliseconds = 0;
  long peak_kilobytes = 0;
  std::size_t output_bytes = 0;
  std::string head;  // the first bytes of the output
  int exit_status = -1;
};

Measure run_once(const std::string& directory, const std::vector<std::string>& command,
                 const std::vector<std::string>& environment) {
  std::vector<std::string> texts = command, variables = environment;
  std::vector<char*> argv, envp;
  for (std::string& text : texts) argv.push_back(text.data());
  for (std::string& variable : variables) envp.push_back(variable.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) std::exit(1);
  auto begin = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0) std::exit(1);
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (chdir(directory.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(fds[1]);
  Measure measure;
  static char buffer[1 << 16];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    if (measure.head.size() < 200) measure.head.append(buffer, std::min<std::size_t>(n, 200));
    measure.output_bytes += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  struct rusage usage;
  wait4(child, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  measure.milliseconds = std::chrono::duration<double, std::milli>(end - begin).count();
  measure.peak_kilobytes = usage.ru_maxrss;
  if (WIFEXITED(status)) measure.exit_status = WEXITSTATUS(status);
  return measure;
}

// The status line of a failed request, if the output starts with one. A 304
// is the live page's answer to a poll that still holds, not a failure.
std::optional<std::string> failure(const Measure& measure) {
  if (!measure.head.starts_with("Status: ") || measure.head.starts_with("Status: 304")) return std::nullopt;
  return measure.head.substr(8, measure.head.find_first_of("\r\n") - 8);
}

void report(const char* label, int runs, const std::string& directory, const std::vector<std::string>& command,
            const std::vector<std::string>& environment) {
  Measure best;
  long peak = 0;
  for (int run = 0; run < runs; ++run) {
    Measure measure = run_once(directory, command, environment);
    peak = std::max(peak, measure.peak_kilobytes);
    if (run == 0 || measure.milliseconds < best.milliseconds) best = measure;
  }
  if (std::optional<std::string> status = failure(best)) {
    std::printf("  %-52s %s\n", label, status->starts_with("404") ? "not built" : ("failed: " + *status).c_str());
    return;
  }
  std::printf("  %-52s %9.1f ms %9.1f MB %10.1f KB%s\n", label, best.milliseconds, peak / 1024.0,
              best.output_bytes / 1024.0, best.exit_status == 0 ? "" : "  (exit status not 0)");
}

// The ETag header's value in the output's head, quotes included.
std::optional<std::string> entity_tag(const Measure& measure) {
  const std::size_t line = measure.head.find("\nETag: ");
  if (line == std::string::npos) return std::nullopt;
  const std::size_t start = line + 7;
  return measure.head.substr(start, measure.head.find_first_of("\r\n", start) - start);
}

std::string percent_encoded(const std::string& text) {
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
      encoded += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      encoded += escape;
    }
  }
  return encoded;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: cgi_bench RUNS DIRECTORY CGI_PROGRAM PLAYER [ZONE]\n");
    return 2;
  }
  int runs = std::max(1, std::atoi(argv[1]));
  std::string directory = argv[2], program = argv[3], player = argv[4];
  std::vector<std::string> zone;
  if (argc == 6) zone.push_back(std::string("TZ=") + argv[5]);
  const std::string heading = "best of " + std::to_string(runs) + " runs";
  std::printf("  %-52s %12s %12s %13s\n", heading.c_str(), "wall", "peak RSS", "output");

  report("cat Games.csv Rounds.csv (the floor)", runs, directory, {"/bin/cat", "Games.csv", "Rounds.csv"}, zone);
  const std::string queries[] = {
      "page=statistics",
      "page=statistics&scope=month&index=0",
      "page=history&size=10&index=0",
      "page=chart&player=" + percent_encoded(player),
      "page=player&player=" + percent_encoded(player),
      "page=player&scope=month&index=0&player=" + percent_encoded(player),
      "page=live",
  };
  for (const std::string& query : queries) {
    std::vector<std::string> environment = zone;
    environment.push_back("QUERY_STRING=" + query);
    report(query.c_str(), runs, directory, {program}, environment);
  }
  // A poll of the live page while nothing changed: the tag of a first answer.
  std::vector<std::string> poll = zone;
  poll.push_back("QUERY_STRING=page=live");
  if (const std::optional<std::string> tag = entity_tag(run_once(directory, {program}, poll))) {
    poll.push_back("HTTP_IF_NONE_MATCH=" + *tag);
    report("page=live, If-None-Match holds (304)", runs, directory, {program}, poll);
  }
  return 0;
}

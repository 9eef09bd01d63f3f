// Runs CGI programs on the data pages as a web server would, side by side
// with `cat` of both data files as the floor that no page can beat: for each
// page, one run of each program in turn, RUNS times over, so that a change in
// the machine's load hits all of them alike. Prints for each the best and the
// median wall time, the best CPU time (user and system), the peak resident
// memory and the output size; then the ratio of every program's best wall
// time to the first program's and to the floor's. The programs must write
// the same bytes for every page; a difference is reported and fails the run.
// A program that answers a page with 404 is older than the page and is left
// out of that page's comparison.
//
//   cgi_bench RUNS DIRECTORY PLAYER ZONE|- LABEL=PROGRAM...
//
// The programs run in DIRECTORY with TZ=ZONE, or with TZ unset for "-"; their
// output goes through a pipe that is read to the end. The first program is
// the one the others are compared with.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Measure {
  double wall_ms = 0;
  double cpu_ms = 0;
  long peak_kilobytes = 0;
  std::size_t output_bytes = 0;
  std::uint64_t output_hash = 0;
  std::string head;  // the first bytes of the output
  int exit_status = -1;
};

// FNV-1a over the whole output, to tell whether two programs wrote the same.
void hash_bytes(std::uint64_t& hash, const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211u;
}

// Runs `command`; hashes its output when `hash` is set (the floor's 60 MB
// are only read, as a web server would pass them on).
Measure run_once(const std::string& directory, const std::vector<std::string>& command,
                 const std::vector<std::string>& environment, bool hash) {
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
  measure.output_hash = 14695981039346656037u;
  static char buffer[1 << 16];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    if (measure.head.size() < 200) measure.head.append(buffer, std::min<std::size_t>(n, 200));
    if (hash) hash_bytes(measure.output_hash, buffer, static_cast<std::size_t>(n));
    measure.output_bytes += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  struct rusage usage;
  wait4(child, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  measure.wall_ms = std::chrono::duration<double, std::milli>(end - begin).count();
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  measure.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  measure.peak_kilobytes = usage.ru_maxrss;
  if (WIFEXITED(status)) measure.exit_status = WEXITSTATUS(status);
  return measure;
}

// The status line of a failed request, if the output starts with one.
std::optional<std::string> failure(const Measure& measure) {
  if (!measure.head.starts_with("Status: ")) return std::nullopt;
  return measure.head.substr(8, measure.head.find_first_of("\r\n") - 8);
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

struct Program {
  std::string label;
  std::vector<std::string> command;
  bool is_cgi = true;
};

struct Series {
  std::vector<Measure> runs;

  double best_wall() const {
    double best = runs.front().wall_ms;
    for (const Measure& m : runs) best = std::min(best, m.wall_ms);
    return best;
  }
  double median_wall() const {
    std::vector<double> walls;
    for (const Measure& m : runs) walls.push_back(m.wall_ms);
    std::sort(walls.begin(), walls.end());
    return walls[walls.size() / 2];
  }
  double best_cpu() const {
    double best = runs.front().cpu_ms;
    for (const Measure& m : runs) best = std::min(best, m.cpu_ms);
    return best;
  }
  long peak() const {
    long peak = 0;
    for (const Measure& m : runs) peak = std::max(peak, m.peak_kilobytes);
    return peak;
  }
};

// Times one page for every program, alternating; false when the programs
// disagree on its bytes.
bool compare_page(int runs, const std::string& directory, const std::string& query, std::vector<Program>& programs,
                  const std::vector<std::string>& zone) {
  std::vector<Series> series(programs.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      std::vector<std::string> environment = zone;
      if (programs[p].is_cgi) {
        environment.push_back("QUERY_STRING=" + query);
        environment.push_back("REQUEST_METHOD=GET");
      }
      series[p].runs.push_back(run_once(directory, programs[p].command, environment, programs[p].is_cgi));
    }
  }
  std::printf("%s\n", query.c_str());
  // The others are compared with the first program that has the page.
  auto lacks_page = [&](std::size_t p) {
    return programs[p].is_cgi && failure(series[p].runs.front()) == "404 Not Found";
  };
  std::size_t reference = 1;
  while (reference + 1 < programs.size() && lacks_page(reference)) ++reference;
  bool same = true;
  const double floor_ms = series[0].best_wall();
  for (std::size_t p = 0; p < programs.size(); ++p) {
    const Measure& first = series[p].runs.front();
    const bool lacking = p != reference && lacks_page(p) && !lacks_page(reference);
    std::string note;
    if (lacking) note = "  (no such page in this program)";
    else if (std::optional<std::string> status = failure(first)) note = "  failed: " + *status;
    else if (first.exit_status != 0) note = "  (exit status " + std::to_string(first.exit_status) + ")";
    for (const Measure& m : series[p].runs) {
      if (programs[p].is_cgi && !lacking && m.output_hash != series[reference].runs.front().output_hash) same = false;
    }
    std::printf("  %-10s %8.1f ms %8.1f ms %8.1f ms %8.1f MB %9.1f KB", programs[p].label.c_str(),
                series[p].best_wall(), series[p].median_wall(), series[p].best_cpu(), series[p].peak() / 1024.0,
                first.output_bytes / 1024.0);
    if (p == 0 || lacking) std::printf("%21s", "");
    else std::printf("  %5.2f x %-7s %5.1f x cat", series[p].best_wall() / series[reference].best_wall(),
                     programs[reference].label.c_str(), series[p].best_wall() / floor_ms);
    std::printf("%s\n", note.c_str());
  }
  if (!same) std::printf("  the programs wrote DIFFERENT bytes\n");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: cgi_bench RUNS DIRECTORY PLAYER ZONE|- LABEL=PROGRAM...\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::string directory = argv[2], player = argv[3];
  std::vector<std::string> zone;
  if (std::strcmp(argv[4], "-") != 0) zone.push_back(std::string("TZ=") + argv[4]);
  std::vector<Program> programs = {{"cat", {"/bin/cat", "Games.csv", "Rounds.csv"}, false}};
  for (int i = 5; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "cgi_bench: %s is not LABEL=PROGRAM\n", argv[i]);
      return 2;
    }
    programs.push_back({argument.substr(0, equals), {argument.substr(equals + 1)}});
  }
  std::printf("best of %d runs, alternating  best wall   median    best CPU  peak RSS     output\n", runs);
  const std::string queries[] = {
      "page=statistics",
      "page=statistics&scope=month&index=0",
      "page=history&size=10&index=0",
      "page=chart&player=" + percent_encoded(player),
      "page=player&player=" + percent_encoded(player),
      "page=live",
      "page=launcher",  // reads no data: the cost of the program itself
  };
  bool same = true;
  for (const std::string& query : queries) same = compare_page(runs, directory, query, programs, zone) && same;
  return same ? 0 : 1;
}

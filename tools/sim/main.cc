// oche-sim: simulated darts games for Oche.
//
//   oche-sim batch --games N --seed S --out DIR [--start YYYY-MM-DD] [--end YYYY-MM-DD]
//       writes a history of N games, the same for the same options and zone;
//   oche-sim live [-cp PORT] [-do] [-s SCORE] -p NAME [-p NAME]...
//       plays one game in the working directory, a round about every second
//       (OCHE_SIM_ROUND_MS sets the milliseconds, 0 is full speed;
//       OCHE_SIM_SEED makes the darts the same every time).
//
// Installed as "Vantor.exe", the launcher's darts application, it takes the
// live arguments directly. Exit status: 0 done, 1 could not play or record,
// 2 bad arguments.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "batch.h"
#include "live.h"
#include "record_files.h"
#include "text/decimal.h"

namespace {

using namespace oche;
using namespace oche::sim;

constexpr const char* kBatchUsage =
    "usage: oche-sim batch --games N --seed S --out DIR [--start YYYY-MM-DD] [--end YYYY-MM-DD]\n";
constexpr const char* kLiveOptions = "[-cp PORT] [-do] [-s SCORE] -p NAME [-p NAME]...\n";

int usage_error(const std::string& program, const std::string& error, const std::string& usage) {
  std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), usage.c_str());
  return 2;
}

int live_main(const std::string& program, const std::string& usage, std::span<char* const> arguments) {
  std::string error;
  std::optional<LiveOptions> options = parse_live_options(arguments, error);
  if (!options) return usage_error(program, error, usage);
  std::optional<int> pace = 1000;
  if (const char* text = std::getenv("OCHE_SIM_ROUND_MS")) pace = parse_decimal(text, 6);
  if (!pace || *pace < 0) return usage_error(program, "OCHE_SIM_ROUND_MS must be milliseconds", usage);
  std::uint64_t seed = static_cast<std::uint64_t>(std::time(nullptr)) * 1000003u + static_cast<std::uint64_t>(getpid());
  if (const char* text = std::getenv("OCHE_SIM_SEED")) {
    std::optional<int> fixed = parse_decimal(text, 9);
    if (!fixed) return usage_error(program, "OCHE_SIM_SEED must be a number", usage);
    seed = static_cast<std::uint64_t>(*fixed);
  }
  if (options->port) {
    std::fprintf(stderr, "%s: reading darts from a board (-cp %s) is not supported yet; leave the port blank "
                 "to play a simulated game\n", program.c_str(), options->port->c_str());
    return 1;
  }
  try {
    run_live(*options, std::chrono::milliseconds(*pace), seed);
  } catch (const RecordError& fault) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), fault.what());
    return 1;
  }
  return 0;
}

int batch_main(std::span<char* const> arguments) {
  std::string error;
  std::optional<BatchOptions> options = parse_batch_options(arguments, error);
  if (!options) return usage_error("oche-sim", error, kBatchUsage);
  try {
    BatchSummary summary = run_batch(*options);
    std::printf("%d games, %lld rounds, from %s to %s\n", summary.games, summary.rounds, summary.first_time.c_str(),
                summary.last_time.c_str());
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "oche-sim: %s\n", fault.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::span<char* const> arguments(argv, static_cast<std::size_t>(argc));
  std::string_view program = argc > 0 ? argv[0] : "oche-sim";
  program = program.substr(program.find_last_of('/') + 1);
  // The launcher starts the application with the program name "Vantor".
  if (program == "Vantor" || program == "Vantor.exe") {
    std::string name(program);
    return live_main(name, "usage: " + name + " " + kLiveOptions, arguments.subspan(1));
  }
  std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "batch") return batch_main(arguments.subspan(2));
  if (mode == "live") {
    return live_main("oche-sim", std::string("usage: oche-sim live ") + kLiveOptions, arguments.subspan(2));
  }
  return usage_error("oche-sim", "batch or live?", std::string(kBatchUsage) + "       oche-sim live " + kLiveOptions);
}

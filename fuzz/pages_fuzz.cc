// Loading and the three data pages: any pair of files gives either a whole
// page or one error page, never a crash, a hang or a page that claims success
// after a fault. The input holds the games file, a zero byte, the rounds
// file, a zero byte and the query.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/memory_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t games_end = input.find('\0');
  if (games_end == std::string_view::npos) return 0;
  const std::size_t rounds_end = input.find('\0', games_end + 1);
  if (rounds_end == std::string_view::npos) return 0;
  static const char* const kPages[] = {"page=history&size=1&index=0", "page=statistics&scope=month&index=0",
                                       "page=chart&player=Ann"};
  std::string query(input.substr(rounds_end + 1));
  for (const char* page : kPages) {
    oche::testing::MemoryEnv env;
    env.files["Games.csv"] = std::string(input.substr(0, games_end));
    env.files["Rounds.csv"] = std::string(input.substr(games_end + 1, rounds_end - games_end - 1));
    env.variables["QUERY_STRING"] = query.empty() ? page : query;
    const oche::testing::Captured result = oche::testing::run_request_in_memory(env);
    const bool page_written = result.output.starts_with("Content-Type: text/html\n\n<!DOCTYPE html>");
    const bool error_written = result.output.starts_with("Status: ");
    if (result.exit_status == 0 ? !page_written || !result.output.ends_with("</html>\n") : !error_written) std::abort();
  }
  return 0;
}

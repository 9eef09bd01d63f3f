// Times load_game_store alone on the files of the working directory: the best
// and the median of several loads in this process, the best CPU time, each with a fresh
// Calendar as a request would have, the store's size, and the process's
// peak memory (one store at a time is alive).
//
//   load_bench [RUNS]    (default 5)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/env.h"
#include "records/game_store.h"

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs < 1) runs = 1;
  std::vector<double> milliseconds, cpu_milliseconds;
  std::size_t games = 0, rounds = 0;
  bool in_two_parts = false;
  // The process's CPU time (user and system) so far, in milliseconds: a
  // figure that other work on the machine disturbs less than the wall time.
  auto cpu_time = [] {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
  };
  for (int run = 0; run < runs; ++run) {
    const double cpu_begin = cpu_time();
    auto begin = std::chrono::steady_clock::now();
    oche::Calendar calendar(oche::process_env());
    oche::LoadOptions options;
    options.read_in_two_parts = &in_two_parts;
    oche::LoadResult result = oche::load_game_store(oche::process_env(), calendar, nullptr, options);
    if (!result) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(result.fault().message.size()), result.fault().message.data());
      return 1;
    }
    oche::GameStore store = result.take_store();
    auto end = std::chrono::steady_clock::now();
    milliseconds.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    cpu_milliseconds.push_back(cpu_time() - cpu_begin);
    games = store.games.size();
    rounds = 0;
    for (const oche::Game& game : store.games)
      for (const oche::Player& player : game.players) rounds += player.rounds.size();
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::sort(cpu_milliseconds.begin(), cpu_milliseconds.end());
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("load_game_store: %zu games, %zu rounds%s: best %.1f ms, median %.1f ms of %d (CPU best %.1f ms);"
              " peak RSS %.1f MB\n",
              games, rounds, in_two_parts ? " in two parts" : "", milliseconds.front(),
              milliseconds[milliseconds.size() / 2], runs, cpu_milliseconds.front(), usage.ru_maxrss / 1024.0);
  return 0;
}

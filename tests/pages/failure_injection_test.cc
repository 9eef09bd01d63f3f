// Every call that a data page makes of its surroundings, failed in turn
// through the memory Env: the request ends with status 1 and the error in
// the form that still fits what was sent.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/failure_text.h"
#include "support/memory_env.h"
#include "records/zone.h"

namespace oche {
namespace {

using testing::MemoryEnv;
using testing::MemoryFile;
using Call = MemoryEnv::Call;

std::string sample(const char* name) {
  std::ifstream file(std::string(OCHE_SOURCE_DIR) + "/tests/data/sample-berlin/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(FailureInjection, EachFailedCallEndsTheRequestWithItsError) {
  testing::ScopedZone zone("Europe/Berlin");
  const std::string games = sample("Games.csv"), rounds = sample("Rounds.csv");
  struct Case {
    const char* name;
    Call call;  // the call made to fail, kCount for a file's own fault
    int nth;
    MemoryFile::Faults games_faults;
    MemoryFile::Faults rounds_faults;
    const char* failure;
    bool page_started;  // part of the page went out before the failure
  };
  const Case cases[] = {
      {"open of the rounds file", Call::kOpen, 1, {}, {}, "500 Failed to open file", false},
      {"open of the games file", Call::kOpen, 2, {}, {}, "500 Failed to open file", false},
      {"lock", Call::kCount, 0, MemoryFile::Faults::lock_fails(), {}, "500 Failed to lock file", false},
      {"read", Call::kCount, 0, {}, MemoryFile::Faults::read_fails_at(5000), "500 Failed to read character from file",
       false},
      {"close", Call::kCount, 0, MemoryFile::Faults::close_fails(), {}, "500 Failed to close file", false},
      // The message is that of the write that found the buffer full.
      {"first send", Call::kWrite, 1, {}, {}, "500 Failed to print formatted data to response", false},
      {"send in the middle", Call::kWrite, 2, {}, {}, "500 Failed to print formatted data to response", true},
  };
  for (const Case& c : cases) {
    MemoryEnv env;
    env.add_file("Games.csv", games, c.games_faults);
    env.add_file("Rounds.csv", rounds, c.rounds_faults);
    env.variables["QUERY_STRING"] = "page=history&size=300&index=0";  // a page of several buffers
    if (c.call != Call::kCount) env.fail(c.call, c.nth);
    const testing::Captured result = testing::run_request_in_memory(env);
    EXPECT_EQ(result.exit_status, 1) << c.name;
    EXPECT_EQ(testing::failure_text(result.output), c.failure) << c.name;
    EXPECT_EQ(result.output.starts_with("Content-Type: text/html\n\n<!DOCTYPE html>"), c.page_started) << c.name;
  }
}

}  // namespace
}  // namespace oche

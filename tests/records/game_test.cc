// The rules for a game's settings that the games file, the launcher form and
// the simulator share: the initial score's range and the list of players; and
// the round record's packed time.
#include "records/game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace oche {
namespace {

TEST(InitialScore, RunsFromOneOrTwoTo999) {
  struct Case {
    int score;
    bool double_out;
    bool valid;
  };
  const Case cases[] = {
      {1, false, true},   {1, true, false},    {2, true, true},    {999, false, true}, {999, true, true},
      {1000, false, false}, {0, false, false}, {-5, false, false}, {501, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_initial_score(c.score, c.double_out), c.valid) << c.score << (c.double_out ? " DO" : " SO");
  }
}

// The time is kept in two halves: every 64-bit time, before 1970, past 2038
// and past 2106 among them, must come back whole, and the darts stay apart.
TEST(Round, KeepsEveryTimeWhole) {
  const std::int64_t times[] = {0, 1, -1, 1'700'000'000, std::int64_t{1} << 31, std::int64_t{1} << 32,
                                (std::int64_t{1} << 32) + 7, -86'400LL * 365 * 100, 253'402'300'799,
                                std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
  for (std::int64_t time : times) {
    Round round;
    round.add_section(*find_section("T20"));
    round.set_time(time);
    round.add_section(*find_section("D1"));
    EXPECT_EQ(round.time(), time);
    EXPECT_EQ(round.section_count, 2) << time;
    EXPECT_EQ(round.section(0).name, "T20") << time;
    EXPECT_EQ(round.section(1).name, "D1") << time;
  }
}

// Each name's verdict: "+" accepted, "invalid", "twice N" (a repeat of the
// accepted name at N), "full".
std::string verdicts(const std::vector<std::string>& names, std::string* kept = nullptr) {
  PlayerListCheck check;
  std::string text;
  for (const std::string& name : names) {
    switch (check.add(name)) {
      case PlayerListCheck::Verdict::kAccepted: text += "+ "; break;
      case PlayerListCheck::Verdict::kInvalid: text += "invalid "; break;
      case PlayerListCheck::Verdict::kDuplicate: text += "twice " + std::to_string(check.duplicate_of()) + " "; break;
      case PlayerListCheck::Verdict::kTooMany: text += "full "; break;
    }
  }
  if (kept != nullptr) {
    for (std::string_view name : check.names()) *kept += std::string(name) + "|";
  }
  return text;
}

TEST(PlayerListCheck, AcceptsValidDistinctNamesInTurnOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    const char* verdicts;
  };
  const Case cases[] = {
      {"two players", {"Ann", "Bob"}, "+ + "},
      {"letter case differs", {"Anna", "anna"}, "+ + "},
      {"a repeat names the earlier one", {"Ann", "Bob", "Cy", "Bob", "Ann"}, "+ + + twice 1 twice 0 "},
      {"inner spaces, commas, quotes", {"Smith, J", "\"Q\" Lee", "A  B"}, "+ + + "},
      {"20 characters, then 21", {std::string(20, 'x'), std::string(21, 'y')}, "+ invalid "},
      {"spaces at the ends", {" Ann", "Ann ", " "}, "invalid invalid invalid "},
      {"a tab, a byte beyond ASCII, nothing", {"A\tB", "Zo\xc3\xab", ""}, "invalid invalid invalid "},
      {"an invalid name is no earlier player", {"Ann ", "Ann ", "Ann"}, "invalid invalid + "},
      {"nine players at most", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "1"},
       "+ + + + + + + + + full twice 0 "},
  };
  for (const Case& c : cases) EXPECT_EQ(verdicts(c.names), c.verdicts) << c.name;

  std::string kept;
  verdicts({"Ann", "Ann", " Bob", "Cy"}, &kept);
  EXPECT_EQ(kept, "Ann|Cy|");
}

}  // namespace
}  // namespace oche

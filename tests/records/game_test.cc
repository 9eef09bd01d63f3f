// The rules for a game's settings that the games file, the launcher form and
// the simulator share: the initial score's range and the list of players.
#include "records/game.h"

#include <gtest/gtest.h>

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

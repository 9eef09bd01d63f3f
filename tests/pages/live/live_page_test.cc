// The live page in-process: the scoreboard of a game as it stands, the
// validator, and the 304 that answers a poll without touching the data.
#include "pages/live/live_page.h"

#include <gtest/gtest.h>

#include "pages/live/entity_tag.h"
#include "support/game_list.h"
#include "support/memory_env.h"

namespace oche {
namespace {

using testing::GameList;
using testing::MemoryEnv;

// Every game time and every `now` passed below is an offset in seconds from this start, so the
// window checks read as plain sums.
constexpr std::int64_t kStart = 1704564000;

// 101 double out. Ann scores 61, Bob 20, Cy 5; Ann finishes 40 with her
// first dart; Bob busts by leaving 1 on his second dart. Cy is to throw.
GameList three_players() {
  // Each "+N" opens a round N seconds after the start. Play runs Ann +10, Bob +20, Cy +30, Ann
  // +40, Bob +50, so the last round is Bob's at +50 and Cy comes next.
  GameList list;
  list.add(kStart, 101, true,
           {{"Ann", {"+10 T20 S1", "+40 D20"}}, {"Bob", {"+20 S20", "+50 T20 S20"}}, {"Cy", {"+30 S5"}}});
  return list;
}

TEST(BuildScoreboard, ReplaysTheGameUpToItsLastRound) {
  const GameList list = three_players();
  const Scoreboard board = build_scoreboard(list.games()[0], 7, kStart + 50);
  EXPECT_EQ(board.number, 7);
  ASSERT_EQ(board.player_count, 3);
  struct Expected {
    const char* name;
    int remaining;
    int place;
    std::uint64_t points;
    std::uint64_t darts;
    bool last_bust;
  };
  // Ann's finishing round counts its one dart: 3 x 101 / 4.
  const Expected expected[] = {
      {"Ann", 0, 0, 101, 4, false},
      {"Bob", 81, -1, 20, 6, true},
      {"Cy", 96, -1, 5, 3, false},
  };
  for (int position = 0; position < 3; ++position) {
    const LivePlayer& player = board.players[position];
    const Expected& want = expected[position];
    EXPECT_EQ(player.name, want.name);
    EXPECT_EQ(player.remaining, want.remaining) << want.name;
    EXPECT_EQ(player.place, want.place) << want.name;
    EXPECT_EQ(player.totals.points, want.points) << want.name;
    EXPECT_EQ(player.totals.darts, want.darts) << want.name;
    EXPECT_EQ(player.last_round_bust, want.last_bust) << want.name;
    // The board holds the address of each player's own last round in the list, so the GameList
    // must outlive the board.
    EXPECT_EQ(player.last_round, &list.games()[0].players[position].rounds.back()) << want.name;
  }
  // turn and last_player are positions in the game's player order: Cy (2) throws next after Bob
  // (1).
  EXPECT_EQ(board.turn, 2);
  EXPECT_EQ(board.last_player, 1);
  EXPECT_EQ(board.last_time, kStart + 50);
  ASSERT_TRUE(board.finish);
  // Cy, the player to throw, is on 96 with double out: T20 (60) plus D18 (36).
  EXPECT_EQ(checkout_text(*board.finish), "T20 D18");
}

TEST(BuildScoreboard, RecordsWhileAPlayerPlaysAndTheLastRoundIsRecent) {
  const GameList list = three_players();
  const Game& game = list.games()[0];
  // Recording needs an unfinished game and a last round less than kRecordingWindow seconds before
  // now; reaching the bound itself already counts as stopped.
  EXPECT_TRUE(build_scoreboard(game, 1, kStart + 50).recording);
  EXPECT_TRUE(build_scoreboard(game, 1, kStart + 50 + kRecordingWindow - 1).recording);
  EXPECT_FALSE(build_scoreboard(game, 1, kStart + 50 + kRecordingWindow).recording);

  GameList over;
  // 40 double out: Ann finishes at +10 with D20, Bob leaves 20 at +20 and takes it at +30 with
  // D10, so nobody is left to throw.
  over.add(kStart, 40, true, {{"Ann", {"+10 D20"}}, {"Bob", {"+20 S20", "+30 D10"}}});
  const Scoreboard finished = build_scoreboard(over.games()[0], 1, kStart + 30);
  EXPECT_TRUE(finished.complete());
  // The last round is no older than `now`, yet the complete game is not recording and has no
  // finish to suggest.
  EXPECT_FALSE(finished.recording);
  EXPECT_FALSE(finished.finish);
  EXPECT_EQ(finished.players[1].place, 1);
}

TEST(BuildScoreboard, SuggestsAFinishOnlyWhereOneRoundCanFinish) {
  struct Case {
    int initial_score;
    bool double_out;
    const char* rounds;  // Ann's, alone in the game
    const char* finish;  // "" for none
  };
  // A bust restores the round's starting score and a round with no dart leaves it unchanged; with
  // a double last, 170 still has a finish while 169 has none.
  const Case cases[] = {
      {501, true, "+1 T20 T20 T20", ""},              // 321 left
      {301, true, "+1 T20 T20 S11", "T20 T20 Bull"},  // 170 left
      {301, true, "+1 T20 T20 S12", ""},              // 169 left
      {101, false, "+1 S1", "T20 D20"},               // 100 left
      {60, false, "+1", "T20"},                       // a round without a dart
      {50, true, "+1 S20 S20 S9", "Bull"},            // a bust leaves 50
  };
  for (const Case& c : cases) {
    GameList list;
    list.add(kStart, c.initial_score, c.double_out, {{"Ann", {c.rounds}}});
    const Scoreboard board = build_scoreboard(list.games()[0], 1, kStart);
    EXPECT_EQ(board.finish ? checkout_text(*board.finish) : "", c.finish) << c.rounds;
  }
}

// The stamps of both data files; each test changes one field.
MemoryEnv stamped_env() {
  MemoryEnv env;
  // These stamps alone make the tag. The rounds file was written half a second into second
  // 1700000000, which the window test below relies on.
  env.stamps["Games.csv"] = {1, 100, 500, 1700000000'000000000};
  env.stamps["Rounds.csv"] = {1, 101, 9000, 1700000000'500000000};
  // Ten windows after the writes, the rounds file counts as quiet, so the tag ends in .0.
  env.now = 1700000000 + 10 * kRecordingWindow;
  return env;
}

TEST(LiveEntityTag, ChangesWithEveryPartOfEitherStamp) {
  MemoryEnv env = stamped_env();
  const std::optional<std::string> tag = live_entity_tag(env, env.now);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->size(), 20u) << *tag;
  EXPECT_EQ(tag->front(), '"');
  EXPECT_EQ(tag->substr(tag->size() - 3), ".0\"");
  EXPECT_EQ(live_entity_tag(env, env.now), tag);

  using Change = void (*)(FileStamp&);
  const Change changes[] = {
      [](FileStamp& stamp) { ++stamp.device; },
      [](FileStamp& stamp) { ++stamp.inode; },
      [](FileStamp& stamp) { ++stamp.size; },
      [](FileStamp& stamp) { ++stamp.modified_ns; },
  };
  // All four fields of both files feed the tag: eight single changes, and each gives a different
  // tag.
  for (const char* name : {"Games.csv", "Rounds.csv"}) {
    for (Change change : changes) {
      MemoryEnv changed = stamped_env();
      change(changed.stamps[name]);
      EXPECT_NE(live_entity_tag(changed, changed.now), tag) << name;
    }
  }
  // A missing file, or a failing stamp call, leaves no tag at all, so no If-None-Match value can
  // match it.
  MemoryEnv missing = stamped_env();
  missing.stamps.erase("Rounds.csv");
  EXPECT_FALSE(live_entity_tag(missing, missing.now));
  MemoryEnv failing = stamped_env();
  failing.fail(MemoryEnv::Call::kStamp, 1);
  EXPECT_FALSE(live_entity_tag(failing, failing.now));
}

TEST(LiveEntityTag, MarksARoundsFileWrittenWithinTheRecordingWindow) {
  MemoryEnv env = stamped_env();
  const std::int64_t written = 1700000000;  // the rounds file's second
  // One second before the window ends the rounds file is still recent (.1); at the bound it is
  // quiet (.0). Only that suffix depends on now.
  const std::optional<std::string> recent = live_entity_tag(env, written + kRecordingWindow - 1);
  const std::optional<std::string> quiet = live_entity_tag(env, written + kRecordingWindow);
  ASSERT_TRUE(recent && quiet);
  EXPECT_EQ(recent->substr(recent->size() - 3), ".1\"");
  EXPECT_EQ(quiet->substr(quiet->size() - 3), ".0\"");
  EXPECT_EQ(recent->substr(0, recent->size() - 3), quiet->substr(0, quiet->size() - 3));
}

TEST(NoneMatchHolds, ComparesTagsWeakly) {
  struct Case {
    const char* header;
    bool holds;
  };
  // A W/ prefix is ignored, a list matches if any member does, spaces around commas are allowed
  // and * matches. A tag must be fully quoted. Because .0 differs from .1, a tag taken while
  // recording stops matching once the file goes quiet.
  const Case cases[] = {
      {"\"abc.1\"", true},
      {"W/\"abc.1\"", true},
      {"\"x\", \"abc.1\"", true},
      {"\"x\",W/\"abc.1\" ", true},
      {"*", true},
      {"\"abc.0\"", false},
      {"abc.1", false},
      {"\"abc.1", false},
      {"", false},
      {" , ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(none_match_holds(c.header, "\"abc.1\""), c.holds) << c.header;
}

// The client sends an unrelated tag and the current one. Stamps alone settle the answer, so no
// data file is opened, and the 304 carries the current tag.
TEST(LivePage, AnswersAPollThatStillHoldsWithoutReadingTheFiles) {
  MemoryEnv env = stamped_env();
  const std::string tag = *live_entity_tag(env, env.now);
  env.variables["QUERY_STRING"] = "page=live";
  env.variables["HTTP_IF_NONE_MATCH"] = "\"other\", " + tag;
  const testing::Captured result = testing::run_request_in_memory(env);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, "Status: 304 Not Modified\nETag: " + tag + "\n\n");
  EXPECT_TRUE(env.opened.empty());
  EXPECT_EQ(env.calls(MemoryEnv::Call::kOpen), 0);
}

}  // namespace
}  // namespace oche

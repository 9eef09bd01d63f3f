/*
 * Tests the sections table, score_round's bust and finish rules, and GameReplay's turn order, each
 * against hand-worked cases. The table cases fix the index layout: singles 0 to 19, doubles 20 to
 * 39, triples 40 to 59, then S25 at 60 and D25 at 61.
 */
#include "records/sections.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "records/game.h"

namespace oche {
namespace {

TEST(Sections, FindsExactlyTheSixtyTwoNames) {
  for (const Section& section : sections) {
    // Looking up each entry by its own name must give that very entry back, so no two names
    // collide.
    ASSERT_EQ(find_section(section.name), &section) << section.name;
    EXPECT_EQ(section.score, section.number * section.multiplier) << section.name;
  }
  struct Case {
    const char* name;
    int index, score, number, multiplier;
  };
  for (const Case& c : {Case{"S1", 0, 1, 1, 1}, Case{"S20", 19, 20, 20, 1}, Case{"D20", 39, 40, 20, 2},
                        Case{"T20", 59, 60, 20, 3}, Case{"S25", 60, 25, 25, 1}, Case{"D25", 61, 50, 25, 2}}) {
    const Section* section = find_section(c.name);
    ASSERT_NE(section, nullptr) << c.name;
    EXPECT_EQ(section->index, c.index);
    EXPECT_EQ(section->score, c.score);
    EXPECT_EQ(section->number, c.number);
    EXPECT_EQ(section->multiplier, c.multiplier);
  }
  // There is no triple bull, no zero or leading zero, and matching is case- and space-exact.
  for (const char* name : {"T25", "S0", "S21", "s20", "", "S", " S1", "S1 ", "S01", "D05", "X1", "S2a", "S250"}) {
    EXPECT_EQ(find_section(name), nullptr) << "\"" << name << "\"";
  }
}

Round round_of(std::initializer_list<const char*> names) {
  Round round;
  // The names must exist, since the lookup result is dereferenced.
  for (const char* name : names) round.add_section(*find_section(name));
  return round;
}

TEST(ScoreRound, BustsAndFinishesByTheOutMode) {
  struct Case {
    int before;
    bool double_out;
    std::initializer_list<const char*> darts;
    bool bust;
    int bust_dart;
    int after;
  };
  // A bust leaves `after` at `before`. The last case replays 301 minus three times 60, giving 121.
  // A round with no darts changes nothing.
  const Case cases[] = {
      {40, true, {"D20"}, false, -1, 0},
      {40, true, {"S20", "S20"}, true, 1, 40},
      {3, true, {"S2"}, true, 0, 3},
      {50, true, {"D25"}, false, -1, 0},
      {50, true, {"D25", "S1"}, true, 1, 50},
      {25, true, {"S25"}, true, 0, 25},
      {60, true, {"T20"}, true, 0, 60},
      {3, false, {"S1", "S2"}, false, -1, 0},
      {3, false, {"S2", "S2"}, true, 1, 3},
      {60, false, {"T20"}, false, -1, 0},
      {301, false, {}, false, -1, 301},
      {301, true, {"T20", "T20", "T20"}, false, -1, 121},
  };
  for (const Case& c : cases) {
    ScoredRound scored = score_round(round_of(c.darts), c.before, c.double_out);
    EXPECT_EQ(scored.bust, c.bust) << c.before;
    EXPECT_EQ(scored.bust_dart, c.bust_dart) << c.before;
    EXPECT_EQ(scored.after, c.after) << c.before;
  }
}

TEST(GameReplay, PassesTheTurnOverFinishedPlayers) {
  Round miss;
  Round finish = round_of({"S1"});

  GameReplay alone(1, 1, false);
  EXPECT_EQ(alone.turn(), 0);
  EXPECT_EQ(alone.play(miss).place, -1);
  EXPECT_EQ(alone.turn(), 0);
  EXPECT_EQ(alone.play(finish).place, 0);
  EXPECT_TRUE(alone.complete());

  GameReplay three(3, 1, false);
  // Once the second player has finished, the turn alternates between players 2 and 0 and skips
  // player 1.
  three.play(miss);                        // first
  EXPECT_EQ(three.play(finish).place, 0);  // second finishes 1st
  std::vector<int> turns;
  for (int i = 0; i < 4; ++i) {
    turns.push_back(three.turn());
    three.play(miss);
  }
  EXPECT_EQ(turns, (std::vector<int>{2, 0, 2, 0}));
  EXPECT_EQ(three.turn(), 2);
  EXPECT_EQ(three.play(finish).place, 1);
  EXPECT_EQ(three.turn(), 0);  // only the first is left and takes every turn
  three.play(miss);
  EXPECT_EQ(three.turn(), 0);
  EXPECT_EQ(three.play(finish).place, 2);
  EXPECT_TRUE(three.complete());
  // After completion, turn() equals the player count.
  EXPECT_EQ(three.turn(), 3);
}

}  // namespace
}  // namespace oche

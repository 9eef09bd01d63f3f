// The simulator's parts: where darts land, what players aim at, how a round
// ends, and the bytes of the rows it writes.
#include <gtest/gtest.h>

#include "board.h"
#include "match.h"
#include "rows.h"
#include "thrower.h"

namespace oche::sim {
namespace {

// Every section's aim point must map back to that same section, so aim_point and section_at have
// to agree on the board's geometry.
TEST(Board, TheMiddleOfEveryFieldScoresThatField) {
  for (const Section& section : sections) {
    const Section* hit = section_at(aim_point(section));
    ASSERT_NE(hit, nullptr) << section.name;
    EXPECT_EQ(hit->name, section.name);
  }
}

TEST(Board, FieldsLieWhereTheBoardHasThem) {
  struct Case {
    Point point;
    const char* name;  // nullptr: off the board
  };
  const Case cases[] = {
      {{0, 103}, "T20"},   {{0, -103}, "T3"},  {{103, 0}, "T6"},  {{-103, 0}, "T11"},
      {{0, 60}, "S20"},    {{0, 165}, "D20"},  {{0, 171}, nullptr}, {{200, 200}, nullptr},
      {{0, 6}, "D25"},     {{0, 10}, "S25"},   {{0, 16}, "S20"},
      // Either side of the wire between 20 (top) and 1 (clockwise next to it).
      {{25, 100}, "T1"},    {{-25, 100}, "T5"},
  };
  // Cases with a null name expect a miss, so section_at must return nullptr for points outside
  // every field.
  for (const Case& c : cases) {
    const Section* hit = section_at(c.point);
    // A miss and a null name both become "miss", so the comparison stays between strings and never
    // dereferences a null section.
    EXPECT_EQ(hit ? hit->name : "miss", c.name ? c.name : "miss") << c.point.x << "," << c.point.y;
  }
}

TEST(ChooseTarget, AimsAtTheTrebleOrTheCheckoutAPlayerWould) {
  struct Case {
    int remaining, darts;
    bool double_out;
    const char* target;
  };
  const Case cases[] = {
      {501, 3, true, "T20"}, {170, 3, true, "T20"},  {169, 3, true, "T20"},  // no three-dart finish
      {100, 3, true, "T20"}, {100, 1, true, "T20"},  // sets up 40 for the next round
      {40, 1, true, "D20"},  {32, 3, true, "D16"},   {50, 1, true, "D25"},  {2, 1, true, "D1"},
      {3, 3, true, "S1"},    {41, 2, true, "S9"},    // leaves 32
      {20, 1, false, "S20"}, {57, 1, false, "T19"},  {1, 1, false, "S1"},   {25, 1, false, "S25"},
      {501, 3, false, "T20"},
  };
  // A double-out finish must end on a double. With single out, the target may be any field that
  // leaves nothing, as with 57 from T19 or 25 from S25.
  for (const Case& c : cases) {
    EXPECT_EQ(choose_target(c.remaining, c.darts, c.double_out).name, c.target)
        << c.remaining << " with " << c.darts << (c.double_out ? " darts, double out" : " darts, single out");
  }
}

TEST(ThrowRound, StopsOnlyAtABustOrAFinish) {
  Random random(7);
  // Even iterations play double out and start from 2, odd ones single out from 1. Every third
  // iteration caps the start at 60, so many rounds begin within reach of a finish.
  for (int i = 0; i < 20000; ++i) {
    const bool double_out = i % 2 == 0;
    const int before = random.between(double_out ? 2 : 1, i % 3 == 0 ? 60 : 501);
    const double spread = random.between(5, 60);
    ThrownRound thrown = throw_round(random, spread, before, double_out);
    ScoredRound scored = score_round(thrown.round, before, double_out);
    // throw_round may count more darts thrown than sections recorded, but never fewer, and never
    // more than three.
    ASSERT_GE(thrown.darts, thrown.round.section_count);
    ASSERT_LE(thrown.darts, 3);
    if (scored.bust) {
      // The bust must fall on the last recorded section, so no dart is recorded after it.
      ASSERT_EQ(scored.bust_dart, thrown.round.section_count - 1) << "a dart after the bust";
    } else if (scored.after != 0) {
      // A round that neither busts nor finishes must use all three darts.
      ASSERT_EQ(thrown.darts, 3) << "stopped early from " << before;
    }
  }
}

// A played round as the rows see it.
PlayedRound played(int index, std::initializer_list<const char*> darts, int before, int after, int place = -1,
                   bool bust = false) {
  PlayedRound round;
  round.index = index;
  round.before = before;
  for (const char* name : darts) round.round.add_section(*find_section(name));
  // The score is the bust flag, then the last dart's index as the bust dart when busting (-1
  // otherwise), then the score after.
  round.outcome.score = {bust, bust ? static_cast<int>(darts.size()) - 1 : -1, after};
  // Place is zero-based: -1 means no place, and 1 is written as "2nd".
  round.outcome.place = place;
  return round;
}

TEST(Rows, WriteTheFilesFormats) {
  const MatchPlayer players[] = {{"Ann Lee"}, {"Smith, John"}, {"Joe \"J\""}, {"<b>&amp;"}};
  MatchSettings settings;
  settings.initial_score = 301;
  settings.double_out = true;
  settings.players = players;
  // Names with a comma or quote are quoted, with quotes doubled. Other characters, HTML ones
  // included, pass as written. Missing players leave empty fields, so both game rows end with the
  // same number of player columns.
  EXPECT_EQ(game_row("Sun Jan 05 14:03:22 2020", settings),
            "Sun Jan 05 14:03:22 2020,301,Double Out,Ann Lee,\"Smith, John\",\"Joe \"\"J\"\"\",<b>&amp;,,,,,\n");
  settings.double_out = false;
  settings.initial_score = 1;
  settings.players = std::span(players, 1);
  // The timestamp goes into the row verbatim, " DST" suffix included.
  EXPECT_EQ(game_row("Sun Jul 05 14:03:22 2020 DST", settings),
            "Sun Jul 05 14:03:22 2020 DST,1,Single Out,Ann Lee,,,,,,,,\n");

  const std::string t = "Sun Jan 05 14:03:22 2020";
  EXPECT_EQ(round_row(t, "Ann Lee", played(0, {"T20", "T20", "T20"}, 301, 121)),
            t + ",0,Ann Lee,T20,T20,T20,180,301,121\n");
  // A round with no darts writes three empty dart fields and a score of 0.
  EXPECT_EQ(round_row(t, "Smith, John", played(1, {}, 301, 301)), t + ",1,\"Smith, John\",,,,0,301,301\n");
  // Two S20 darts score 40 from 40, and "BUST" takes the place of the score after.
  EXPECT_EQ(round_row(t, "Joe \"J\"", played(12, {"S20", "S20"}, 40, 40, -1, true)),
            t + ",12,\"Joe \"\"J\"\"\",S20,S20,,40,40,BUST\n");
  EXPECT_EQ(round_row(t, "Ann Lee", played(13, {"D25"}, 50, 0, 1)), t + ",13,Ann Lee,D25,,,50,50,2nd\n");
}

}  // namespace
}  // namespace oche::sim

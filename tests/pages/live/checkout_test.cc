// Suggested finishes under both rules and with the darts left in a round.
#include "pages/live/checkout.h"

#include <gtest/gtest.h>

#include <string>

namespace oche {
namespace {

// The route's text, or "none".
std::string route(int remaining, bool double_out, int darts) {
  const std::optional<Checkout> checkout = suggest_checkout(remaining, double_out, darts);
  return checkout ? checkout_text(*checkout) : "none";
}

TEST(SuggestCheckout, TakesTheUsualRoutes) {
  struct Case {
    int remaining;
    bool double_out;
    int darts;
    const char* route;
  };
  const Case cases[] = {
      // Double out: the last dart a double, the double bull included.
      {170, true, 3, "T20 T20 Bull"},
      {167, true, 3, "T20 T19 Bull"},
      {164, true, 3, "T20 T18 Bull"},
      {160, true, 3, "T20 T20 D20"},
      {100, true, 3, "T20 D20"},  // fewer darts first
      {100, true, 2, "T20 D20"},
      {101, true, 2, "T17 Bull"},
      {110, true, 2, "T20 Bull"},
      {50, true, 1, "Bull"},
      {40, true, 1, "D20"},
      {32, true, 3, "D16"},
      {36, true, 1, "D18"},
      {41, true, 2, "S9 D16"},
      {60, true, 2, "S20 D20"},
      {90, true, 2, "T20 D15"},
      {3, true, 3, "S1 D1"},
      {2, true, 1, "D1"},
      // Single out: any section finishes, on any dart.
      {180, false, 3, "T20 T20 T20"},
      {170, false, 3, "T20 T20 Bull"},
      {60, false, 3, "T20"},
      {20, false, 1, "S20"},
      {21, false, 1, "T7"},
      {25, false, 1, "S25"},
      {3, false, 1, "S3"},
      {1, false, 1, "S1"},
      {41, false, 2, "S20 T7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(route(c.remaining, c.double_out, c.darts), c.route)
        << c.remaining << (c.double_out ? " double out, " : " single out, ") << c.darts << " darts";
  }
}

TEST(SuggestCheckout, FindsNoneWhereNoRouteExists) {
  struct Case {
    int remaining;
    bool double_out;
    int darts;
  };
  const Case cases[] = {
      // The scores that three darts cannot finish with double out.
      {169, true, 3}, {168, true, 3}, {166, true, 3}, {165, true, 3}, {163, true, 3}, {162, true, 3}, {159, true, 3},
      {171, true, 3}, {180, true, 3},
      // Fewer darts left in the round.
      {170, true, 2}, {111, true, 2}, {99, true, 2}, {41, true, 1}, {52, true, 1}, {60, true, 1},
      // A score no double leaves, and nothing to finish.
      {1, true, 3}, {0, true, 3}, {-4, true, 3},
      // Single out: beyond three trebles, and what one or two darts cannot score.
      {181, false, 3}, {179, false, 3}, {23, false, 1}, {121, false, 2}, {0, false, 3},
      // Only one to three darts make a round.
      {40, true, 0}, {40, true, 4}, {20, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(route(c.remaining, c.double_out, c.darts), "none")
        << c.remaining << (c.double_out ? " double out, " : " single out, ") << c.darts << " darts";
  }
}

// Every route suggested for every score scores it exactly within the darts
// given and, with double out, ends on a double: no table entry is wrong.
TEST(SuggestCheckout, EveryRouteFinishesByTheRule) {
  int double_out_finishes = 0;
  for (bool double_out : {false, true}) {
    for (int darts = 1; darts <= 3; ++darts) {
      for (int remaining = 1; remaining <= kMaxCheckout; ++remaining) {
        const std::optional<Checkout> checkout = suggest_checkout(remaining, double_out, darts);
        if (!checkout) continue;
        if (double_out && darts == 3) ++double_out_finishes;
        ASSERT_GE(checkout->dart_count, 1);
        ASSERT_LE(checkout->dart_count, darts);
        int rest = remaining;
        for (int dart = 0; dart < checkout->dart_count; ++dart) {
          rest -= checkout->section(dart).score;
          if (dart + 1 < checkout->dart_count) {
            EXPECT_GE(rest, double_out ? 2 : 1) << remaining;
          }
        }
        EXPECT_EQ(rest, 0) << remaining;
        if (double_out) {
          EXPECT_EQ(checkout->section(checkout->dart_count - 1).multiplier, 2) << remaining;
        }
      }
    }
  }
  // With double out three darts finish 2 to 170 except 159, 162, 163, 165,
  // 166, 168 and 169.
  EXPECT_EQ(double_out_finishes, 169 - 7);
}

TEST(DartLabel, CallsTheDoubleBullBull) {
  EXPECT_EQ(dart_label(sections[kDoubleBull]), "Bull");
  EXPECT_EQ(dart_label(sections[kSingleBull]), "S25");
  EXPECT_EQ(dart_label(sections[triple_index(20)]), "T20");
}

}  // namespace
}  // namespace oche

// The Windows local-time functions give what the runtime's 64-bit functions
// give wherever the runtime takes the fields as they are, and its ctime text.
#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>

#include "platform/local_time.h"
#include "records/zone.h"

namespace oche::platform {
namespace {

LocalDateTime from_tm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday, tm.tm_yday, tm.tm_isdst};
}

class LocalTimeWindows : public ::testing::Test {
 protected:
  testing::ScopedZone zone_{"Europe/Berlin"};
  std::mt19937 random_{5};
  int between(int low, int high) { return low + static_cast<int>(random_() % (high - low + 1)); }
};

// Years inside 1970 to 3000 and fields that carry over within them: the
// runtime refuses years outside before it carries, which the platform
// layer works around.
TEST_F(LocalTimeWindows, AgreesWithTheRuntime) {
  for (int i = 0; i < 20000; ++i) {
    LocalDateTime fields{between(1971, 2999), between(0, 11), between(-9, 40), between(-9, 30), between(-9, 70),
                         between(-9, 70), 0, 0, between(0, 1)};
    if (i % 2) fields.year = between(2019, 2025);
    std::tm tm{};
    tm.tm_year = fields.year - 1900;
    tm.tm_mon = fields.month;
    tm.tm_mday = fields.day;
    tm.tm_hour = fields.hour;
    tm.tm_min = fields.minute;
    tm.tm_sec = fields.second;
    tm.tm_isdst = fields.is_dst;
    __time64_t expected = _mktime64(&tm);
    ASSERT_NE(expected, -1) << "case " << i;
    LocalDateTime made = fields;
    ASSERT_EQ(make_time(made), expected) << "case " << i;
    ASSERT_EQ(made, from_tm(tm)) << "case " << i;

    __time64_t time = static_cast<std::int64_t>(random_() % 4102444800u);
    std::tm local;
    ASSERT_EQ(_localtime64_s(&local, &time), 0);
    ASSERT_EQ(local_time(time), from_tm(local)) << "time " << time;
  }
}

TEST_F(LocalTimeWindows, WritesTheRuntimesCtimeText) {
  for (int i = 0; i < 2000; ++i) {
    __time64_t time = static_cast<std::int64_t>(random_() % 4102444800u);
    char text[26];
    format_ctime(*local_time(time), text);
    ASSERT_STREQ(text, _ctime64(&time)) << "time " << time;
  }
}

// Not a choice of this program, but what its users see: the runtime applies
// today's daylight-saving rule to every year, where the zone's history has
// none before 1980.
TEST_F(LocalTimeWindows, AppliesTodaysDaylightSavingRuleToThePast) {
  std::optional<LocalDateTime> summer_1975 = local_time(173448000);  // 1975-07-01 12:00 UTC
  ASSERT_TRUE(summer_1975);
  EXPECT_EQ(summer_1975->hour, 14);
  EXPECT_EQ(summer_1975->is_dst, 1);
}

}  // namespace
}  // namespace oche::platform

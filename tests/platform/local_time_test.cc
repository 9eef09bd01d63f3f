// The platform's local-time functions on known instants in Europe/Berlin,
// where every platform must agree: normalisation, the daylight-saving flag
// in the hours the clock skips and repeats, and the ends of the range.
#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <ostream>

#include "records/zone.h"

namespace oche::platform {

// Lets googletest print a LocalDateTime when a comparison fails; month is stored from 0, so one is
// added for display.
std::ostream& operator<<(std::ostream& out, const LocalDateTime& f) {
  return out << f.year << "-" << f.month + 1 << "-" << f.day << " " << f.hour << ":" << f.minute << ":" << f.second
             << " wday " << f.weekday << " yday " << f.year_day << " dst " << f.is_dst;
}

namespace {

// Takes is_dst right after the time, unlike the field order, so inputs can leave weekday and year
// day at 0; months count from 0, so 2 is March.
LocalDateTime at(int year, int month, int day, int hour, int minute, int second, int is_dst, int weekday = 0,
                 int year_day = 0) {
  return {year, month, day, hour, minute, second, weekday, year_day, is_dst};
}

class LocalTime : public ::testing::Test {
 protected:
  testing::ScopedZone zone_{"Europe/Berlin"};
};

TEST_F(LocalTime, MakesKnownTimesAndNormalisesTheFields) {
  struct Case {
    const char* what;
    LocalDateTime fields;
    std::optional<std::int64_t> time;
    LocalDateTime normalised;  // weekday and year day included
  };
  // On the skipped hour, 31 March 02:00 to 03:00, 02:30 read as standard time is 01:30 UTC,
  // 1711848600, shown as 03:30 summer time. Read as summer time it is 00:30 UTC, 1800 s before the
  // skip at 1711846800, shown as 01:30 standard time. In the repeated hour the flag picks between
  // two instants an hour apart, and -1 takes the summer one.
  const Case cases[] = {
      {"winter", at(2024, 0, 2, 3, 4, 5, 0), 1704161045, at(2024, 0, 2, 3, 4, 5, 0, 2, 1)},
      {"winter, zone decides", at(2024, 0, 2, 3, 4, 5, -1), 1704161045, at(2024, 0, 2, 3, 4, 5, 0, 2, 1)},
      {"winter read as summer time", at(2024, 0, 15, 12, 0, 0, 1), 1705312800, at(2024, 0, 15, 11, 0, 0, 0, 1, 14)},
      {"summer read as standard time", at(2024, 6, 15, 12, 0, 0, 0), 1721041200, at(2024, 6, 15, 13, 0, 0, 1, 1, 196)},
      {"last second before the skip", at(2024, 2, 31, 1, 59, 59, -1), 1711846799, at(2024, 2, 31, 1, 59, 59, 0, 0, 90)},
      {"first second after the skip", at(2024, 2, 31, 3, 0, 0, -1), 1711846800, at(2024, 2, 31, 3, 0, 0, 1, 0, 90)},
      {"skipped, zone decides", at(2024, 2, 31, 2, 30, 0, -1), 1711848600, at(2024, 2, 31, 3, 30, 0, 1, 0, 90)},
      {"skipped, as standard", at(2024, 2, 31, 2, 30, 0, 0), 1711848600, at(2024, 2, 31, 3, 30, 0, 1, 0, 90)},
      {"skipped, as summer", at(2024, 2, 31, 2, 30, 0, 1), 1711845000, at(2024, 2, 31, 1, 30, 0, 0, 0, 90)},
      {"repeated, zone decides", at(2024, 9, 27, 2, 30, 0, -1), 1729989000, at(2024, 9, 27, 2, 30, 0, 1, 0, 300)},
      {"repeated, as summer", at(2024, 9, 27, 2, 30, 0, 1), 1729989000, at(2024, 9, 27, 2, 30, 0, 1, 0, 300)},
      {"repeated, as standard", at(2024, 9, 27, 2, 30, 0, 0), 1729992600, at(2024, 9, 27, 2, 30, 0, 0, 0, 300)},
      {"day 32", at(2024, 0, 32, 0, 0, 0, 0), 1706742000, at(2024, 1, 1, 0, 0, 0, 0, 4, 31)},
      {"month 12", at(2024, 12, 1, 0, 0, 0, 0), 1735686000, at(2025, 0, 1, 0, 0, 0, 0, 3, 0)},
      {"second -1", at(2024, 0, 1, 0, 0, -1, 0), 1704063599, at(2023, 11, 31, 23, 59, 59, 0, 0, 364)},
      {"hour 24 on the last day", at(2024, 11, 31, 24, 0, 0, 0), 1735686000, at(2025, 0, 1, 0, 0, 0, 0, 3, 0)},
      {"carried out of 1969", at(1969, 11, 35, 0, 0, 0, 0), 255600, at(1970, 0, 4, 0, 0, 0, 0, 0, 3)},
      {"the first second", at(1970, 0, 1, 1, 0, 0, 0), 0, at(1970, 0, 1, 1, 0, 0, 0, 4, 0)},
      {"before the first second", at(1970, 0, 1, 0, 59, 59, 0), std::nullopt, {}},
      {"the last second", at(3001, 0, 1, 0, 59, 59, 0), 32535215999, at(3001, 0, 1, 0, 59, 59, 0, 4, 0)},
      {"the last second, carried", at(3000, 11, 31, 24, 59, 59, 0), 32535215999, at(3001, 0, 1, 0, 59, 59, 0, 4, 0)},
      {"after the last second", at(3001, 0, 1, 1, 0, 0, 0), std::nullopt, {}},
      {"far outside", at(-5000, 0, 1, 0, 0, 0, 0), std::nullopt, {}},
  };
  for (const Case& c : cases) {
    LocalDateTime fields = c.fields;
    EXPECT_EQ(make_time(fields), c.time) << c.what;
    // Fields after a failed make_time are left unchecked; on success they must match every field,
    // weekday and year day included.
    if (c.time) {
      EXPECT_EQ(fields, c.normalised) << c.what;
    }
  }
}

// Instant 0 is 01:00 in Berlin; -1 and kLatestTime + 1 lie outside the range and give nullopt,
// just as make_time fails one second past either end.
TEST_F(LocalTime, GivesKnownLocalTimes) {
  struct Case {
    std::int64_t time;
    std::optional<LocalDateTime> local;
  };
  // At 1729990800 the clock goes back from 02:59:59 summer time to 02:00:00 standard time, so the
  // same wall time appears with both flags.
  const Case cases[] = {
      {-1, std::nullopt},
      {0, at(1970, 0, 1, 1, 0, 0, 0, 4, 0)},
      {1704161045, at(2024, 0, 2, 3, 4, 5, 0, 2, 1)},
      {1711846799, at(2024, 2, 31, 1, 59, 59, 0, 0, 90)},
      {1711846800, at(2024, 2, 31, 3, 0, 0, 1, 0, 90)},
      {1729990799, at(2024, 9, 27, 2, 59, 59, 1, 0, 300)},
      {1729990800, at(2024, 9, 27, 2, 0, 0, 0, 0, 300)},
      {kLatestTime, at(3001, 0, 1, 0, 59, 59, 0, 4, 0)},
      {kLatestTime + 1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(local_time(c.time), c.local) << c.time;
}

TEST_F(LocalTime, WritesCtimeTextWithAZeroPaddedDay) {
  // Twenty-six bytes hold the 24 characters, the newline and the terminating NUL for a four-digit
  // year.
  char text[26];
  format_ctime(*local_time(1704161045), text);
  EXPECT_STREQ(text, "Tue Jan 02 03:04:05 2024\n");
  format_ctime(*local_time(1729990799), text);
  EXPECT_STREQ(text, "Sun Oct 27 02:59:59 2024\n");
  format_ctime(*local_time(kLatestTime), text);
  EXPECT_STREQ(text, "Thu Jan 01 00:59:59 3001\n");
}

}  // namespace
}  // namespace oche::platform

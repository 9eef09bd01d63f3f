// The cached conversions must give what the platform's functions give, field
// for field, also on the days the clock changes and with TZ unset. (How those
// agree with the C library: tests/platform/local_time*_test.cc.)
#include "records/calendar.h"

#include <gtest/gtest.h>

#include <random>

#include "support/memory_env.h"
#include "zone.h"

namespace oche {
namespace {

using platform::LocalDateTime;

// Keeps the fields as they stand after the conversion call, so any change the call makes to them
// is compared along with the time.
struct Converted {
  std::optional<std::int64_t> time;
  LocalDateTime fields;
  bool operator==(const Converted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Converted& c) {
  const LocalDateTime& f = c.fields;
  return out << (c.time ? std::to_string(*c.time) : "none") << " = " << f.year << "-" << f.month + 1 << "-" << f.day
             << " " << f.hour << ":" << f.minute << ":" << f.second << " wday " << f.weekday << " yday " << f.year_day
             << " dst " << f.is_dst;
}

// What the platform's functions make of the fields, which the caches must
// give exactly.
Converted platform_make_time(LocalDateTime fields) {
  std::optional<std::int64_t> time = platform::make_time(fields);
  // A failed conversion collapses to an empty Converted, so two failures compare equal whatever
  // either left in the fields.
  return time ? Converted{time, fields} : Converted{};
}

Converted cached_make_time(Calendar& calendar, LocalDateTime fields) {
  std::optional<std::int64_t> time = calendar.make_time(fields);
  return time ? Converted{time, fields} : Converted{};
}

// The month counts from 0, as the printer adds 1, so at(2024, 2, 31, ...) is 31 March 2024. An
// is_dst of -1 leaves daylight saving to the zone.
LocalDateTime at(int year, int month, int day, int hour, int minute, int second, int is_dst) {
  LocalDateTime f;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  f.is_dst = is_dst;
  return f;
}

struct Zone {
  // std::nullopt runs the zone test with TZ unset.
  std::optional<std::string> tz;
  std::vector<LocalDateTime> changes;  // local dates on which the clock changes
};

// Berlin changes on 31 March and 27 October 2024 and on 27 October 1996. New York changes on 10
// March and 3 November 2024 and on 2 April 2006.
const Zone kZones[] = {
    {"Europe/Berlin", {at(2024, 2, 31, 0, 0, 0, 0), at(2024, 9, 27, 0, 0, 0, 0), at(1996, 9, 27, 0, 0, 0, 0)}},
    {"America/New_York", {at(2024, 2, 10, 0, 0, 0, 0), at(2024, 10, 3, 0, 0, 0, 0), at(2006, 3, 2, 0, 0, 0, 0)}},
    {std::nullopt, {at(2024, 2, 31, 0, 0, 0, 0)}},
};

TEST(Calendar, MakesThePlatformsTimesAroundClockChanges) {
  for (const Zone& zone : kZones) {
    testing::ScopedZone scoped(zone.tz);
    // Zones the machine cannot provide are skipped, not failed.
    if (!scoped.active()) continue;
    testing::MemoryEnv env;
    // One calendar serves every probe of a zone, so later probes meet what earlier ones left in
    // its caches.
    Calendar calendar(env);
    for (const LocalDateTime& change : zone.changes) {
      // Two days either side may leave the month: 31 + 2 gives day 33 of March, so normalising
      // across a month end is tested too.
      for (int day = change.day - 2; day <= change.day + 2; ++day) {
        // 96 quarter hours, three is_dst values and two seconds give 576 probes per day, over five
        // days per change.
        for (int minute = 0; minute < 24 * 60; minute += 15) {
          for (int is_dst : {-1, 0, 1}) {
            for (int second : {0, 59}) {
              LocalDateTime fields = at(change.year, change.month, day, minute / 60, minute % 60, second, is_dst);
              ASSERT_EQ(cached_make_time(calendar, fields), platform_make_time(fields))
                  << zone.tz.value_or("(unset)") << " day " << day << " minute " << minute << " dst " << is_dst;
            }
          }
        }
      }
    }
  }
}

TEST(Calendar, LetsTheZoneDecideOnTimesShownTwiceOrSkipped) {
  testing::ScopedZone scoped("Europe/Berlin");
  testing::MemoryEnv env;
  Calendar calendar(env);
  // 02:30 occurs twice on this day in Berlin. The zone picks the first, summer-time occurrence.
  EXPECT_EQ(cached_make_time(calendar, at(2024, 9, 27, 2, 30, 0, -1)).time, 1729989000);  // 00:30 UTC, summer time
  EXPECT_EQ(cached_make_time(calendar, at(2024, 2, 31, 2, 30, 0, -1)).time, 1711848600);  // 01:30 UTC, 03:30 summer time
  EXPECT_EQ(cached_make_time(calendar, at(2024, 9, 27, 0, 0, 0, -1)).time, 1729980000);
}

TEST(Calendar, MakesThePlatformsTimesForRandomFields) {
  std::mt19937 random(7);
  // Both bounds are inclusive: between(-1, 1) yields -1, 0 or 1.
  auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
  for (const Zone& zone : kZones) {
    testing::ScopedZone scoped(zone.tz);
    if (!scoped.active()) continue;
    testing::MemoryEnv env;
    Calendar calendar(env);
    for (int i = 0; i < 20000; ++i) {
      // The ranges reach well outside valid values, such as month -2 or 13 and minute 70, so the
      // caches must normalise exactly as the platform does.
      LocalDateTime fields = at(between(1968, 3002), between(-2, 13), between(-9, 40), between(-9, 30),
                                between(-9, 70), between(-9, 70), between(-1, 1));
      if (i % 2) fields.year = between(2019, 2025);  // many times per day, so the caches answer
      ASSERT_EQ(cached_make_time(calendar, fields), platform_make_time(fields))
          << zone.tz.value_or("(unset)") << " from " << Converted{std::nullopt, fields};
    }
  }
}

TEST(Calendar, GivesThePlatformsLocalTimes) {
  std::mt19937 random(11);
  for (const Zone& zone : kZones) {
    testing::ScopedZone scoped(zone.tz);
    if (!scoped.active()) continue;
    testing::MemoryEnv env;
    Calendar calendar(env);
    // Negative and zero times, and the latest time and one past it, must get the same answer from
    // both sides.
    std::vector<std::int64_t> times = {-1, 0, platform::kLatestTime, platform::kLatestTime + 1};
    for (const LocalDateTime& change : zone.changes) {
      // Local noon of each change day anchors six days of probes. The 599-second step is prime to
      // the minute, so the probes drift through seconds and minutes.
      std::int64_t noon = *platform_make_time(at(change.year, change.month, change.day, 12, 0, 0, -1)).time;
      for (std::int64_t t = noon - 3 * 86400; t < noon + 3 * 86400; t += 599) times.push_back(t);
    }
    for (int i = 0; i < 20000; ++i) times.push_back(static_cast<std::int64_t>(random() % 4102444800u));
    for (std::int64_t time : times) {
      ASSERT_EQ(calendar.local_time(time), platform::local_time(time)) << zone.tz.value_or("(unset)") << " time " << time;
    }
  }
}

TEST(Calendar, WritesCtimeTextWithAZeroPaddedDay) {
  testing::ScopedZone scoped("Europe/Berlin");
  testing::MemoryEnv env;
  Calendar calendar(env);
  // 24 characters of text, the newline and the terminator fill the 26 bytes exactly.
  char text[26];
  ASSERT_TRUE(calendar.ctime_text(1578229402, text));
  // Day 5 appears as "05", where the C library's ctime pads it with a blank.
  EXPECT_STREQ(text, "Sun Jan 05 14:03:22 2020\n");
  ASSERT_TRUE(calendar.ctime_text(1721995199, text));
  EXPECT_STREQ(text, "Fri Jul 26 13:59:59 2024\n");
  // A time before the epoch is refused rather than written.
  EXPECT_FALSE(calendar.ctime_text(-1, text));
}

}  // namespace
}  // namespace oche

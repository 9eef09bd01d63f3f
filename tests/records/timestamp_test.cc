// parse_timestamp must accept and convert exactly what sscanf with the
// timestamp format and the platform's mktime accept and convert.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/env.h"
#include "records/games_file.h"
#include "support/library_timestamp.h"
#include "support/memory_env.h"
#include "zone.h"

namespace oche {
namespace {

using testing::library_timestamp;

// The ctime-style text of a local time, as the files write it.
std::string written(std::int64_t time, bool dst_marker) {
  // The result of local_time is dereferenced, so `time` must be one it converts.
  platform::LocalDateTime local = *platform::local_time(time);
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // strftime does not derive the weekday, so it is copied in for %a.
  tm.tm_wday = local.weekday;
  char text[40];
  std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &tm);
  // The marker is added only when it is asked for and the local time is in daylight saving.
  return std::string(text) + (dst_marker && local.is_dst > 0 ? " DST" : "");
}

TEST(ParseTimestamp, ReadsTheWrittenForm) {
  testing::ScopedZone zone("Europe/Berlin");
  testing::MemoryEnv env;
  Calendar calendar(env);
  struct Case {
    const char* text;
    std::optional<std::int64_t> time;
  };
  // These cases follow sscanf's reading. %d skips whitespace, so "14: 3: 22" is accepted. %3s
  // stops after three characters, so "SunJan" and "DSTX" read as two words, and %4d stops
  // "2020DST" before the marker. The marker on a winter date gives an hour earlier, and its
  // absence in summer gives an hour later. Jan 32 is taken as Feb 1, and the weekday must match
  // that normalized date. "20201" leaves "1" as the eighth word, which is not DST. In Berlin,
  // 00:59:59 in 1970 is before time 0.
  const Case cases[] = {
      {"Sun Jan 05 14:03:22 2020", 1578229402},
      {"Sun Jan 5 14:03:22 2020", 1578229402},
      {"  Sun  Jan\t05 14: 3: 22   2020  ", 1578229402},
      {"SunJan 05 14:03:22 2020", 1578229402},
      {"Sun Jan 05 14:03:22 2020DST", 1578229402 - 3600},
      {"Fri Jul 26 13:59:59 2024 DST", 1721995199},
      {"Fri Jul 26 13:59:59 2024", 1721995199 + 3600},
      {"Fri Jul 26 13:59:59 2024 DSTX", 1721995199},
      {"Sat Feb 01 00:00:00 2020", 1580511600},
      {"Sat Jan 32 00:00:00 2020", 1580511600},
      {"Fri Jan 31 24:00:00 2020", std::nullopt},
      {"Sat Jan 31 24:00:00 2020", 1580511600},
      {"Sun Jan 05 14:03:22 2020 CET", std::nullopt},
      {"Sun Jan 05 14:03:22 2020 dst", std::nullopt},
      {"Mon Jan 05 14:03:22 2020", std::nullopt},
      {"Sat Jan 31 24:00:00 2020 ", 1580511600},
      {"Sun jan 05 14:03:22 2020", std::nullopt},
      {"sun Jan 05 14:03:22 2020", std::nullopt},
      {"Sun Jan 05 14 :03:22 2020", std::nullopt},
      {"Sun Jan 05 14:03:22", std::nullopt},
      {"Sun Jan 05 14:03:22 20201", std::nullopt},
      {"Thu Jan 01 00:59:59 1970", std::nullopt},
      {"Thu Jan 01 01:00:00 1970", 0},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_timestamp(calendar, c.text), c.time) << c.text;
    EXPECT_EQ(library_timestamp(c.text), c.time) << "the library on " << c.text;
  }
}

TEST(ParseTimestamp, AgreesWithTheLibraryOnDaylightSavingTimes) {
  for (const char* tz : {"Europe/Berlin", "America/New_York"}) {
    testing::ScopedZone zone(tz);
    // Zones the process cannot switch to are skipped.
    if (!zone.active()) continue;
    testing::MemoryEnv env;
    Calendar calendar(env);
    // One reader is kept for the whole sweep, so its remembered dates are used on nearby times.
    TimestampReader reader(calendar);  // remembers dates, as the files' readers do
    // Every 20 minutes through two years, written with and without the marker,
    // and with the marker forced on and off: the skipped and repeated hours.
    for (std::int64_t time = 1704067200; time < 1767225600; time += 1200) {
      std::string text = written(time, true);
      for (const std::string& variant : {text, written(time, false), written(time, false) + " DST"}) {
        ASSERT_EQ(reader.read(variant), library_timestamp(variant)) << tz << ": " << variant;
      }
      // Only the text whose marker matches daylight saving is required to give the exact time
      // back, since the repeated hour is ambiguous without it.
      ASSERT_EQ(reader.read(text), time) << tz << ": " << text;
    }
  }
}

TEST(ParseTimestamp, AgreesWithTheLibraryOnMangledTexts) {
  testing::ScopedZone zone("Europe/Berlin");
  testing::MemoryEnv env;
  Calendar calendar(env);
  TimestampReader reader(calendar);
  // The fixed seed makes every run try the same texts.
  std::mt19937 random(3);
  // Edits use characters found in timestamps, so most mangled texts still come close to the
  // format.
  const std::string alphabet = " \t0123456789:+-DSTabcJnMrFe";
  for (int i = 0; i < 100000; ++i) {
    std::string text = written(1577836800 + random() % 157680000, random() % 2);
    // Reading the intact text first means the mangled text is read right after a nearby date.
    ASSERT_EQ(reader.read(text), library_timestamp(text)) << "\"" << text << "\"";  // its date is remembered
    for (int edits = 1 + random() % 3; edits > 0; --edits) {
      std::size_t at = random() % (text.size() + 1);
      char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0: text.insert(at, 1, c); break;
        // Erasing or replacing is skipped at the end position, where only inserting has a place.
        case 1: if (at < text.size()) text.erase(at, 1); break;
        default: if (at < text.size()) text[at] = c;
      }
    }
    ASSERT_EQ(reader.read(text), library_timestamp(text)) << "\"" << text << "\"";
    // The plain parse without a reader must agree as well.
    ASSERT_EQ(parse_timestamp(calendar, text), library_timestamp(text)) << "\"" << text << "\"";
  }
}

TEST(FormatTimestamp, WritesTheCtimeTextWithTheDaylightSavingMarker) {
  testing::ScopedZone zone("Europe/Berlin");
  testing::MemoryEnv env;
  Calendar calendar(env);
  EXPECT_EQ(format_timestamp(calendar, 1578229402), "Sun Jan 05 14:03:22 2020");
  EXPECT_EQ(format_timestamp(calendar, 1721995199), "Fri Jul 26 13:59:59 2024 DST");
  EXPECT_EQ(format_timestamp(calendar, 0), "Thu Jan 01 01:00:00 1970");
  // Times outside the range the calendar converts give nothing.
  EXPECT_EQ(format_timestamp(calendar, -1), std::nullopt);
  EXPECT_EQ(format_timestamp(calendar, platform::kLatestTime + 1), std::nullopt);
}

TEST(FormatTimestamp, ReadsBackToTheSameTimeAcrossTheRepeatedHour) {
  struct Night {
    const char* tz;
    std::int64_t change;       // when the clock goes back an hour
    std::int64_t repeated_at;  // a time in the hour before, shown again an hour later
  };
  for (const Night& night : {Night{"Europe/Berlin", 1729990800, 1729989000},
                             Night{"America/New_York", 1730613600, 1730611800}}) {
    testing::ScopedZone zone(night.tz);
    if (!zone.active()) continue;
    testing::MemoryEnv env;
    Calendar calendar(env);
    // Every 59 seconds across six hours around the change, formatting and parsing back must return
    // the same time, and the text must match written() with the marker.
    for (std::int64_t time = night.change - 3 * 3600; time < night.change + 3 * 3600; time += 59) {
      std::optional<std::string> text = format_timestamp(calendar, time);
      ASSERT_TRUE(text) << night.tz << " " << time;
      EXPECT_EQ(parse_timestamp(calendar, *text), time) << night.tz << ": " << *text;
      EXPECT_EQ(*text, written(time, true)) << night.tz;
    }
    // The same clock text twice, told apart only by the marker.
    EXPECT_EQ(*format_timestamp(calendar, night.repeated_at),
              *format_timestamp(calendar, night.repeated_at + 3600) + " DST")
        << night.tz;
  }
}

}  // namespace
}  // namespace oche

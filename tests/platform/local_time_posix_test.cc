// The POSIX local-time functions give what the C library gives, within the
// supported range, for fields of any range and in zones with and without
// daylight saving.
#include <gtest/gtest.h>

#include <ctime>
#include <random>

#include "platform/local_time.h"
#include "records/zone.h"

namespace oche::platform {
namespace {

struct Converted {
  std::optional<std::int64_t> time;
  LocalDateTime fields;
  bool operator==(const Converted&) const = default;
};

LocalDateTime from_tm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday, tm.tm_yday, tm.tm_isdst};
}

Converted library_mktime(const LocalDateTime& fields) {
  std::tm tm{};
  tm.tm_year = fields.year - 1900;
  tm.tm_mon = fields.month;
  tm.tm_mday = fields.day;
  tm.tm_hour = fields.hour;
  tm.tm_min = fields.minute;
  tm.tm_sec = fields.second;
  tm.tm_isdst = fields.is_dst;
  std::time_t time = std::mktime(&tm);
  if (time < kEarliestTime || time > kLatestTime) return {};
  return {time, from_tm(tm)};
}

TEST(LocalTimePosix, AgreesWithTheLibrary) {
  std::mt19937 random(7);
  auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
  for (const char* zone : {"Europe/Berlin", "America/New_York", "UTC"}) {
    testing::ScopedZone scoped(zone);
    for (int i = 0; i < 20000; ++i) {
      // Flag -1 is left to the local-time tests: there mktime's choice
      // depends on its earlier calls.
      LocalDateTime fields{between(1968, 3002), between(-2, 13), between(-9, 40), between(-9, 30), between(-9, 70),
                           between(-9, 70), 0, 0, between(0, 1)};
      if (i % 2) fields.year = between(2019, 2025);
      LocalDateTime made = fields;
      std::optional<std::int64_t> time = make_time(made);
      ASSERT_EQ((time ? Converted{time, made} : Converted{}), library_mktime(fields)) << zone << " case " << i;

      std::time_t t = static_cast<std::int64_t>(random() % 4102444800u);
      std::tm tm;
      ASSERT_NE(localtime_r(&t, &tm), nullptr);
      ASSERT_EQ(local_time(t), from_tm(tm)) << zone << " time " << t;
    }
  }
}

}  // namespace
}  // namespace oche::platform

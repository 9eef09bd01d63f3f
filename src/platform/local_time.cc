#include "platform/local_time.h"

#include <cstdio>

#include "platform/local_time_conversion.h"

namespace oche::platform {

std::optional<std::int64_t> make_time(LocalDateTime& fields) {
  if (fields.is_dst >= 0) return convert_flagged(fields);
  // The C libraries' own answers here differ (glibc's depends on its previous
  // calls, Windows' reads a repeated hour as standard time), so decide from
  // the two explicit readings: the one the zone confirms; the daylight-saving
  // one for a time that occurs twice; the standard one for a time that the
  // clock skips.
  LocalDateTime standard = fields, daylight = fields;
  standard.is_dst = 0;
  daylight.is_dst = 1;
  std::optional<std::int64_t> as_standard = convert_flagged(standard);
  std::optional<std::int64_t> as_daylight = convert_flagged(daylight);
  if (as_daylight && daylight.is_dst == 1) {
    fields = daylight;
    return as_daylight;
  }
  if (as_standard) fields = standard;
  return as_standard;
}

// Formatted here rather than by the runtime's ctime, which takes a calendar
// time and so could not tell the two readings of a repeated hour apart. The
// Windows runtime, whose text this is, pads the day with a zero.
void format_ctime(const LocalDateTime& local, char (&text)[26]) {
  static constexpr char kWeekdays[] = "SunMonTueWedThuFriSat";
  static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  std::snprintf(text, sizeof text, "%.3s %.3s %02d %02d:%02d:%02d %4d\n", kWeekdays + 3 * local.weekday,
                kMonths + 3 * local.month, local.day, local.hour, local.minute, local.second, local.year);
}

}  // namespace oche::platform

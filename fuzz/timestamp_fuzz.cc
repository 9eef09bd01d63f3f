// The timestamp parser against the C library: whatever sscanf with the
// timestamp format and the platform's mktime accept, parse_timestamp accepts
// with the same time, and nothing else. Runs in the zone of TZ (fuzz/run.sh
// sets one with daylight saving).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/env.h"
#include "records/calendar.h"
#include "records/games_file.h"
#include "support/library_timestamp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The files' fields are C strings: a zero byte ends the text.
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(std::strlen(text.c_str()));
  static oche::Calendar calendar(oche::process_env());
  if (oche::parse_timestamp(calendar, text) != oche::testing::library_timestamp(text)) std::abort();
  return 0;
}

// Switches the process's time zone for one test; restores it afterwards.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace oche::testing {

class ScopedZone {
 public:
  // `zone` is a TZ value; nothing means TZ unset (the system's zone).
  explicit ScopedZone(std::optional<std::string> zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    set(zone);
  }
  ~ScopedZone() { set(saved_); }

 private:
  static void set(const std::optional<std::string>& zone) {
    if (zone) setenv("TZ", zone->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> saved_;
};

}  // namespace oche::testing

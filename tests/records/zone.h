// Switches the process's time zone for one test; restores it afterwards.
#pragma once

#include <optional>
#include <string>

namespace oche::testing {

class ScopedZone {
 public:
  // `zone` is a TZ value; nothing means TZ unset (the system's zone).
  explicit ScopedZone(std::optional<std::string> zone);
  ~ScopedZone();
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

  // Whether the process now runs in that zone. Always on POSIX. Under wine a
  // process tree runs in the one zone wine was started in (see
  // cmake/wine-run.sh), which is also the system's zone: tests that go
  // through several zones leave out the others there.
  bool active() const { return active_; }

 private:
  std::optional<std::string> saved_;
  bool active_ = true;
};

}  // namespace oche::testing

#include "records/zone.h"

#include <cstdlib>

namespace oche::testing {

// TZ stays unset on this side: the runtime would misread a zone name. The
// zone is wine's, named by the runner in OCHE_TEST_ZONE.
ScopedZone::ScopedZone(std::optional<std::string> zone) {
  const char* running = std::getenv("OCHE_TEST_ZONE");
  active_ = !zone || (running != nullptr && *zone == running);
}

ScopedZone::~ScopedZone() = default;

}  // namespace oche::testing

/*
 * Sets TZ while the object lives; the destructor restores the earlier value, or unsets TZ if there
 * was none.
 */
#include "records/zone.h"

#include <cstdlib>
#include <ctime>

namespace oche::testing {
namespace {

void set(const std::optional<std::string>& zone) {
  if (zone) setenv("TZ", zone->c_str(), 1);
  else unsetenv("TZ");
  // tzset makes the C library read TZ again.
  tzset();
}

}  // namespace

ScopedZone::ScopedZone(std::optional<std::string> zone) {
  if (const char* old = std::getenv("TZ")) saved_ = old;
  set(zone);
}

ScopedZone::~ScopedZone() { set(saved_); }

}  // namespace oche::testing

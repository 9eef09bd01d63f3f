#include "pages/load_records.h"

#include "cgi/failure.h"

namespace oche {

GameStore load_records(Env& env, Calendar& calendar, LoadObserver* observer) {
  LoadResult result = load_game_store(env, calendar, observer);
  // The messages are string literals, so data() is a C string.
  if (!result) fail_internal(result.fault().message.data());
  return result.take_store();
}

}  // namespace oche

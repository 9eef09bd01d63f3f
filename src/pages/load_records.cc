#include "pages/load_records.h"

#include "cgi/failure.h"

namespace oche {

GameStore load_game_store_or_fail(Calendar& calendar) {
  LoadResult result = load_game_store(process_env(), calendar);
  if (!result) fail_internal(result.fault().message.data());
  return result.take_store();
}

}  // namespace oche

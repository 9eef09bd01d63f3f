#include "pages/load_records.h"

namespace oche {

GameStore load_records(Env&, Calendar& calendar) { return load_game_store(calendar); }

}  // namespace oche

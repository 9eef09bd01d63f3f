// The validator of the live page: an entity tag made from what identifies the
// two data files without reading them, so that a client polling the page
// learns "nothing changed" (304) for the price of two stat calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oche {

class Env;

// How long after its last round a game counts as being recorded, in seconds.
// The simulator plays a round about every second and a person at the board
// takes well under a minute, so two minutes of silence mean nobody records.
inline constexpr std::int64_t kRecordingWindow = 120;

// The tag, quotes included ("\"0123456789abcdef.1\""), of the live page that
// the files of the working directory give at `now`: the files' device,
// inode, size and modification time, and whether "Rounds.csv" was written
// less than kRecordingWindow ago. The last part changes once when a
// recording goes quiet, so the page that says "recording" is replaced by the
// one that no longer does. Nothing when a file cannot be stamped: the page is
// then built (and its loading reports the fault).
std::optional<std::string> live_entity_tag(Env& env, std::int64_t now);

// Whether an If-None-Match header value names `tag`: "*", or a
// comma-separated list of tags one of which equals it by the weak comparison
// (a "W/" prefix on either side is ignored).
bool none_match_holds(std::string_view header, std::string_view tag);

}  // namespace oche

/*
 * Runs live mode: reads the launcher's arguments into LiveOptions, then plays one game and records
 * it through RecordFiles, sleeping between rounds. The game row is built before the first round
 * but written only together with it; later rounds are appended on their own. Each timestamp comes
 * from the wall clock, but it never falls behind the one before it or the last time already
 * recorded.
 */
#include "platform/env.h"
#include "live.h"

#include <algorithm>
#include <ctime>
#include <thread>

#include "match.h"
#include "players.h"
#include "random.h"
#include "record_files.h"
#include "records/game.h"
#include "records/games_file.h"
#include "rows.h"
#include "text/decimal.h"

namespace oche::sim {
namespace {

// On success, moves i onto the value so that the caller's loop steps past it. An option given last
// fails, with its name in error.
bool take_value(std::span<char* const> arguments, std::size_t& i, std::string& value, std::string& error) {
  if (i + 1 == arguments.size()) {
    error = std::string("missing value after ") + arguments[i];
    return false;
  }
  value = arguments[++i];
  return true;
}

std::string timestamp(Calendar& calendar, std::int64_t time) {
  std::optional<std::string> text = format_timestamp(calendar, time);
  if (!text) throw RecordError("the clock is outside the supported range of dates");
  return *text;
}

}  // namespace

std::optional<LiveOptions> parse_live_options(std::span<char* const> arguments, std::string& error) {
  LiveOptions options;
  std::optional<std::string> score;
  PlayerListCheck players;  // the names point into `arguments`
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    std::string value;
    // Every option but -p is taken once. A repeat fails its condition and falls through to the
    // unknown-or-repeated error.
    if (option == "-do" && !options.double_out) {
      options.double_out = true;
    } else if (option == "-cp" && !options.port) {
      if (!take_value(arguments, i, value, error)) return std::nullopt;
      options.port = value;
    } else if (option == "-s" && !score) {
      if (!take_value(arguments, i, value, error)) return std::nullopt;
      score = value;
    } else if (option == "-p") {
      if (!take_value(arguments, i, value, error)) return std::nullopt;
      // Passes arguments[i] rather than value, because the check keeps views, and those must
      // outlive this iteration's string.
      switch (players.add(arguments[i])) {
        case PlayerListCheck::Verdict::kAccepted: break;
        case PlayerListCheck::Verdict::kInvalid: error = "invalid player name \"" + value + "\""; return std::nullopt;
        case PlayerListCheck::Verdict::kDuplicate: error = "player \"" + value + "\" named twice"; return std::nullopt;
        case PlayerListCheck::Verdict::kTooMany: error = "1 to 9 players are needed"; return std::nullopt;
      }
      options.players.push_back(value);
    } else {
      error = option.starts_with("-") ? "unknown or repeated option " + std::string(option)
                                      : "unexpected argument " + std::string(option);
      return std::nullopt;
    }
  }
  if (score) {
    std::optional<int> value = parse_decimal(*score, 3);
    if (!value || !is_valid_initial_score(*value, options.double_out)) {
      error = "invalid score \"" + *score + "\"";
      return std::nullopt;
    }
    options.initial_score = *value;
  }
  if (options.players.empty()) {
    error = "1 to 9 players are needed";
    return std::nullopt;
  }
  return options;
}

void run_live(const LiveOptions& options, std::chrono::milliseconds pace, std::uint64_t seed) {
  Calendar calendar(process_env());
  RecordFiles files(".", calendar);
  Random random(seed);

  std::vector<MatchPlayer> players;
  for (const std::string& name : options.players) players.push_back({name, spread_for(name)});
  MatchSettings settings;
  settings.initial_score = options.initial_score;
  settings.double_out = options.double_out;
  // The match reads the players through this span, so the vector must stay unchanged until the
  // match ends.
  settings.players = players;
  Match match(settings);

  // Never earlier than what is recorded, even if the clock is behind it: the
  // files must stay in order of time.
  std::int64_t clock = std::max<std::int64_t>(std::time(nullptr), files.last_time().value_or(0));
  const std::string game = game_row(timestamp(calendar, clock), settings);
  bool first = true;
  while (!match.over()) {
    // Scales the pace by 0.6 + 0.8 times a unit draw; with a pace of 1000 ms and a draw of 0.5, it
    // waits 1000 ms.
    std::this_thread::sleep_for(pace * (0.6 + 0.8 * random.unit()));
    PlayedRound played = match.play_round(random);
    // A system clock that is set back does not move the recorded times back.
    clock = std::max<std::int64_t>(clock, std::time(nullptr));
    std::string row = round_row(timestamp(calendar, clock), players[played.position].name, played);
    // The game goes in with its first round: a game without rounds does not load.
    if (first) files.append_game(game, row);
    else files.append_round(row);
    first = false;
  }
}

}  // namespace oche::sim

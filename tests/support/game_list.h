// Games built in memory for tests of the parts that replay them. A round is
// written "+30 T20 S20": its time in seconds after the game's start, then its
// sections ("+30" alone is a round without a section).
#pragma once

#include <cstdint>
#include <deque>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/game.h"
#include "records/sections.h"

namespace oche::testing {

class GameList {
 public:
  struct PlayerRounds {
    std::string_view name;  // must outlive the list
    std::vector<std::string> rounds;
  };

  void add(std::int64_t start, int initial_score, bool double_out, const std::vector<PlayerRounds>& players) {
    std::vector<Player>& stored = players_.emplace_back();
    for (const PlayerRounds& player : players) {
      std::vector<Round>& rounds = rounds_.emplace_back();
      for (const std::string& text : player.rounds) rounds.push_back(parse_round(start, text));
      stored.push_back({player.name, rounds});
    }
    games_.push_back({start, initial_score, double_out, stored});
  }

  std::span<const Game> games() const { return games_; }

 private:
  static Round parse_round(std::int64_t start, const std::string& text) {
    std::istringstream words(text);
    Round round;
    std::int64_t offset = 0;
    words >> offset;
    round.set_time(start + offset);
    for (std::string name; words >> name;) round.add_section(*find_section(name));
    return round;
  }

  // Deques: the games' spans point into them, so they must not move.
  std::deque<std::vector<Round>> rounds_;
  std::deque<std::vector<Player>> players_;
  std::vector<Game> games_;
};

}  // namespace oche::testing

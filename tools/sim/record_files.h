// Appending the games that are played to "Games.csv" and "Rounds.csv" while
// pages may be reading them. Each row goes in with one write, and a new
// game's row goes in together with its first round, both under an exclusive
// lock on "Games.csv", the lock under which a page loads both files. So a page
// sees a game with at least its first round, and never half a row.
//
// One recorder at a time per directory: the recorder holds an exclusive lock
// on "Rounds.csv" (which pages never lock) for as long as it records, since
// two games whose rounds interleave would make the rounds file unreadable.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "records/calendar.h"

namespace oche::sim {

// Why recording cannot go on; its text names the file and the fault.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RecordFiles {
 public:
  // Opens both files in `directory`, creating those that are missing, and
  // claims the directory for recording. Throws RecordError when another
  // recorder has claimed it, when a file cannot be opened or locked, or when
  // a file does not end with a complete row: rows appended after half a row
  // would merge with it, and rows after an empty line are not read at all.
  // `calendar` reads the time of the last row.
  RecordFiles(const std::string& directory, Calendar& calendar);
  RecordFiles(const RecordFiles&) = delete;
  RecordFiles& operator=(const RecordFiles&) = delete;

  // The time of the last row of either file, the later one; nothing when
  // both are empty or it cannot be read. Rows appended must not be earlier.
  std::optional<std::int64_t> last_time() const { return last_time_; }

  // Appends a new game's row and its first round's row as one change.
  // Throws RecordError when that fails; neither file then keeps any of it.
  void append_game(std::string_view game_row, std::string_view first_round_row);

  // Appends a later round's row; throws RecordError when that fails, and the
  // file then keeps none of it.
  void append_round(std::string_view round_row);

 private:
  // An open file, closed with its owner.
  class Descriptor {
   public:
    Descriptor() = default;
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void reset(int descriptor);
    operator int() const { return descriptor_; }

   private:
    int descriptor_ = -1;
  };

  void append(std::string_view game_row, std::string_view round_row);
  void check_tail(int descriptor, const char* name, Calendar& calendar);

  Descriptor rounds_;  // opened and locked first: it claims the directory
  Descriptor games_;
  std::optional<std::int64_t> last_time_;
};

}  // namespace oche::sim

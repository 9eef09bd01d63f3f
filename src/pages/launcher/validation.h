// The launcher form as one table of fields: the table writes the form's rows
// and names the check of each field, so the form and its validation cannot
// drift apart. A valid form becomes the options for the darts application.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "cgi/form.h"
#include "pages/launcher/application.h"
#include "records/game.h"

namespace oche {

class Env;

// The fields that can be marked invalid, in the order of the table and of
// their markers in the form. The nine player fields follow kFirstPlayerField.
enum LauncherField : std::size_t {
  kComPortField = 0,
  kScoreField = 1,
  kModeField = 2,
  kFirstPlayerField = 3,
};
constexpr std::size_t kPlayerCount = 9;
constexpr std::size_t kLauncherFieldCount = kFirstPlayerField + kPlayerCount;

// One flag per LauncherField: true marks the field invalid.
using InvalidFields = std::array<bool, kLauncherFieldCount>;

// The working record of one validation. The views point into the FormData
// that was validated, which must outlive the record.
struct LauncherValidation {
  bool valid = true;
  bool double_out = false;
  // Complete once validation returns true. Arguments are only collected while
  // the form is still valid; the first invalid field drops them.
  ArgumentList arguments;
  // Meaningful once validation returns false.
  InvalidFields invalid{};
  // The valid names seen so far, for the uniqueness check, and the field of
  // each.
  PlayerListCheck players;
  std::array<std::size_t, kPlayerCount> player_fields{};
};

// How a field is shown: each kind has its own markup in the form.
enum class LauncherControl { kPortText, kScoreNumber, kModeSelect, kPlayerText };

// Checks the submitted value of the field at `field` (never blank for a
// player, absent values are not checked) and appends its options.
using LauncherCheck = void (*)(std::string_view value, std::size_t field, LauncherValidation& validation, Env& env);

struct LauncherFieldRow {
  std::string_view key;    // the form key, also the element's id
  std::string_view label;  // the label cell's text
  LauncherControl control;
  const char* help;        // the help cell's lines, each with its leading tabs; nullptr where the cell above spans this row
  LauncherCheck check;
};

// The twelve fields in LauncherField order.
extern const std::array<LauncherFieldRow, kLauncherFieldCount> launcher_fields;

// Checks the fields of the form body in the order of the application's
// options (serial port, mode, score, players: the mode decides the lowest
// score) and returns whether all are valid. A field absent from the body is
// not checked and adds no option, but at least one player is required. A key
// that is looked up and occurs twice ends the request with 400 "Duplicate key
// in URL encoding". Serial ports are checked through `env`. `validation` must
// be freshly made.
bool validate_launcher_form(const FormData& form, LauncherValidation& validation, Env& env);

}  // namespace oche

/*
 * Defines the launcher's field table and the checks it names. validate_launcher_form looks up each
 * field's value and calls the field's check. The check either appends option and value pairs to
 * the record's arguments or marks the field invalid. The first mark clears the collected arguments
 * and all flags; after that only flags accumulate, so an invalid form reports every bad field but
 * yields no arguments. Mode is checked before score because double_out changes the lowest valid
 * score.
 */
#include "pages/launcher/validation.h"

#include "platform/env.h"
#include "records/game.h"

namespace oche {
namespace {

// On the first failure, the arguments gathered so far are dropped and the flags reset; later
// failures only add their own flag. A bad port followed by a bad score marks fields 0 and 1, and
// leaves no arguments.
void mark_invalid(LauncherValidation& validation, std::size_t field) {
  if (validation.valid) {
    validation.valid = false;
    validation.arguments.clear();
    validation.invalid.fill(false);
  }
  validation.invalid[field] = true;
}

void append(LauncherValidation& validation, std::string_view option, std::string_view value) {
  // Once the form is invalid, nothing more is collected, so arguments stays empty.
  if (!validation.valid) return;
  validation.arguments.push_back(option);
  validation.arguments.push_back(value);
}

void check_com_port(std::string_view port, std::size_t field, LauncherValidation& validation, Env& env) {
  // A blank port leaves the choice to the application.
  if (port.empty()) return;
  if (env.serial_port_exists(port)) append(validation, "-cp", port);
  else mark_invalid(validation, field);
}

void check_mode(std::string_view mode, std::size_t field, LauncherValidation& validation, Env&) {
  if (mode == "single") return;
  if (mode == "double") {
    // double_out is set even on an already invalid form, so that the score check still applies the
    // double-out minimum.
    validation.double_out = true;
    // "-do" takes no value, so it is pushed on its own rather than through append.
    if (validation.valid) validation.arguments.push_back("-do");
  } else {
    mark_invalid(validation, field);
  }
}

void check_score(std::string_view score, std::size_t field, LauncherValidation& validation, Env&) {
  const std::optional<int> value = parse_decimal(score, 3);
  if (!value || !is_valid_initial_score(*value, validation.double_out)) mark_invalid(validation, field);
  // The text goes on as submitted, spaces and sign included.
  append(validation, "-s", score);
}

// A name equal to an earlier one marks both fields. An invalid name is
// marked for itself, and so is any repeat of it, which is just as invalid.
void check_player(std::string_view name, std::size_t field, LauncherValidation& validation, Env&) {
  switch (validation.players.add(name)) {
    case PlayerListCheck::Verdict::kAccepted:
      // player_fields is indexed by position among accepted names, not by form field: with the 1st
      // player blank and the 2nd "Ann", player_fields[0] is 4.
      validation.player_fields[validation.players.names().size() - 1] = field;
      break;
    case PlayerListCheck::Verdict::kDuplicate:
      // duplicate_of gives the position of the earlier accepted name, whose form field is marked
      // too. "Ann" in the 1st and 3rd fields marks fields 3 and 5.
      mark_invalid(validation, validation.player_fields[validation.players.duplicate_of()]);
      mark_invalid(validation, field);
      break;
    case PlayerListCheck::Verdict::kInvalid:
    case PlayerListCheck::Verdict::kTooMany:  // never: the form has nine player fields
      mark_invalid(validation, field);
      break;
  }
  // As with the score, this appends only while the form is still valid.
  append(validation, "-p", name);
}

constexpr const char* kPortHelp = "\t\t\t\t\t\t<td>Name of a serial port to use <em>[Ignored if blank]</em></td>\n";
constexpr const char* kScoreHelp =
    "\t\t\t\t\t\t<td>Initial score for each player <em>[Single Out: 1 - 999, Double Out: 2 - 999]</em></td>\n";
constexpr const char* kModeHelp = "\t\t\t\t\t\t<td>Choose from <em>Single Out</em> and <em>Double Out</em></td>\n";
// The cell spans nine rows, one for each player field; so player rows after the first pass no
// help.
constexpr const char* kPlayerHelp =
    "\t\t\t\t\t\t<td rowspan=\"9\">\n"
    "\t\t\t\t\t\t\tNames of players to participate\n"
    "\t\t\t\t\t\t\t<ul>\n"
    "\t\t\t\t\t\t\t\t<li>Blank fields are left out</li>\n"
    "\t\t\t\t\t\t\t\t<li>At least one player is required</li>\n"
    "\t\t\t\t\t\t\t\t<li>Each name must be unique</li>\n"
    "\t\t\t\t\t\t\t\t<li>At most 20 characters per name are allowed</li>\n"
    "\t\t\t\t\t\t\t\t<li>No whitespace is allowed at beginning or end</li>\n"
    "\t\t\t\t\t\t\t\t<li>\n"
    "\t\t\t\t\t\t\t\t\tNames may contain alphanumeric characters, the space character and any of\n"
    "\t\t\t\t\t\t\t\t\t<pre>!&quot;#$%&amp;'()*+,-./:;&lt;=&gt;?@[\\]^_`{|}~</pre>\n"
    "\t\t\t\t\t\t\t\t</li>\n"
    "\t\t\t\t\t\t\t</ul>\n"
    "\t\t\t\t\t\t</td>\n";

constexpr LauncherFieldRow player_row(std::string_view key, std::string_view label, const char* help = nullptr) {
  return {key, label, LauncherControl::kPlayerText, help, check_player};
}

// The order the fields are checked in: the order of the application's options.
constexpr std::array<std::size_t, 3> kSettingsCheckOrder = {kComPortField, kModeField, kScoreField};

}  // namespace

// The rows must keep the LauncherField order, because both the form writer and the checks index
// this table and InvalidFields by field number.
const std::array<LauncherFieldRow, kLauncherFieldCount> launcher_fields = {{
    {"com-port", "COM Port", LauncherControl::kPortText, kPortHelp, check_com_port},
    {"score", "Score", LauncherControl::kScoreNumber, kScoreHelp, check_score},
    {"mode", "Mode", LauncherControl::kModeSelect, kModeHelp, check_mode},
    player_row("1st-player", "1st Player", kPlayerHelp),
    player_row("2nd-player", "2nd Player"),
    player_row("3rd-player", "3rd Player"),
    player_row("4th-player", "4th Player"),
    player_row("5th-player", "5th Player"),
    player_row("6th-player", "6th Player"),
    player_row("7th-player", "7th Player"),
    player_row("8th-player", "8th Player"),
    player_row("9th-player", "9th Player"),
}};

bool validate_launcher_form(const FormData& form, LauncherValidation& validation, Env& env) {
  for (std::size_t field : kSettingsCheckOrder) {
    const LauncherFieldRow& row = launcher_fields[field];
    // A key absent from the body is skipped and adds no option.
    if (std::optional<std::string_view> value = find_form_value(form, row.key)) row.check(*value, field, validation, env);
  }
  bool any_player = false;
  for (std::size_t field = kFirstPlayerField; field < kLauncherFieldCount; ++field) {
    const LauncherFieldRow& row = launcher_fields[field];
    std::optional<std::string_view> name = find_form_value(form, row.key);
    // A blank player field is skipped: it is neither checked nor counted as a player.
    if (!name || name->empty()) continue;
    any_player = true;
    row.check(*name, field, validation, env);
  }
  // With no player at all, the first player's field is the one marked.
  if (!any_player) mark_invalid(validation, kFirstPlayerField);
  return validation.valid;
}

}  // namespace oche

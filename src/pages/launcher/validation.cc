#include "pages/launcher/validation.h"

#include "records/game.h"

namespace oche {
namespace {

constexpr std::array<std::string_view, kPlayerCount> kPlayerKeys = {
    "1st-player", "2nd-player", "3rd-player", "4th-player", "5th-player",
    "6th-player", "7th-player", "8th-player", "9th-player",
};

constexpr int kMaxScore = 999;

void mark_invalid(LauncherValidation& validation, std::size_t field) {
  if (validation.valid) {
    validation.valid = false;
    validation.arguments.clear();
    validation.invalid.fill(false);
  }
  validation.invalid[field] = true;
}

void append(LauncherValidation& validation, std::string_view option, std::string_view value) {
  if (!validation.valid) return;
  validation.arguments.push_back(option);
  validation.arguments.push_back(value);
}

void check_com_port(const FormData& form, LauncherValidation& validation, SerialPortCheck port_exists) {
  std::optional<std::string_view> port = find_form_value(form, "com-port");
  // A blank port leaves the choice to the application.
  if (!port || port->empty()) return;
  if (port_exists(*port)) append(validation, "-cp", *port);
  else mark_invalid(validation, kComPortField);
}

void check_mode(const FormData& form, LauncherValidation& validation) {
  std::optional<std::string_view> mode = find_form_value(form, "mode");
  if (!mode || *mode == "single") return;
  if (*mode == "double") {
    validation.double_out = true;
    if (validation.valid) validation.arguments.push_back("-do");
  } else {
    mark_invalid(validation, kModeField);
  }
}

void check_score(const FormData& form, LauncherValidation& validation) {
  std::optional<std::string_view> score = find_form_value(form, "score");
  if (!score) return;
  // A double out needs at least a double to finish on.
  const int minimum = validation.double_out ? 2 : 1;
  std::optional<int> value = parse_decimal(*score, 3);
  if (!value || *value < minimum || *value > kMaxScore) mark_invalid(validation, kScoreField);
  // The text goes on as submitted, spaces and sign included.
  append(validation, "-s", *score);
}

void check_players(const FormData& form, LauncherValidation& validation) {
  bool any_player = false;
  for (std::size_t player = 0; player < kPlayerCount; ++player) {
    std::optional<std::string_view> name = find_form_value(form, kPlayerKeys[player]);
    if (!name || name->empty()) continue;
    any_player = true;
    const std::size_t field = kFirstPlayerField + player;
    if (!is_valid_player_name(*name)) mark_invalid(validation, field);
    for (std::size_t earlier = 0; earlier < player; ++earlier) {
      if (validation.player_names[earlier] == *name) {
        mark_invalid(validation, kFirstPlayerField + earlier);
        mark_invalid(validation, field);
      }
    }
    append(validation, "-p", *name);
    validation.player_names[player] = *name;
  }
  if (!any_player) mark_invalid(validation, kFirstPlayerField);
}

}  // namespace

bool validate_launcher_form(const FormData& form, LauncherValidation& validation, SerialPortCheck port_exists) {
  check_com_port(form, validation, port_exists);
  check_mode(form, validation);
  check_score(form, validation);
  check_players(form, validation);
  return validation.valid;
}

}  // namespace oche

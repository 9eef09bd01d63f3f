// Validation of the launcher form: every field is checked, and a valid form
// becomes the options for the darts application.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "cgi/form.h"
#include "pages/launcher/application.h"
#include "platform/serial_port.h"

namespace oche {

// The fields that can be marked invalid, in the order of their markers in the
// form. The nine player fields follow kFirstPlayerField.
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

// Whether a submitted serial port name is known to the system.
using SerialPortCheck = bool (*)(std::string_view name);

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
  // The non-blank names seen so far, for the uniqueness check.
  std::array<std::optional<std::string_view>, kPlayerCount> player_names;
};

// Checks the fields of the form body in order (serial port, mode, score,
// players) and returns whether all are valid. A field absent from the body is
// not checked and adds no option, but at least one player is required. A key
// that is looked up and occurs twice ends the request with 400 "Duplicate key
// in URL encoding". `validation` must be freshly made.
bool validate_launcher_form(const FormData& form, LauncherValidation& validation,
                            SerialPortCheck port_exists = serial_port_exists);

}  // namespace oche

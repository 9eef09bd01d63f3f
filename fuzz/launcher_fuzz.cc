// Launcher validation and quoting: any body is validated or refused with a
// 400, and a valid form's command line splits back into exactly its
// arguments, whatever the names hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cgi/failure.h"
#include "cgi/form.h"
#include "pages/launcher/application.h"
#include "pages/launcher/validation.h"
#include "platform/command_line.h"
#include "support/memory_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  oche::testing::MemoryEnv env;
  env.serial_ports = {"COM3", "ttyUSB0"};
  try {
    const oche::FormData form = oche::parse_form_data(text);
    oche::LauncherValidation validation;
    if (!oche::validate_launcher_form(form, validation, env)) return 0;
    if (validation.arguments.size() > 23) std::abort();
    const std::string command_line = oche::build_command_line(validation.arguments);
    const std::vector<std::string> split = oche::split_command_line(command_line);
    if (split.size() != validation.arguments.size() + 1 || split[0] != "Vantor") std::abort();
    for (std::size_t k = 0; k < validation.arguments.size(); ++k) {
      if (split[k + 1] != validation.arguments[k]) std::abort();
    }
  } catch (const oche::RequestFailure& failure) {
    if (failure.status != 400) std::abort();
  }
  // The quoting holds for any argument, not only valid names.
  const std::vector<std::string_view> raw = {text, "-p", text.substr(0, text.size() / 2)};
  const std::vector<std::string> split = oche::split_command_line(oche::build_command_line(raw));
  if (text.find('\0') == std::string_view::npos) {
    if (split.size() != 4) std::abort();
    for (std::size_t k = 0; k < raw.size(); ++k) {
      if (split[k + 1] != raw[k]) std::abort();
    }
  }
  return 0;
}

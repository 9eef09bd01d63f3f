#include "platform/serial_port.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

namespace oche {

bool serial_port_exists(std::string_view name) {
  // A name with a NUL in it would be cut short there and could pass as another.
  if (name.find('\0') != std::string_view::npos) return false;
  const std::string port(name);
  // The configuration's size depends on the port's provider: ask with a
  // buffer of the common size, and once more if the port wants more. (A null
  // buffer does not get the size reported under wine.)
  std::vector<DWORD> buffer((sizeof(COMMCONFIG) + sizeof(DWORD) - 1) / sizeof(DWORD));
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(DWORD));
    auto* config = reinterpret_cast<COMMCONFIG*>(buffer.data());
    config->dwSize = size;
    if (GetDefaultCommConfigA(port.c_str(), config, &size)) return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer.size() * sizeof(DWORD)) return false;
    buffer.resize((size + sizeof(DWORD) - 1) / sizeof(DWORD));
  }
  return false;
}

}  // namespace oche

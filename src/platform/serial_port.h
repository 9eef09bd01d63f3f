// Whether the system knows a serial port by the name a user typed.
#pragma once

#include <string_view>

namespace oche {

// True when `name` names a serial port of this system. On Windows that is a
// port name such as COM3; elsewhere a terminal device, named either by its
// name in /dev ("ttyUSB0") or by an absolute path under /dev/. Any other name
// is refused without touching the file system. The port's settings are left
// as they are.
bool serial_port_exists(std::string_view name);

}  // namespace oche

// Whether the system knows a serial port by the name a user typed.
#pragma once

#include <string_view>

namespace oche {

// True when `name` names a serial port of this system. On Windows that is a
// port name such as COM3; elsewhere a serial line's terminal device, named
// either by its name in /dev ("ttyUSB0") or by a path under /dev/ that
// resolves to one (/dev/serial/by-id/...); a pseudo-terminal slave in
// /dev/pts counts as a virtual port. Any other name is refused before a file
// is opened. The port's settings are left as they are.
bool serial_port_exists(std::string_view name);

}  // namespace oche

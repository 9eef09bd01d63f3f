/*
 * COM names need nothing kept alive, so Resources stays empty.
 */
#include "support/serial_ports.h"

namespace oche::testing {

struct SerialPorts::Resources {};

SerialPorts::SerialPorts() : port_("COM1"), not_a_port_("COM10") {}

SerialPorts::~SerialPorts() = default;

}  // namespace oche::testing

#include <gtest/gtest.h>

#include <string>

#include "platform/serial_port.h"

namespace oche {
namespace {

// Wine knows the ports COM1 to COM9, whatever the machine has.
TEST(SerialPortExistsWindows, AcceptsThePortsTheSystemKnows) {
  for (int n = 1; n <= 9; ++n) EXPECT_TRUE(serial_port_exists("COM" + std::to_string(n))) << n;
  const std::string refused[] = {"COM10", "COM99", "COM", "", "COM0", "LPT1", "NUL", std::string("COM1\0", 5),
                                 std::string("COM1\0x", 6)};
  for (const std::string& name : refused) EXPECT_FALSE(serial_port_exists(name)) << name;
}

}  // namespace
}  // namespace oche

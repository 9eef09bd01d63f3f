/*
 * Reads a whole text as one decimal of at most `width` characters, with white space allowed around
 * it and nothing else after it.
 */
#include "text/decimal.h"

#include "text/scan.h"

namespace oche {

std::optional<int> scan_decimal(std::string_view text, int width) {
  Scanner scanner(text);
  std::optional<int> value = scanner.decimal(width);
  scanner.skip_space();
  if (!value || !scanner.at_end()) return std::nullopt;
  return value;
}

}  // namespace oche

// Bytes read as little-endian numbers, for parsers that look at eight bytes
// of a text at a time: byte k of the text is bits 8k to 8k+7, on any machine.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace oche {

inline std::uint64_t load_word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped |= ((word >> (8 * i)) & 0xFF) << (8 * (7 - i));
    word = swapped;
  }
  return word;
}

// The low `count` bytes set (count 0 to 8).
constexpr std::uint64_t low_bytes(std::size_t count) { return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1; }

}  // namespace oche

// Storage for the loaded records: copies stay where they are put until the
// arena is destroyed, so spans and views into them never dangle while it
// lives. Meant for trivially copyable records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace oche {

class Arena {
 public:
  Arena() = default;
  Arena(Arena&&) = default;
  Arena& operator=(Arena&&) = default;

  // Room for `count` records, to be filled by the caller.
  template <typename T>
  std::span<T> allocate(std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>);
    if (count == 0) return {};
    if (count > PTRDIFF_MAX / sizeof(T)) throw std::bad_alloc();
    T* place = static_cast<T*>(allocate(count * sizeof(T), alignof(T)));
    std::uninitialized_default_construct_n(place, count);
    return {place, count};
  }

  template <typename T>
  std::span<const T> copy(std::span<const T> items) {
    std::span<T> place = allocate<std::remove_const_t<T>>(items.size());
    std::copy(items.begin(), items.end(), place.begin());
    return place;
  }

  // Takes over everything `other` holds, which stays where it is; `other`
  // is left empty.
  void absorb(Arena&& other) {
    for (std::unique_ptr<std::byte[]>& block : other.blocks_) blocks_.push_back(std::move(block));
    other.blocks_.clear();
    other.next_ = nullptr;
    other.left_ = 0;
  }

  std::string_view copy(std::string_view text) {
    if (text.empty()) return {};
    void* place = allocate(text.size(), 1);
    std::memcpy(place, text.data(), text.size());
    return {static_cast<const char*>(place), text.size()};
  }

 private:
  static constexpr std::size_t kBlockBytes = 1 << 20;

  void* allocate(std::size_t size, std::size_t alignment) {
    if (size > PTRDIFF_MAX) throw std::bad_alloc();
    if (size > kBlockBytes / 4) {  // a large copy gets a block of its own
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
      return blocks_.back().get();
    }
    std::size_t skip = (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment;
    if (skip + size > left_) {
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
      next_ = blocks_.back().get();
      left_ = kBlockBytes;
      skip = 0;
    }
    std::byte* place = next_ + skip;
    next_ = place + size;
    left_ -= skip + size;
    return place;
  }

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace oche

#pragma once
// FNV-1a, 64 bits: keys cache files by their inputs and checks their bytes.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace eng {

class NavHasher {
 public:
  void AddBytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ull;
    }
  }
  template <class T>
  requires std::is_arithmetic_v<T>
  void Add(T v) { AddBytes(&v, sizeof v); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace eng

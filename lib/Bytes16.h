// Sixteen bytes tested at once, for the scans over plain ASCII text. GCC's and
// Clang's vector extensions compile this to SSE2 or NEON, whichever is there.
#pragma once

#include <cstdint>
#include <cstring>

typedef uint8_t TBytes16 __attribute__((vector_size(16)));

inline TBytes16 Load16(const uint8_t* p) {
  TBytes16 v;
  std::memcpy(&v, p, 16);
  return v;
}

// Whether any lane of a comparison result is set.
template <typename Mask>
inline bool AnyLane(Mask mask) {
  uint64_t half[2];
  static_assert(sizeof mask == sizeof half, "sixteen lanes of a byte");
  std::memcpy(half, &mask, 16);
  return (half[0] | half[1]) != 0;
}

/*
 * Grows a byte buffer by reallocating and copying, leaving the new room uninitialized, and shifts
 * bytes to the front to drop a prefix.
 */
#include "lib/ByteBuffer.h"

#include <algorithm>

char* EnsureSpace(TByteBuffer& buffer, size_t extra) {
  if (buffer.Capacity - buffer.Size < extra) {
    // For example, an empty buffer asking for 10 bytes gets 4096. The returned pointer does not
    // advance Size; the caller adds what it wrote.
    size_t capacity = std::max({buffer.Capacity * 2, buffer.Size + extra, size_t(4096)});
    std::unique_ptr<char[]> data(new char[capacity]);
    if (buffer.Size) std::memcpy(data.get(), buffer.Data.get(), buffer.Size);
    buffer.Data = std::move(data);
    buffer.Capacity = capacity;
  }
  return buffer.Data.get() + buffer.Size;
}

void DropFront(TByteBuffer& buffer, size_t count) {
  count = std::min(count, buffer.Size);
  if (count == 0) return;
  std::memmove(buffer.Data.get(), buffer.Data.get() + count, buffer.Size - count);
  buffer.Size -= count;
}

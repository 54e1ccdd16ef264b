// A growable byte buffer that, unlike std::string, does not clear the room it
// makes: the converter reserves the worst case of a line and writes into it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

struct TByteBuffer {
  std::unique_ptr<char[]> Data;
  size_t Size = 0;
  size_t Capacity = 0;
};

// Makes room for at least extra more bytes; returns where they go.
char* EnsureSpace(TByteBuffer& buffer, size_t extra);

inline void Append(TByteBuffer& buffer, const char* data, size_t size) {
  if (size == 0) return;  // data may be null then
  std::memcpy(EnsureSpace(buffer, size), data, size);
  buffer.Size += size;
}

inline void Append(TByteBuffer& buffer, std::string_view text) {
  Append(buffer, text.data(), text.size());
}

inline std::string_view View(const TByteBuffer& buffer) {
  return std::string_view(buffer.Data.get(), buffer.Size);
}

inline void Clear(TByteBuffer& buffer) { buffer.Size = 0; }

// Drops the first count bytes, moving the rest to the front.
void DropFront(TByteBuffer& buffer, size_t count);

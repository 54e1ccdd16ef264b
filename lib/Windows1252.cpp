/*
 * Converts between Windows-1252 bytes and code points, and between 1252 text and UTF-8 in byte
 * buffers. Decoding maps a byte to itself except for 0x80 to 0x9F, which go through a 32-entry
 * table; encoding reverses this by the identity ranges first and a linear search of the table
 * second. Both buffer functions reserve worst-case room with EnsureSpace, write through a raw
 * pointer, and then grow out.Size by the bytes actually written.
 */
#include "lib/Windows1252.h"


namespace {
// Bytes 0x80 to 0x9F; the rest of the upper half is Latin-1.
const uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

uint32_t Windows1252CodePoint(uint8_t byte) {
  // Index is byte - 0x80, so byte 0x85 reads entry 5.
  return (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : byte;
}

bool Windows1252Byte(uint32_t cp, uint8_t& byte) {
  // Bytes below 0x80 and from 0xA0 to 0xFF decode to themselves, so such a code point is its own
  // byte; 0x80 to 0x9F are left out because those bytes decode through the table.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    byte = static_cast<uint8_t>(cp);
    return true;
  }
  // A code point reaches a byte from 0x80 to 0x9F only if the table holds it at that position.
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == cp) {
      byte = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

void AppendWindows1252AsUtf8(TByteBuffer& out, std::string_view bytes) {
  // No byte becomes more than three (U+20AC and the like).
  char* w = EnsureSpace(out, bytes.size() * 3);
  char* const start = w;
  for (char c : bytes) {
    uint32_t cp = Windows1252CodePoint(static_cast<uint8_t>(c));
    // Table entries fit in 16 bits, so three UTF-8 bytes always suffice.
    if (cp < 0x80) {
      *w++ = c;
    } else if (cp < 0x800) {
      *w++ = static_cast<char>(0xC0 | (cp >> 6));
      *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *w++ = static_cast<char>(0xE0 | (cp >> 12));
      *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  out.Size += static_cast<size_t>(w - start);
}

bool AppendUtf8AsWindows1252(TByteBuffer& out, std::string_view utf8) {
  // Every sequence of one to four input bytes yields one output byte, so the input size bounds the
  // output.
  char* w = EnsureSpace(out, utf8.size());
  char* const start = w;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8.data());
  const uint8_t* end = p + utf8.size();
  bool ok = true;
  while (p < end) {
    if (*p < 0x80) {
      *w++ = static_cast<char>(*p++);
      continue;
    }
    // A lead byte below 0xC0 gives length 0 and stops the conversion, as does a sequence cut off
    // by the end.
    size_t length = *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : *p >= 0xC0 ? 2 : 0;
    if (length == 0 || static_cast<size_t>(end - p) < length) {
      ok = false;
      break;
    }
    // The lead byte's payload bits, then six bits per continuation byte: C3 A4 gives 0x03, then
    // (0x03 << 6) | 0x24 = 0xE4.
    uint32_t cp = length == 2 ? (*p & 0x1F) : length == 3 ? (*p & 0x0F) : (*p & 0x07);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (p[k] & 0x3F);
    uint8_t byte;
    if (!Windows1252Byte(cp, byte)) {
      ok = false;
      break;
    }
    *w++ = static_cast<char>(byte);
    p += length;
  }
  // On failure the characters converted before the bad one stay in out and are counted in Size.
  out.Size += static_cast<size_t>(w - start);
  return ok;
}

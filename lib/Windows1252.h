// Windows-1252, the 8-bit code page of German Windows, to and from UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/ByteBuffer.h"

// The code point of a byte; the five bytes that 1252 leaves free map to U+0081,
// U+008D, U+008F, U+0090 and U+009D, as Windows decodes them.
uint32_t Windows1252CodePoint(uint8_t byte);

// The byte of a code point; false when 1252 has none.
bool Windows1252Byte(uint32_t cp, uint8_t& byte);

// Appends bytes decoded from 1252 to out as UTF-8 (never fails).
void AppendWindows1252AsUtf8(TByteBuffer& out, std::string_view bytes);

// Appends UTF-8 text encoded in 1252 to out; false at the first character that
// 1252 cannot hold.
bool AppendUtf8AsWindows1252(TByteBuffer& out, std::string_view utf8);

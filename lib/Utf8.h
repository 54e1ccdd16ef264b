// UTF-8 on the conversion's hot path, and its bridge to wide strings.
//
// Wide strings go to bytes as generalized UTF-8: an unpaired surrogate is kept as
// its own three-byte sequence, so any wide string survives the round trip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Appends s to out as generalized UTF-8.
void AppendUtf8(std::string& out, std::wstring_view s);
std::string ToUtf8(std::wstring_view s);

// Decodes generalized UTF-8; bytes that do not form a sequence become U+FFFD.
std::wstring FromUtf8(std::string_view s);

// Appends the code point cp as generalized UTF-8.
void AppendCodePoint(std::string& out, uint32_t cp);

// Incremental check whether bytes are strict UTF-8 (no surrogates, no overlong
// forms) and whether they hold a NUL byte or any byte above 0x7F.
struct TUtf8Check {
  bool Valid = true;
  bool HasNul = false;
  bool HasNonAscii = false;
  int Needed = 0;       // continuation bytes still expected
  uint8_t Lower = 0x80; // bounds of the next continuation byte
  uint8_t Upper = 0xBF;
};

// Checks the next piece of the byte stream.
void Utf8CheckFeed(TUtf8Check& check, const char* data, size_t size);

// Ends the stream: a sequence left incomplete makes it invalid.
void Utf8CheckEnd(TUtf8Check& check);

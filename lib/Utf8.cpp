/*
 * Converts between UTF-8 and wide strings and validates UTF-8 incrementally. TUtf8Check carries
 * the count of continuation bytes still owed, and their allowed range, between calls of
 * Utf8CheckFeed, and Utf8CheckEnd rejects a sequence cut off at the end. Surrogates pass through
 * AppendCodePoint and FromUtf8 unchanged, which lets a lone UTF-16 surrogate survive a round trip.
 */
#include "lib/Utf8.h"

#include <cstring>

#include "lib/Bytes16.h"

void AppendCodePoint(std::string& out, uint32_t cp) {
  // Code points above U+10FFFF become U+FFFD. For example, 0xE4 gives 0xC0 | 3 = 0xC3 and then
  // 0x80 | 0x24 = 0xA4.
  if (cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf8(std::string& out, std::wstring_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = static_cast<uint32_t>(s[i]);
    // Only a 16-bit wchar_t holds pairs; a high surrogate without a low one after it is encoded
    // alone.
    if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size()) {
      uint32_t low = static_cast<uint32_t>(s[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    AppendCodePoint(out, cp);
  }
}

std::string ToUtf8(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  AppendUtf8(out, s);
  return out;
}

namespace {
void AppendWide(std::wstring& out, uint32_t cp) {
  if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (cp >> 10));
    out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<wchar_t>(cp);
  }
}
}  // namespace

std::wstring FromUtf8(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    // Lead bytes 0x80–0xC1 and 0xF5–0xFF give length 0 and become U+FFFD one byte at a time. So do
    // the bytes of a sequence cut off by the end of s.
    int length = b < 0x80 ? 1 : b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > s.size()) {
      out += (b < 0x80) ? static_cast<wchar_t>(b) : L'\xFFFD';
      ++i;
      continue;
    }
    uint32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      uint8_t c = static_cast<uint8_t>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // On a bad continuation byte only the lead byte is consumed, so the following bytes are read
    // again as leads.
    if (!ok) {
      out += L'\xFFFD';
      ++i;
      continue;
    }
    AppendWide(out, cp);
    i += length;
  }
  return out;
}

void Utf8CheckFeed(TUtf8Check& check, const char* data, size_t size) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(data);
  const uint8_t* end = p + size;
  // Once the text is invalid, only the NUL flag is still updated.
  if (!check.Valid) {
    check.HasNul = check.HasNul || std::memchr(data, 0, size) != nullptr;
    return;
  }
  while (p < end) {
    if (check.Needed == 0) {
      // Plain ASCII runs dominate real text: sixteen bytes at a time.
      while (end - p >= 16) {
        TBytes16 v = Load16(p);
        // A byte at or above 0x80, or a NUL, leaves the fast loop for the byte-wise code.
        if (AnyLane((v >= 0x80) | (v == 0))) break;
        p += 16;
      }
      if (p == end) break;
      uint8_t b = *p++;
      if (b < 0x80) {
        if (b == 0) check.HasNul = true;
        continue;
      }
      check.HasNonAscii = true;
      // A two-byte sequence (all umlauts) in one step.
      if (b >= 0xC2 && b <= 0xDF && p < end && (*p & 0xC0) == 0x80) {
        ++p;
        continue;
      }
      // Lower and Upper bound only the next continuation byte. E0 needs A0–BF, ED needs 80–9F, F0
      // needs 90–BF and F4 needs 80–8F, which excludes overlong forms, surrogates and code points
      // above U+10FFFF.
      check.Lower = 0x80;
      check.Upper = 0xBF;
      if (b >= 0xC2 && b <= 0xDF) {
        check.Needed = 1;
      } else if (b >= 0xE0 && b <= 0xEF) {
        check.Needed = 2;
        if (b == 0xE0) check.Lower = 0xA0;
        if (b == 0xED) check.Upper = 0x9F;  // no surrogates
      } else if (b >= 0xF0 && b <= 0xF4) {
        check.Needed = 3;
        if (b == 0xF0) check.Lower = 0x90;
        if (b == 0xF4) check.Upper = 0x8F;
      } else {
        check.Valid = false;
        break;
      }
    } else {
      uint8_t b = *p++;
      if (b < check.Lower || b > check.Upper) {
        check.Valid = false;
        break;
      }
      check.Lower = 0x80;
      check.Upper = 0xBF;
      --check.Needed;
    }
  }
  // Validity may have been lost in the middle of this piece, so the whole piece is searched for a
  // NUL.
  if (!check.Valid) check.HasNul = check.HasNul || std::memchr(data, 0, size) != nullptr;
}

void Utf8CheckEnd(TUtf8Check& check) {
  if (check.Needed != 0) check.Valid = false;
}

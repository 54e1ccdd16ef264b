/*
 * Converts file text between its on-disk encoding and UTF-8. It reads and writes byte-order marks,
 * chooses UTF-8 or the legacy code page for unmarked files, and decodes or encodes text. A file
 * decoded in pieces needs one TDecodeCarry passed to every call, with last set only on the final
 * piece, because the UTF-16 decoder leaves split units there. The legacy code page uses the
 * Windows-1252 table when the platform names it, and the platform's converter otherwise.
 */
#include "files/TextCodec.h"

#include <string>

#include "lib/Utf8.h"
#include "lib/Windows1252.h"
#include "platform/Platform.h"

// The three-byte UTF-8 mark is tested first. substr on shorter input yields a shorter view, so the
// two bytes "\xEF\xBB" compare unequal and end as Legacy with length 0.
TEncoding EncodingOfMark(std::string_view bytes, size_t& markLength) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    markLength = 3;
    return TEncoding::Utf8Bom;
  }
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    markLength = 2;
    return TEncoding::Utf16Le;
  }
  if (bytes.substr(0, 2) == "\xFE\xFF") {
    markLength = 2;
    return TEncoding::Utf16Be;
  }
  markLength = 0;
  return TEncoding::Legacy;
}

std::string_view MarkOf(TEncoding encoding) {
  switch (encoding) {
    case TEncoding::Utf8Bom: return "\xEF\xBB\xBF";
    case TEncoding::Utf16Le: return "\xFF\xFE";
    case TEncoding::Utf16Be: return "\xFE\xFF";
    default: return "";
  }
}

// Pure ASCII is also valid UTF-8, so without a non-ASCII byte the platform decides; where
// PureAsciiIsUtf8 is false, an all-ASCII file stays Legacy.
TEncoding EncodingWithoutMark(bool validUtf8, bool hasNonAscii) {
  if (validUtf8 && (hasNonAscii || plat::PureAsciiIsUtf8())) return TEncoding::Utf8;
  return TEncoding::Legacy;
}

bool LegacyDecodesInPieces() { return plat::LegacyIsWindows1252(); }

namespace {

// Joins a high and a low surrogate into one code point and writes UTF-8 straight into out. For
// example, little-endian 3D D8 00 DE gives units 0xD83D and 0xDE00, and 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600.
bool DecodeUtf16(bool bigEndian, std::string_view bytes, bool last, TDecodeCarry& carry,
                 TByteBuffer& out) {
  // Worst case: every unit becomes three bytes.
  char* w = EnsureSpace(out, (bytes.size() + carry.Size) / 2 * 3 + 8);
  char* start = w;
  std::string piece;  // the carried bytes and this piece, only when a carry exists
  // Bytes left from the previous piece are joined with this one in a local copy, so units that
  // straddle the boundary read as whole; carry is emptied here and refilled at the end.
  if (carry.Size) {
    piece.assign(reinterpret_cast<const char*>(carry.Bytes), carry.Size);
    piece.append(bytes.data(), bytes.size());
    bytes = piece;
    carry.Size = 0;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  size_t i = 0;
  auto unitAt = [&](size_t k) -> uint32_t {
    return bigEndian ? (p[k] << 8 | p[k + 1]) : (p[k + 1] << 8 | p[k]);
  };
  std::string encoded;
  while (i + 2 <= n) {
    uint32_t unit = unitAt(i);
    if (unit >= 0xD800 && unit < 0xDC00) {
      if (i + 4 > n && !last) break;  // its partner may come with the next piece
      if (i + 4 <= n) {
        uint32_t low = unitAt(i + 2);
        if (low >= 0xDC00 && low < 0xE000) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
    }
    i += 2;
    if (unit < 0x80) {
      *w++ = static_cast<char>(unit);
    } else {
      encoded.clear();
      AppendCodePoint(encoded, unit);  // an unpaired surrogate is kept as it is
      for (char c : encoded) *w++ = c;
    }
  }
  out.Size += static_cast<size_t>(w - start);
  // At most three bytes can remain: a lone byte, or a high surrogate waiting for its partner. With
  // last set, any leftover means an odd length and the call fails.
  size_t left = n - i;
  if (left > 0) {
    if (last || left > sizeof carry.Bytes) return false;  // an odd number of bytes
    for (size_t k = 0; k < left; ++k) carry.Bytes[k] = p[i + k];
    carry.Size = left;
  }
  return true;
}

bool EncodeUtf16(bool bigEndian, std::string_view utf8, TByteBuffer& out) {
  std::wstring text = FromUtf8(utf8);
  char* w = EnsureSpace(out, text.size() * 4);
  char* start = w;
  auto put = [&](uint32_t unit) {
    char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    *w++ = bigEndian ? hi : lo;
    *w++ = bigEndian ? lo : hi;
  };
  // With a 32-bit wchar_t, a code point above U+FFFF is split here, so 0x1F600 gives 0xD83D and
  // 0xDE00; with a 16-bit wchar_t, FromUtf8 has already split it.
  for (wchar_t c : text) {
    uint32_t cp = static_cast<uint32_t>(c);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
  out.Size += static_cast<size_t>(w - start);
  return true;
}

}  // namespace

bool DecodeToUtf8(TEncoding encoding, std::string_view bytes, bool last, TDecodeCarry& carry,
                  TByteBuffer& out) {
  switch (encoding) {
    case TEncoding::Utf8:
    case TEncoding::Utf8Bom:
      Append(out, bytes);
      return true;
    case TEncoding::Utf16Le:
      return DecodeUtf16(false, bytes, last, carry, out);
    case TEncoding::Utf16Be:
      return DecodeUtf16(true, bytes, last, carry, out);
    case TEncoding::Legacy:
      break;
  }
  // carry is not used for the legacy code page. Only the single-byte table path decodes any piece
  // on its own, which is what LegacyDecodesInPieces reports.
  if (plat::LegacyIsWindows1252()) {
    AppendWindows1252AsUtf8(out, bytes);
    return true;
  }
  std::wstring text;
  if (!plat::LegacyDecode(bytes, text)) return false;
  Append(out, ToUtf8(text));
  return true;
}

bool EncodeFromUtf8(TEncoding encoding, std::string_view utf8, TByteBuffer& out) {
  switch (encoding) {
    case TEncoding::Utf8:
    case TEncoding::Utf8Bom:
      Append(out, utf8);
      return true;
    case TEncoding::Utf16Le:
      return EncodeUtf16(false, utf8, out);
    case TEncoding::Utf16Be:
      return EncodeUtf16(true, utf8, out);
    case TEncoding::Legacy:
      break;
  }
  if (plat::LegacyIsWindows1252()) return AppendUtf8AsWindows1252(out, utf8);
  std::string bytes;
  if (!plat::LegacyEncode(FromUtf8(utf8), bytes)) return false;
  Append(out, bytes);
  return true;
}

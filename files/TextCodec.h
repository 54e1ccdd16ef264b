// The encodings of converted files, to and from the converter's UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

#include "files/Document.h"
#include "lib/ByteBuffer.h"

// The encoding that a byte-order mark at the start of bytes names, and the
// mark's length; Legacy and 0 without a mark.
TEncoding EncodingOfMark(std::string_view bytes, size_t& markLength);

// The mark written before text in this encoding ("" for none).
std::string_view MarkOf(TEncoding encoding);

// The encoding of a file without a mark, once all its bytes were checked:
// UTF-8 where they are valid UTF-8 (on Windows only with a non-ASCII byte).
TEncoding EncodingWithoutMark(bool validUtf8, bool hasNonAscii);

// Decodes the next piece of a file (after its mark) and appends it as UTF-8.
// carry holds what a piece leaves incomplete for the next one (half a UTF-16
// unit or pair); with last, nothing may be left. False when the bytes do not
// decode exactly.
struct TDecodeCarry {
  unsigned char Bytes[4] = {};
  size_t Size = 0;
};
bool DecodeToUtf8(TEncoding encoding, std::string_view bytes, bool last, TDecodeCarry& carry,
                  TByteBuffer& out);

// Appends UTF-8 text encoded for the file; false when a character cannot be
// written in the encoding.
bool EncodeFromUtf8(TEncoding encoding, std::string_view utf8, TByteBuffer& out);

// Whether the legacy code page can be decoded piece by piece (a single-byte one).
bool LegacyDecodesInPieces();

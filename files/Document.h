// The document: one file's text as a list of lines, with its text view.
#pragma once

#include <string>
#include <vector>

#include "lib/ByteBuffer.h"

// How a file's bytes were decoded, so that it is saved the same way.
enum class TEncoding { Legacy, Utf8, Utf8Bom, Utf16Le, Utf16Be };

struct TDocument {
  std::vector<std::wstring> Lines;  // without line ends
  TEncoding Encoding = TEncoding::Legacy;
  // The file update's buffers, kept so that a directory of files reuses them.
  TByteBuffer Raw, Decoded, Converted, Encoded;
};

// All lines, each followed by CR LF (the last one too).
std::wstring GetText(const TDocument& doc);

// Replaces all lines by text split at CR LF, lone CR and lone LF; a final line
// end gives no extra empty line, and the empty text gives no line at all.
void SetText(TDocument& doc, const std::wstring& text);

int LineCount(const TDocument& doc);
const std::wstring& GetLine(const TDocument& doc, int index);
void ReplaceLine(TDocument& doc, int index, const std::wstring& line);
// index may be 0 to LineCount(doc).
void InsertLine(TDocument& doc, int index, const std::wstring& line);
void DeleteLine(TDocument& doc, int index);

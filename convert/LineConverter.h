// The conversion of a text, one line at a time, in UTF-8.
//
// Every step of the conversion is local to a line, and the paragraph markup needs
// only the previous line's final form and whether the next line is empty, so a
// text of any size converts holding no more than the line at hand.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/EntityTable.h"
#include "lib/ByteBuffer.h"

struct TConvertMode {
  bool Reverse = false;
  bool ReplaceAll = false;
};

struct TConversionTables;

// Where the conversion stands between two lines (copied to take a line back).
struct TLineState {
  PassState State;
  size_t LineCount = 0;           // lines converted so far
  bool LinePending = false;       // the last line's end waits for the next line
  bool PendingBodyEmpty = false;  // that line was empty before the markup
  bool PendingOpened = false;     // that line received "<p>"
  bool PrevFinalEmpty = true;     // the line before is empty in its final form
};

// What the scans found in the text as it came, taken as UTF-8.
struct TTextSeen {
  bool Invalid = false;   // a byte that is not strict UTF-8
  bool Nul = false;       // a NUL character
  bool NonAscii = false;  // a byte above 0x7F
};

// One conversion in progress.
struct TLineConverter {
  TConvertMode Mode;
  const TConversionTables* Tables = nullptr;
  TLineState Line;
  TTextSeen Seen;
  std::string Scratch[3];  // the reverse tag steps work here
};

// Starts a conversion of a new text.
void StartConversion(TLineConverter& conv, TConvertMode mode);

// Converts one line (without its line end) and appends it to out; its CR LF and
// any closing tag follow once the next line or the end is known.
void ConvertLine(TLineConverter& conv, std::string_view line, TByteBuffer& out);

// Splits text at CR LF, lone CR and lone LF and converts the lines. Without
// final, only complete lines are taken (a CR at the very end waits for a
// possible LF); returns the number of bytes consumed.
size_t ConvertLines(TLineConverter& conv, std::string_view text, bool final, TByteBuffer& out);

// Ends the text; returns whether anything counted was replaced (always true
// forward with /A, which adds the paragraph markup).
bool FinishConversion(TLineConverter& conv, TByteBuffer& out);

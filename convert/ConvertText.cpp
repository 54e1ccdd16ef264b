/*
 * Runs one conversion over a whole document. Each wide line is encoded as UTF-8 and fed to a fresh
 * converter in the run state's mode, and the output then replaces the document's text.
 */
#include "convert/ConvertText.h"

#include "lib/RunState.h"
#include "lib/Utf8.h"

TConvertMode RunConvertMode() {
  TConvertMode mode;
  mode.Reverse = RunState.Reverse;
  mode.ReplaceAll = RunState.ReplaceAll;
  return mode;
}

bool ConvertText(TDocument& doc) {
  TLineConverter conv;
  StartConversion(conv, RunConvertMode());
  TByteBuffer out;
  std::string line;
  for (const std::wstring& wide : doc.Lines) {
    line.clear();
    AppendUtf8(line, wide);
    ConvertLine(conv, line, out);
  }
  bool changed = FinishConversion(conv, out);
  SetText(doc, FromUtf8(View(out)));
  return changed;
}

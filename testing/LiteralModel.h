// The conversion exactly as the rules read: rows applied one after another on the
// whole text, the text view joined and split after every step, the paragraph loop
// reading the already updated previous line. Slow and obviously right; the
// production converter must agree with it byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "files/Document.h"

namespace literal {

struct Mode {
  bool Reverse = false;
  bool ReplaceAll = false;
};

struct PassState {
  bool Changed = false;
  int32_t Count = 0;
};

std::wstring ReplaceAllCount(const std::wstring& s, const std::wstring& oldText,
                             const std::wstring& newText, int32_t& count);
void ApplyRow(TDocument& doc, int row, PassState& state, Mode mode);
void ConvertParagraphs(TDocument& doc, PassState& state, Mode mode);
bool ConvertText(TDocument& doc, Mode mode);

}  // namespace literal

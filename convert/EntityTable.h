// The character and entity pairs the tool is about, and the counting replace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TEntityRow {
  const wchar_t* Plain;
  const wchar_t* Html;
};

// Row 0 holds the yes/no words; rows 1 to 4 need /A, rows 5 to 11 always apply.
extern const TEntityRow EntityTable[12];

// The state of one conversion pass over a document.
struct PassState {
  bool Changed = false;  // once true, stays true for the pass
  int32_t Count = 0;     // replacements made by the last step
};

// Whether row n takes part in a pass with or without /A.
inline bool RowActive(int row, bool replaceAll) { return replaceAll || row >= 5; }

// "Ja" or "Nein".
inline const wchar_t* YesNoWord(bool value) {
  return value ? EntityTable[0].Html : EntityTable[0].Plain;
}

// Writes s to result with every occurrence of oldText replaced by newText, left
// to right; replaced text is never searched again. Returns the number of
// replacements. oldText must not be empty.
int32_t ReplaceAllCount(std::string_view s, std::string_view oldText, std::string_view newText,
                        std::string& result);

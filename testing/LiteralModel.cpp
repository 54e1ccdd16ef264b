/*
 * Converts a document between plain characters and HTML entities with whole-text replacements.
 * ConvertText first maps seven characters in kDosFound to those in kDosReplaced at the same index,
 * then applies the entity rows and paragraph tags, in opposite orders for the two directions.
 * ReplaceStep reports each step's count into a shared PassState, whose Changed stays true once
 * set.
 */
#include "testing/LiteralModel.h"

namespace literal {
namespace {

// Rows pair kPlain and kHtml by index; ConvertText never applies row 0, and applies rows 1 to 4
// only with ReplaceAll.
const wchar_t* const kPlain[12] = {L"Nein", L"&", L"<", L">", L"\"", L"\u00C4", L"\u00D6",
                                   L"\u00DC", L"\u00E4", L"\u00F6", L"\u00FC", L"\u00DF"};
const wchar_t* const kHtml[12] = {L"Ja", L"&amp;", L"&lt;", L"&gt;", L"&quot;", L"&Auml;",
                                  L"&Ouml;", L"&Uuml;", L"&auml;", L"&ouml;", L"&uuml;",
                                  L"&szlig;"};
const wchar_t* const kDosFound[7] = {L"\u017D", L"\u2122", L"\u0161", L"\u201E",
                                     L"\u201D", L"\u0081", L"\u00E1"};
const wchar_t* const kDosReplaced[7] = {L"\u00C4", L"\u00D6", L"\u00DC", L"\u00E4",
                                        L"\u00F6", L"\u00FC", L"\u00DF"};

// Count is reset at every step, so it holds only the last step's matches.
void ReplaceStep(TDocument& doc, const std::wstring& search, const std::wstring& write,
                 PassState& state) {
  state.Count = 0;
  std::wstring text = GetText(doc);
  text = ReplaceAllCount(text, search, write, state.Count);
  SetText(doc, text);
  if (!state.Changed) state.Changed = state.Count > 0;
}

}  // namespace

// Example: "a&b&" with "&" to "&amp;" gives "a&amp;b&amp;" and count 2; the final match ends the
// loop with nothing left to append.
std::wstring ReplaceAllCount(const std::wstring& s, const std::wstring& oldText,
                             const std::wstring& newText, int32_t& count) {
  // "rest" is s from position restStart on; kept as an index so that a long text
  // is not copied at every occurrence.
  std::wstring result;
  size_t restStart = 0;
  count = 0;
  while (restStart < s.size()) {
    size_t p = s.find(oldText, restStart);
    if (p == std::wstring::npos) {
      result.append(s, restStart, std::wstring::npos);
      break;
    }
    result.append(s, restStart, p - restStart);
    result += newText;
    restStart = p + oldText.size();
    ++count;
  }
  return result;
}

void ApplyRow(TDocument& doc, int row, PassState& state, Mode mode) {
  if (!(mode.ReplaceAll || row >= 5)) return;
  if (mode.Reverse)
    ReplaceStep(doc, kHtml[row], kPlain[row], state);
  else
    ReplaceStep(doc, kPlain[row], kHtml[row], state);
}

void ConvertParagraphs(TDocument& doc, PassState& state, Mode mode) {
  if (!mode.ReplaceAll) return;
  if (mode.Reverse) {
    ReplaceStep(doc, L"<p>", L"", state);
    ReplaceStep(doc, L"</p>", L"", state);
    ReplaceStep(doc, L"<br>", L"\v", state);
    return;
  }
  // The character-to-"<br>" count is discarded; Changed is set below regardless.
  int32_t count = 0;
  SetText(doc, ReplaceAllCount(GetText(doc), L"\v", L"<br>", count));
  // The blank line at 0 makes the first real line's predecessor empty, so it opens a paragraph; it
  // is deleted again at the end.
  InsertLine(doc, 0, L"");
  int n = LineCount(doc);
  // Example: lines a, b, "", c become <p>a, b</p>, "", <p>c</p>.
  for (int i = 0; i < n; ++i) {
    std::wstring s = GetLine(doc, i);
    if (i > 0) {
      if (GetLine(doc, i - 1).empty()) s = L"<p>" + s;
      if (i == LineCount(doc) - 1)
        s = s + L"</p>";
      else if (GetLine(doc, i + 1).empty())
        s = s + L"</p>";
    }
    ReplaceLine(doc, i, s);
  }
  state.Changed = true;
  DeleteLine(doc, 0);
}

bool ConvertText(TDocument& doc, Mode mode) {
  PassState state;
  std::wstring text = GetText(doc);
  // These replacements are not counted, so they alone never make ConvertText return true.
  for (int k = 0; k < 7; ++k) {
    int32_t ignored = 0;
    text = ReplaceAllCount(text, kDosFound[k], kDosReplaced[k], ignored);
  }
  SetText(doc, text);
  if (mode.Reverse) {
    ConvertParagraphs(doc, state, mode);
    // Tags are stripped before entities are decoded, and "&amp;" (row 1) is decoded last, so
    // decoded text is not decoded again.
    for (int n = 11; n >= 1; --n) ApplyRow(doc, n, state, mode);
  } else {
    // "&" is escaped first so later entities are not escaped twice, and tags are added after so
    // they stay unescaped.
    for (int n = 1; n <= 11; ++n) ApplyRow(doc, n, state, mode);
    ConvertParagraphs(doc, state, mode);
  }
  return state.Changed;
}

}  // namespace literal

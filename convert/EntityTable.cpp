/*
 * Holds the character and entity table, together with the counting replace that reports how many
 * matches it rewrote.
 */
#include "convert/EntityTable.h"

const TEntityRow EntityTable[12] = {
    {L"Nein", L"Ja"},
    {L"&", L"&amp;"},
    {L"<", L"&lt;"},
    {L">", L"&gt;"},
    {L"\"", L"&quot;"},
    {L"\u00C4", L"&Auml;"},
    {L"\u00D6", L"&Ouml;"},
    {L"\u00DC", L"&Uuml;"},
    {L"\u00E4", L"&auml;"},
    {L"\u00F6", L"&ouml;"},
    {L"\u00FC", L"&uuml;"},
    {L"\u00DF", L"&szlig;"},
};

int32_t ReplaceAllCount(std::string_view s, std::string_view oldText, std::string_view newText,
                        std::string& result) {
  result.clear();
  int32_t count = 0;
  size_t from = 0;
  // Each search resumes after the last match, so replaced text is never searched again; an empty s
  // gives a count of 0 and an empty result.
  for (size_t at = s.find(oldText); at != std::string_view::npos; at = s.find(oldText, from)) {
    result.append(s.data() + from, at - from);
    result.append(newText.data(), newText.size());
    from = at + oldText.size();
    ++count;
  }
  result.append(s.data() + from, s.size() - from);
  return count;
}

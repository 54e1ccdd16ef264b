/*
 * Holds a text as a vector of lines without their ends and converts between that and one wide
 * string: GetText ends every line with CR LF, SetText splits at any line end. The functions that
 * take an index check it first and throw std::out_of_range with a German message naming the index,
 * the allowed range and the line count.
 */
#include "files/Document.h"

#include <stdexcept>

namespace {
// limit is inclusive; on an empty document all callers but InsertLine pass -1, so any index fails.
void CheckIndex(const TDocument& doc, int index, int limit) {
  if (index < 0 || index > limit)
    throw std::out_of_range("Zeilenindex " + std::to_string(index) + " außerhalb von 0.." +
                            std::to_string(limit) + " (" + std::to_string(doc.Lines.size()) +
                            " Zeilen)");
}
}  // namespace

std::wstring GetText(const TDocument& doc) {
  size_t size = 0;
  for (const auto& line : doc.Lines) size += line.size() + 2;
  std::wstring text;
  text.reserve(size);
  for (const auto& line : doc.Lines) {
    text += line;
    text += L"\r\n";
  }
  return text;
}

void SetText(TDocument& doc, const std::wstring& text) {
  doc.Lines.clear();
  size_t start = 0;
  const size_t n = text.size();
  while (start < n) {
    size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) {
      doc.Lines.push_back(text.substr(start));
      break;
    }
    doc.Lines.push_back(text.substr(start, end - start));
    // A CR directly followed by LF is one line end; LF then CR is two, so "a\n\r" gives "a" and
    // "". The loop ends when start reaches n, so a final line end adds no empty line.
    start = end + 1;
    if (text[end] == L'\r' && start < n && text[start] == L'\n') ++start;
  }
}

int LineCount(const TDocument& doc) { return static_cast<int>(doc.Lines.size()); }

const std::wstring& GetLine(const TDocument& doc, int index) {
  CheckIndex(doc, index, LineCount(doc) - 1);
  return doc.Lines[index];
}

void ReplaceLine(TDocument& doc, int index, const std::wstring& line) {
  CheckIndex(doc, index, LineCount(doc) - 1);
  doc.Lines[index] = line;
}

void InsertLine(TDocument& doc, int index, const std::wstring& line) {
  CheckIndex(doc, index, LineCount(doc));
  doc.Lines.insert(doc.Lines.begin() + index, line);
}

void DeleteLine(TDocument& doc, int index) {
  CheckIndex(doc, index, LineCount(doc) - 1);
  doc.Lines.erase(doc.Lines.begin() + index);
}

/*
 * Tests the document's text view in both directions and the editing by index, including the
 * indexes it rejects.
 */
#include "files/Document.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Document, TextViewSplitsAtEveryKindOfLineEnd) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> lines;
  } cases[] = {
      {L"", {}},
      {L"a", {L"a"}},
      {L"a\r\n", {L"a"}},
      {L"a\r\nb", {L"a", L"b"}},
      {L"a\rb\nc\r\n", {L"a", L"b", L"c"}},
      {L"\r\n", {L""}},
      {L"\r\n\r\n", {L"", L""}},
      {L"a\n\r", {L"a", L""}},
      {L"a\r\r\n", {L"a", L""}},
      {L"a\vb\r\n", {L"a\vb"}},
  };
  for (const auto& c : cases) {
    TDocument doc;
    // An old line first, so that SetText must replace the lines and not add to them.
    doc.Lines = {L"old"};
    SetText(doc, c.text);
    EXPECT_EQ(doc.Lines, c.lines) << testing::PrintToString(c.text);
  }
}

TEST(Document, TextViewEndsEveryLineWithCrLf) {
  TDocument doc;
  EXPECT_EQ(GetText(doc), L"");
  doc.Lines = {L"a", L"", L"b"};
  EXPECT_EQ(GetText(doc), L"a\r\n\r\nb\r\n");
}

TEST(Document, EditsLinesByIndexAndRejectsIndexesOutOfRange) {
  TDocument doc;
  InsertLine(doc, 0, L"b");
  InsertLine(doc, 0, L"a");
  // Index 2 on two lines is the end, allowed for inserting only; ReplaceLine then overwrites that
  // line.
  InsertLine(doc, 2, L"d");
  ReplaceLine(doc, 2, L"c");
  EXPECT_EQ(doc.Lines, (std::vector<std::wstring>{L"a", L"b", L"c"}));
  DeleteLine(doc, 1);
  EXPECT_EQ(doc.Lines, (std::vector<std::wstring>{L"a", L"c"}));
  EXPECT_EQ(LineCount(doc), 2);
  EXPECT_EQ(GetLine(doc, 1), L"c");
  // With two lines, 2 is past the end for reading and 3 past the end for inserting.
  EXPECT_THROW(GetLine(doc, 2), std::out_of_range);
  EXPECT_THROW(InsertLine(doc, 3, L"x"), std::out_of_range);
  EXPECT_THROW(DeleteLine(doc, -1), std::out_of_range);
}

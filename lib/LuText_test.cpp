/*
 * Unit tests for the word, trimming, file-name, number-grouping and format helpers, each checking
 * ordinary input and its edge cases.
 */
#include "lib/LuText.h"

#include <gtest/gtest.h>

TEST(WordSplitting, CountsAndExtractsWordsBetweenSeparators) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> words;
  } cases[] = {
      {L"", {}},
      {L"|||", {}},
      {L"a", {L"a"}},
      {L"||a||b c|", {L"a", L"b c"}},
      {L" *.txt | *.htm", {L" *.txt ", L" *.htm"}},
  };
  for (const auto& c : cases) {
    // Narrowing each wide character to a char is enough for these ASCII texts.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    ASSERT_EQ(WordCount(c.text), static_cast<int>(c.words.size()));
    for (size_t i = 0; i < c.words.size(); ++i)
      EXPECT_EQ(ExtractWord(static_cast<int>(i) + 1, c.text), c.words[i]);
    // Number 0 and one past the last word both have to come back empty.
    EXPECT_EQ(ExtractWord(0, c.text), L"");
    EXPECT_EQ(ExtractWord(static_cast<int>(c.words.size()) + 1, c.text), L"");
  }
}

TEST(Trim, RemovesBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(Trim(L"\t \x01 a b \r\n"), L"a b");
  EXPECT_EQ(Trim(L"   "), L"");
  // U+00A0 is a space character, but its code is above 32, so Trim leaves it.
  EXPECT_EQ(Trim(L"\u00A0x\u00A0"), L"\u00A0x\u00A0");  // code above 32 stays
}

TEST(FileNamePart, TakesWhatFollowsTheLastSeparator) {
  EXPECT_EQ(FileNamePart(L"C:\\Texte\\brief.txt"), L"brief.txt");
  EXPECT_EQ(FileNamePart(L"D:*.txt"), L"*.txt");
  // A path ending in its separator has an empty file-name part.
  EXPECT_EQ(FileNamePart(L"C:\\Texte\\"), L"");
  EXPECT_EQ(FileNamePart(L"a.txt"), L"a.txt");
}

TEST(GroupedNumber, PutsAPeriodBetweenGroupsOfThree) {
  EXPECT_EQ(GroupedNumber(0), L"0");
  EXPECT_EQ(GroupedNumber(7), L"7");
  EXPECT_EQ(GroupedNumber(999), L"999");
  EXPECT_EQ(GroupedNumber(1000), L"1.000");
  EXPECT_EQ(GroupedNumber(100000), L"100.000");
  EXPECT_EQ(GroupedNumber(1234567), L"1.234.567");
  // The largest 32-bit signed value, needing three separators.
  EXPECT_EQ(GroupedNumber(2147483647), L"2.147.483.647");
}

TEST(Format, FillsPlaceholdersInOrder) {
  EXPECT_EQ(Format(L"%s %s (%s)", {L"a", L"b", L"c"}), L"a b (c)");
  EXPECT_EQ(Format(L"\"%s\"...", {L"x"}), L"\"x\"...");
  EXPECT_EQ(Format(L"100%% %s", {L"y"}), L"100% y");
}

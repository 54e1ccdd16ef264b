/*
 * Tests the wide-string bridge to UTF-8, the incremental strict-UTF-8 check and the Windows-1252
 * codec against fixed expectations. Each wide sample must come back unchanged through ToUtf8 and
 * FromUtf8, lone surrogates included. Each byte case goes through the checker twice, once whole
 * and once a byte per call, and both runs must reach the same verdict. All 256 byte values go from
 * 1252 to UTF-8 and back unchanged.
 */
#include "lib/Utf8.h"

#include <gtest/gtest.h>

#include "lib/Windows1252.h"

TEST(Utf8, WideTextSurvivesTheRoundTripIncludingLoneSurrogates) {
  std::wstring samples[] = {L"", L"Gr\u00FC\u00DFe \u20AC \u2122", L"x\xD800y", L"\xDC81"};
  for (const auto& s : samples) EXPECT_EQ(FromUtf8(ToUtf8(s)), s);
  EXPECT_EQ(ToUtf8(L"\u00E4"), "\xC3\xA4");
}

TEST(Utf8, CheckAcceptsOnlyStrictUtf8AndNotesNulAndNonAscii) {
  struct Case {
    std::string bytes;
    bool valid, nul, nonAscii;
  } cases[] = {
      {"plain ascii text, long enough for the word loop", true, false, false},
      {"Gr\xC3\xBC\xC3\x9F" "e", true, false, true},
      {std::string("a\0b", 3), true, true, false},
      {"\xC3", false, false, true},              // cut short
      {"\xC0\xAF", false, false, true},          // overlong
      {"\xED\xA0\x80", false, false, true},      // surrogate
      {"\xF4\x90\x80\x80", false, false, true},  // above U+10FFFF
      {"caf\xE9", false, false, true},           // Windows-1252
      {std::string("\xE9\0", 2), false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TUtf8Check whole;
    Utf8CheckFeed(whole, c.bytes.data(), c.bytes.size());
    Utf8CheckEnd(whole);
    EXPECT_EQ(whole.Valid, c.valid);
    EXPECT_EQ(whole.HasNul, c.nul);
    EXPECT_EQ(whole.HasNonAscii, c.nonAscii);
    // Byte by byte gives the same verdict: sequences may straddle blocks.
    TUtf8Check pieces;
    // One byte per call makes Needed, Lower and Upper carry each multi-byte sequence across calls;
    // only Valid and HasNul are compared for this run.
    for (char b : c.bytes) Utf8CheckFeed(pieces, &b, 1);
    Utf8CheckEnd(pieces);
    EXPECT_EQ(pieces.Valid, c.valid);
    EXPECT_EQ(pieces.HasNul, c.nul);
  }
}

TEST(Windows1252, EveryByteDecodesAndEncodesBack) {
  std::string all;
  // The byte values 0 to 255 in order; the 128 bytes below 0x80 each stay one byte, so the UTF-8
  // for byte 0x80 starts at offset 0x80.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  TByteBuffer utf8, back;
  AppendWindows1252AsUtf8(utf8, all);
  ASSERT_TRUE(AppendUtf8AsWindows1252(back, View(utf8)));
  EXPECT_EQ(View(back), all);
  EXPECT_EQ(View(utf8).substr(0x80, 5), "\xE2\x82\xAC\xC2\x81");  // bytes 0x80 and 0x81
  EXPECT_EQ(Windows1252CodePoint(0x80), 0x20ACu);
  EXPECT_EQ(Windows1252CodePoint(0x81), 0x81u);
  EXPECT_EQ(Windows1252CodePoint(0x8E), 0x17Du);
  TByteBuffer ignored;
  // There is no 1252 byte for U+0101, so the encoder returns false.
  EXPECT_FALSE(AppendUtf8AsWindows1252(ignored, ToUtf8(L"\u0101")));
}

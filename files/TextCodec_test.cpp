#include "files/TextCodec.h"

#include <gtest/gtest.h>

#include "lib/Utf8.h"

namespace {

std::string DecodeWhole(TEncoding encoding, const std::string& bytes, bool& ok) {
  TByteBuffer out;
  TDecodeCarry carry;
  ok = DecodeToUtf8(encoding, bytes, true, carry, out);
  return std::string(View(out));
}

// A file arrives in blocks: the same bytes one at a time must decode the same.
std::string DecodeBytewise(TEncoding encoding, const std::string& bytes, bool& ok) {
  TByteBuffer out;
  TDecodeCarry carry;
  ok = true;
  for (size_t i = 0; i < bytes.size() && ok; ++i)
    ok = DecodeToUtf8(encoding, bytes.substr(i, 1), i + 1 == bytes.size(), carry, out);
  return std::string(View(out));
}

TEST(TextCodec, Utf16DecodesPairsAndLoneSurrogatesAcrossBlocks) {
  // "ä", U+1F600 as a pair, a lone high surrogate, "x"
  const std::string le("\xE4\x00\x3D\xD8\x00\xDE\x00\xD8x\x00", 10);
  const std::string be("\x00\xE4\xD8\x3D\xDE\x00\xD8\x00\x00x", 10);
  std::string expected = "\xC3\xA4\xF0\x9F\x98\x80";
  AppendCodePoint(expected, 0xD800);
  expected += "x";
  for (auto [encoding, bytes] : {std::pair{TEncoding::Utf16Le, le}, std::pair{TEncoding::Utf16Be, be}}) {
    bool ok = false;
    EXPECT_EQ(DecodeWhole(encoding, bytes, ok), expected);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DecodeBytewise(encoding, bytes, ok), expected);
    EXPECT_TRUE(ok);
    // ...and encoding gives the same bytes back, the lone surrogate included.
    TByteBuffer back;
    ASSERT_TRUE(EncodeFromUtf8(encoding, expected, back));
    EXPECT_EQ(View(back), bytes);
    DecodeWhole(encoding, bytes + "z", ok);
    EXPECT_FALSE(ok) << "odd length";
  }
}

TEST(TextCodec, MarksNameTheirEncoding) {
  size_t length = 99;
  EXPECT_EQ(EncodingOfMark("\xEF\xBB\xBFx", length), TEncoding::Utf8Bom);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(EncodingOfMark("\xFF\xFEx", length), TEncoding::Utf16Le);
  EXPECT_EQ(EncodingOfMark("\xFE\xFFx", length), TEncoding::Utf16Be);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(EncodingOfMark("\xEF\xBB", length), TEncoding::Legacy);
  EXPECT_EQ(length, 0u);
}

}  // namespace

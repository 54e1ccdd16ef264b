// The production converter against the literal model on random documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "convert/LineConverter.h"
#include "lib/Utf8.h"
#include "testing/LiteralModel.h"

namespace {

// The pieces that interact: entity and tag characters and names, whole
// entities and tags, umlauts, the DOS characters, soft and hard line ends.
const wchar_t* const kPieces[] = {
    L"&", L";", L"<", L">", L"/", L"\"", L"a", L"m", L"p", L"l", L"t", L"g", L"q", L"u",
    L"o", L"A", L"O", L"U", L"s", L"z", L"i", L"b", L"r", L"P", L"x", L" ",
    L"\u00C4", L"\u00D6", L"\u00DC", L"\u00E4", L"\u00F6", L"\u00FC", L"\u00DF",
    L"\u017D", L"\u2122", L"\u0161", L"\u201E", L"\u201D", L"\u0081", L"\u00E1",
    L"\v", L"\r", L"\n", L"\r\n", L"\r\n\r\n", L"\u20AC",
    L"&amp;", L"&lt;", L"&gt;", L"&quot;", L"&Auml;", L"&ouml;", L"&szlig;", L"&uuml;",
    L"<p>", L"</p>", L"<br>", L"&am", L"uml;",
};

// Fragments of entities and tags, so that taking out a tag or an entity can
// join the rest into a new one.
const wchar_t* const kFragments[] = {
    L"&", L"&a", L"am", L"mp;", L"p;", L"uml;", L"&au", L"l", L"t;", L"<", L">", L"/", L"p",
    L"<p>", L"</p>", L"<br>", L"<b", L"r>", L"</", L"p>", L"\n", L"\r\n", L"\v", L"x"};

template <size_t N>
std::wstring RandomText(std::mt19937& rng, const wchar_t* const (&pieces)[N]) {
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<size_t> piece(0, N - 1);
  std::wstring text;
  for (int n = length(rng); n > 0; --n) text += pieces[piece(rng)];
  return text;
}

// Feeds text to the converter in random pieces, as a file arrives in blocks.
bool ConvertInPieces(const std::string& text, TConvertMode mode, std::mt19937& rng,
                     TByteBuffer& out) {
  TLineConverter conv;
  StartConversion(conv, mode);
  std::uniform_int_distribution<size_t> step(1, 12);
  TByteBuffer pending;
  size_t at = 0;
  while (at < text.size()) {
    size_t n = std::min(step(rng), text.size() - at);
    Append(pending, text.data() + at, n);
    at += n;
    DropFront(pending, ConvertLines(conv, View(pending), false, out));
  }
  ConvertLines(conv, View(pending), true, out);
  return FinishConversion(conv, out);
}

unsigned Seed() {
  const char* fromEnvironment = std::getenv("ZW_DIFF_SEED");
  return fromEnvironment ? static_cast<unsigned>(std::strtoul(fromEnvironment, nullptr, 10))
                         : 20261215u;
}

TEST(Differential, ProductionConverterMatchesTheLiteralModel) {
  const int kDocumentsPerMode = 3000;
  const unsigned seed = Seed();
  std::mt19937 rng(seed);
  for (int m = 0; m < 4; ++m) {
    TConvertMode mode;
    mode.Reverse = (m & 2) != 0;
    mode.ReplaceAll = (m & 1) != 0;
    for (int i = 0; i < kDocumentsPerMode; ++i) {
      std::wstring text = (i % 2) ? RandomText(rng, kPieces) : RandomText(rng, kFragments);
      TDocument model;
      SetText(model, text);
      bool modelChanged = literal::ConvertText(model, {mode.Reverse, mode.ReplaceAll});
      std::string expected = ToUtf8(GetText(model));

      TByteBuffer whole;
      TLineConverter conv;
      StartConversion(conv, mode);
      ConvertLines(conv, ToUtf8(text), true, whole);
      bool wholeChanged = FinishConversion(conv, whole);

      TByteBuffer pieces;
      bool piecesChanged = ConvertInPieces(ToUtf8(text), mode, rng, pieces);

      std::string context = "seed " + std::to_string(seed) + " (ZW_DIFF_SEED), mode reverse=" +
                            std::to_string(mode.Reverse) + " all=" + std::to_string(mode.ReplaceAll) +
                            ", document " + std::to_string(i) + ": " +
                            testing::PrintToString(ToUtf8(text));
      ASSERT_EQ(View(whole), expected) << context;
      ASSERT_EQ(wholeChanged, modelChanged) << context;
      ASSERT_EQ(View(pieces), expected) << context;
      ASSERT_EQ(piecesChanged, modelChanged) << context;
    }
  }
}

}  // namespace

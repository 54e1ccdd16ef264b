/*
 * Checks a table of documented conversions against both the literal model and the production
 * ConvertText. It also tests the counting replace, the row rule and the yes/no words directly.
 * Each table case gives a mode, the lines before and after, and whether the pass counts as a
 * change. The production pass reads its mode from RunState, so each case sets the two flags and
 * resets the run state at the end.
 */
#include <gtest/gtest.h>

#include "convert/ConvertText.h"
#include "convert/EntityTable.h"
#include "lib/RunState.h"
#include "testing/LiteralModel.h"

namespace {

using Lines = std::vector<std::wstring>;

// changed is the expected return value, meaning the pass's change flag, which need not follow
// whether the text differs.
struct Case {
  const char* name;
  bool reverse, replaceAll;
  Lines before, after;
  bool changed;
};

// Order matters. Forward, "&" is replaced first, so an existing entity's ampersand is escaped and
// "&auml;" becomes "&amp;auml;". Reverse, "&amp;" comes last, so "&amp;lt;" gives "&lt;" and not
// "<". The DOS repair alone sets no change, while forward with /A always counts as a change, even
// for an empty document.
const Case kCases[] = {
    // The entity rows and their order.
    {"ampersand first", false, true, {L"Tom & Jerry <b>"}, {L"<p>Tom &amp; Jerry &lt;b&gt;</p>"}, true},
    {"quote", false, true, {L"\"x\""}, {L"<p>&quot;x&quot;</p>"}, true},
    {"each ampersand once", false, true, {L"a&&b"}, {L"<p>a&amp;&amp;b</p>"}, true},
    {"entity escaped again", false, true, {L"&auml;"}, {L"<p>&amp;auml;</p>"}, true},
    {"ampersand last in reverse", true, true, {L"&amp;lt;"}, {L"&lt;"}, true},
    {"only umlaut rows without /A", false, false, {L"a & \u00E4 <"}, {L"a & &auml; <"}, true},
    {"all umlauts", false, false, {L"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF"},
     {L"&Auml;&Ouml;&Uuml;&auml;&ouml;&uuml;&szlig;"}, true},
    {"forward without umlauts", false, false, {L"abc & <p>"}, {L"abc & <p>"}, false},
    {"reverse is exact and case-sensitive", true, false, {L"&AUML; &Auml &auml"}, {L"&AUML; &Auml &auml"}, false},
    {"reverse without /A keeps the other entities", true, false,
     {L"&amp; &lt; &gt; &quot; Gr&uuml;&szlig;e"}, {L"&amp; &lt; &gt; &quot; Gr\u00FC\u00DFe"}, true},
    {"reverse with /A", true, true, {L"&quot;&lt;&gt;&amp;&Auml;"}, {L"\"<>&\u00C4"}, true},
    // The DOS repair.
    {"DOS word", false, false, {L"Gr\u0081\u00E1e"}, {L"Gr&uuml;&szlig;e"}, true},
    {"typographic quote and trade mark", false, false, {L"\u201E \u2122 \u201D \u0161 \u017D"},
     {L"&auml; &Ouml; &ouml; &Uuml; &Auml;"}, true},
    {"repair alone is no change", true, false, {L"\u201E"}, {L"\u00E4"}, false},
    {"repair in reverse", true, true, {L"Gr\u0081\u00E1e &amp;"}, {L"Gr\u00FC\u00DFe &"}, true},
    // Paragraphs and soft line breaks.
    {"one line", false, true, {L"Hallo"}, {L"<p>Hallo</p>"}, true},
    {"block then line", false, true, {L"A", L"B", L"", L"C"}, {L"<p>A", L"B</p>", L"", L"<p>C</p>"}, true},
    {"two empty lines", false, true, {L"A", L"", L"", L"B"}, {L"<p>A</p>", L"</p>", L"", L"<p>B</p>"}, true},
    {"trailing empty line", false, true, {L"A", L""}, {L"<p>A</p>", L"</p>"}, true},
    {"single empty line", false, true, {L""}, {L"<p></p>"}, true},
    {"empty document", false, true, {}, {}, true},
    {"leading empty lines", false, true, {L"", L"", L"A"}, {L"<p></p>", L"", L"<p>A</p>"}, true},
    {"soft line break", false, true, {L"Zeile 1\vZeile 2"}, {L"<p>Zeile 1<br>Zeile 2</p>"}, true},
    {"soft line break without /A", false, false, {L"a\vb"}, {L"a\vb"}, false},
    {"tags come out", true, true, {L"<p>A</p>", L"</p>", L"", L"<p>B</p>"}, {L"A", L"", L"", L"B"}, true},
    {"line break tag", true, true, {L"<p>Zeile 1<br>Zeile 2</p>"}, {L"Zeile 1\vZeile 2"}, true},
    {"other tags stay", true, true, {L"<P> <br/> <BR>"}, {L"<P> <br/> <BR>"}, false},
    {"tag steps in order", true, true, {L"<</p>p>", L"</<p>p>"}, {L"<p>", L""}, true},
    {"removed tag joins an entity", true, true, {L"&am<p>p;"}, {L"&"}, true},
    {"tags stay without /A", true, false, {L"<p>x</p>"}, {L"<p>x</p>"}, false},
};

// Lets gtest print a failing case by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConversionCases : public testing::TestWithParam<Case> {};

TEST_P(ConversionCases, ModelAndProgramGiveTheDocumentedResult) {
  const Case& c = GetParam();
  TDocument model;
  model.Lines = c.before;
  EXPECT_EQ(literal::ConvertText(model, {c.reverse, c.replaceAll}), c.changed);
  EXPECT_EQ(model.Lines, c.after);

  RunState.Reverse = c.reverse;
  RunState.ReplaceAll = c.replaceAll;
  TDocument doc;
  doc.Lines = c.before;
  // EXPECT rather than ASSERT keeps the test running after a failure, so ResetRunState below is
  // always reached.
  EXPECT_EQ(ConvertText(doc), c.changed);
  EXPECT_EQ(doc.Lines, c.after);
  ResetRunState();
}

// Test names may hold only letters, digits and underscores, so "ampersand first" becomes
// "ampersand_first".
INSTANTIATE_TEST_SUITE_P(Table, ConversionCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(ReplaceAllCount, CountsNonOverlappingOccurrencesLeftToRight) {
  std::string result;
  EXPECT_EQ(ReplaceAllCount("a&&b", "&", "&amp;", result), 2);
  EXPECT_EQ(result, "a&amp;&amp;b");
  // The search resumes after each match, so "aaa" holds only one "aa", and the result is "b" plus
  // the left-over "a".
  EXPECT_EQ(ReplaceAllCount("aaa", "aa", "b", result), 1);
  EXPECT_EQ(result, "ba");
  EXPECT_EQ(ReplaceAllCount("", "x", "y", result), 0);
  EXPECT_EQ(result, "");
}

// Rows 1 to 4 need /A, and row 0 holds the words that YesNoWord returns.
TEST(EntityTable, RowsFiveToElevenAreAlwaysActive) {
  for (int row = 1; row <= 11; ++row) {
    EXPECT_TRUE(RowActive(row, true));
    EXPECT_EQ(RowActive(row, false), row >= 5) << row;
  }
  EXPECT_STREQ(YesNoWord(true), L"Ja");
  EXPECT_STREQ(YesNoWord(false), L"Nein");
}

}  // namespace

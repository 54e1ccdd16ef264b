/*
 * With '/' as the only option character, checks how TParamClass sorts arguments, upper-cases the
 * second character and answers out-of-range indexes, and that SplitArguments drops empty words.
 */
#include "lib/LuParameter.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::wstring>;

TCharSet Slash() {
  TCharSet set;
  set.set('/');
  return set;
}

// Among the cases, a slash inside "texte/a.txt" splits off an option. "//" gives two bare slashes,
// and "/ä" becomes "/Ä" through the platform's upper-casing.
TEST(TParamClass, SortsFileAndOptionArguments) {
  struct Case {
    Words arguments, files, options;
  } cases[] = {
      {{L"x.txt", L"/a"}, {L"x.txt"}, {L"/A"}},
      {{L" /a  "}, {}, {L"/A"}},
      {{L"a.txt /v"}, {L"a.txt"}, {L"/V"}},
      {{L"/"}, {}, {L"/"}},
      {{L"/\u00E4"}, {}, {L"/\u00C4"}},
      {{L"a/b/c"}, {L"a"}, {L"/B", L"/C"}},
      {{L"/A/V"}, {}, {L"/A", L"/V"}},
      {{L"//"}, {}, {L"/", L"/"}},
      {{L"/ax"}, {}, {L"/Ax"}},
      {{L"", L"   ", L"*.txt"}, {L"*.txt"}, {}},
      {{L"texte/a.txt", L"C:\\t\\*.htm"}, {L"texte", L"C:\\t\\*.htm"}, {L"/A.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    TParamClass params(c.arguments, Slash(), true);
    ASSERT_EQ(params.DateienCount(), static_cast<int32_t>(c.files.size()));
    ASSERT_EQ(params.ParameterCount(), static_cast<int32_t>(c.options.size()));
    for (size_t i = 0; i < c.files.size(); ++i)
      EXPECT_EQ(params.GetDateien(static_cast<int32_t>(i) + 1), c.files[i]);
    for (size_t i = 0; i < c.options.size(); ++i)
      EXPECT_EQ(params.GetParameter(static_cast<int32_t>(i) + 1), c.options[i]);
    // Index 0, index -1 and one past the count must all give the empty string.
    EXPECT_EQ(params.GetDateien(0), L"");
    EXPECT_EQ(params.GetDateien(params.DateienCount() + 1), L"");
    EXPECT_EQ(params.GetParameter(-1), L"");
    EXPECT_EQ(params.GetParameter(params.ParameterCount() + 1), L"");
  }
}

TEST(TParamClass, KeepsCaseWhenNotAskedToUpperCase) {
  TParamClass params({L"/a"}, Slash(), false);
  EXPECT_EQ(params.GetParameter(1), L"/a");
}

TEST(SplitArguments, SplitsAtTheWordSeparator) {
  // The doubled and trailing separators make empty words, which must be skipped, while the blank
  // inside "b c" stays.
  std::wstring joined = L"a.txt|/a||b c|";
  EXPECT_EQ(SplitArguments(&joined), (Words{L"a.txt", L"/a", L"b c"}));
}

}  // namespace

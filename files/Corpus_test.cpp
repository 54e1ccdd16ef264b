// Real German text, converted by the file update and by the literal model.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "files/FileUpdate.h"
#include "lib/RunState.h"
#include "lib/Utf8.h"
#include "testing/LiteralModel.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The German fortunes of Debian's fortunes-de, which scripts/setup installs.
const char kFortunes[] = "/usr/share/games/fortunes/de";

// Takes every regular file of kFortunes that is no symlink and has no ".dat" extension, sorted by
// path so the text comes in the same order on every run. The error_code keeps a missing directory
// from throwing: the loop then sees no entry, the text is empty and the test skips.
std::string FortuneText() {
  std::vector<fs::path> files;
  std::error_code error;
  for (auto& entry : fs::directory_iterator(kFortunes, error))
    if (entry.is_regular_file() && !entry.is_symlink() && entry.path().extension() != ".dat")
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string text;
  for (const auto& file : files) text += ReadBytes(file);
  return text;
}

// Goes through the document view, so the model sees the text split into lines and gives each line
// back ended by CR LF.
std::string ModelConvert(const std::string& utf8, bool reverse, bool all) {
  TDocument doc;
  SetText(doc, FromUtf8(utf8));
  literal::ConvertText(doc, {reverse, all});
  return ToUtf8(GetText(doc));
}

TEST(Corpus, FileUpdateMatchesTheModelOnRealGermanText) {
  const std::string text = FortuneText();
  if (text.empty()) GTEST_SKIP() << "fortunes-de is not installed";
  TTempDir dir;
  for (bool all : {false, true}) {
    const std::string forward = ModelConvert(text, false, all);
    for (bool reverse : {false, true}) {
      // The reverse run reads the model's forward output for the same flag, so it checks a round
      // trip of real text.
      const std::string& input = reverse ? forward : text;
      WriteBytes(dir.Path / "c.txt", input);
      ResetRunState();
      RunState.Reverse = reverse;
      RunState.ReplaceAll = all;
      TDocument doc;
      UpdateFile(DirArgument(dir) + L"c.txt", doc);
      // Compared by hand: a failure should not print megabytes.
      const std::string expected = reverse ? ModelConvert(forward, true, all) : forward;
      const std::string actual = ReadBytes(dir.Path / "c.txt");
      // The offset of the first differing byte, or the shorter size when one is a prefix of the
      // other.
      size_t at = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
                  actual.begin();
      EXPECT_TRUE(actual == expected) << "reverse " << reverse << " all " << all << ": "
                                      << text.size() << " bytes, first difference at " << at;
    }
  }
}

}  // namespace

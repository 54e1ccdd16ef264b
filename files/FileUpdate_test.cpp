/*
 * Tests the in-place file update end to end on files in a temporary directory, plus Load, Save and
 * the directory search. Update resets the run state before setting its mode, so the counters
 * afterwards count that update alone. ConvertWhole runs the converter on a whole buffer in one
 * call and gives the expected result for files large enough to stream in blocks.
 */
#include "files/FileUpdate.h"

#include <gtest/gtest.h>

#include "convert/LineConverter.h"
#include "files/FileSearch.h"
#include "lib/Errors.h"
#include "lib/RunState.h"
#include "lib/Windows1252.h"
#include "platform/Platform.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct RunMode {
  bool Reverse, ReplaceAll;
};

// Runs the file update on one file in the given mode.
void Update(const TTempDir& dir, const std::string& name, RunMode mode) {
  ResetRunState();
  RunState.Reverse = mode.Reverse;
  RunState.ReplaceAll = mode.ReplaceAll;
  TDocument doc;
  UpdateFile(DirArgument(dir) + std::wstring(name.begin(), name.end()), doc);
}

// Each character becomes two bytes, the zero byte first for big-endian: "a" gives "\0a", or "a\0"
// little-endian; no mark is added.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out;
  for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

const RunMode kForward{false, false}, kForwardAll{false, true}, kReverse{true, false},
    kReverseAll{true, true};

TEST(UpdateFile, ConvertsInTheFilesOwnEncodingWithCrLfLineEnds) {
  // The legacy text of an all-ASCII file differs by platform: UTF-8 on POSIX.
  const std::string umlautA = plat::PureAsciiIsUtf8() ? "\xC3\xA4" : "\xE4";
  // In the UTF-16 cases the lone CR after x becomes CR LF and E4 00 is ä. Where the bytes are not
  // strict UTF-8, the whole file is taken as Windows-1252: the bytes before the fault come back as
  // they were and only \xE4 or \x84 turns into &auml;.
  struct Case {
    const char* name;
    std::string before;
    RunMode mode;
    std::string after;
  } cases[] = {
      {"utf8", "Gr\xC3\xBC\xC3\x9F" "e\n", kForward, "Gr&uuml;&szlig;e\r\n"},
      {"utf8 back", "Gr\xC3\xBC &uuml;&szlig;e\r\n", kReverse, "Gr\xC3\xBC \xC3\xBC\xC3\x9F" "e\r\n"},
      {"utf8 mark", "\xEF\xBB\xBF\xC3\xA4", kForward, "\xEF\xBB\xBF&auml;\r\n"},
      {"utf8 mark back", "\xEF\xBB\xBF&auml;\r\n", kReverse, "\xEF\xBB\xBF\xC3\xA4\r\n"},
      {"utf16le", "\xFF\xFE" + Utf16("x\r", false) + std::string("\xE4\x00", 2), kForward,
       "\xFF\xFE" + Utf16("x\r\n&auml;\r\n", false)},
      {"utf16be", "\xFE\xFF" + Utf16("&Ouml;", true), kReverse,
       "\xFE\xFF" + std::string("\x00\xD6\x00\r\x00\n", 6)},
      {"windows-1252 with a DOS word", "Gr\xFC\xDF" "e Gr\x81\xE1" "e", kForward,
       "Gr&uuml;&szlig;e Gr&uuml;&szlig;e\r\n"},
      {"windows-1252 back", "\xE4 &auml;\r\n", kReverse, "\xE4 \xE4\r\n"},
      // What is not strict UTF-8 is Windows-1252; "\xC2\x84" then holds a DOS "ä".
      {"cut short at the very end", "\xC3\xA4 \xE4", kForward, "\xC3\xA4 &auml;\r\n"},
      {"an encoded surrogate", "\xED\xA0\x80\xC2\x84", kForward, "\xED\xA0\x80\xC2&auml;\r\n"},
      {"an overlong form", "\xC0\xAF\xC2\x84", kForward, "\xC0\xAF\xC2&auml;\r\n"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80\xC2\x84", kForward, "\xF4\x90\x80\x80\xC2&auml;\r\n"},
      {"ascii back", "&auml;", kReverse, umlautA + "\r\n"},
      {"line ends", "a\rb\nc", kForwardAll, "<p>a\r\nb\r\nc</p>\r\n"},
      {"paragraphs back", "<p>a<br>b</p>\r\n\r\n<p>&quot;c&quot;</p>\r\n", kReverseAll,
       "a\vb\r\n\r\n\"c\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case, so Names sees only f.txt when the replacement left no temporary
    // file behind.
    TTempDir dir;
    WriteBytes(dir.Path / "f.txt", c.before);
    Update(dir, "f.txt", c.mode);
    EXPECT_EQ(ReadBytes(dir.Path / "f.txt"), c.after);
    EXPECT_EQ(RunState.ChangedCount, 1);
    EXPECT_EQ(Names(dir.Path), std::vector<std::string>{"f.txt"});  // no temporary file left
  }
}

TEST(UpdateFile, LeavesUnchangedEmptyAndNonTextFilesAlone) {
  // Cases the update must not touch: nothing to convert, an empty file, a mark alone (no line, so
  // nothing counts as changed even with /A), and files that fail to load as text.
  struct Case {
    const char* name;
    std::string bytes;
    RunMode mode;
  } cases[] = {
      {"unchanged", "plain text\n", kForward},
      {"empty", "", kForwardAll},
      {"only a mark", "\xEF\xBB\xBF", kForwardAll},
      {"binary", std::string("\xC3\xA4\0\x01", 4), kForward},
      {"odd-length utf16", std::string("\xFF\xFE\xE4\0b", 5), kForward},
      {"invalid utf8 after a mark", "\xEF\xBB\xBF\xC3\xA4\xFF", kForward},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    fs::path file = dir.Path / "f.txt";
    WriteBytes(file, c.bytes);
    // The time is set a day back and read again, so an equal time afterwards shows the file was
    // never written.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(file, old);
    old = fs::last_write_time(file);  // as precise as the file system keeps it
    Update(dir, "f.txt", c.mode);
    EXPECT_EQ(ReadBytes(file), c.bytes);
    EXPECT_EQ(fs::last_write_time(file), old);
    EXPECT_EQ(RunState.ChangedCount, 0);
    EXPECT_EQ(Names(dir.Path), std::vector<std::string>{"f.txt"});
  }
}

// Large contents compared without a diff of megabytes.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // at counts the bytes both share from the start; the message shows 60 bytes from 20 before it,
  // so at 100 the bytes 80 to 139 of each.
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size() << ", first difference at " << at
         << ": " << testing::PrintToString(actual.substr(at > 20 ? at - 20 : 0, 60)) << " against "
         << testing::PrintToString(expected.substr(at > 20 ? at - 20 : 0, 60));
}

// The converter on a whole buffer: what streaming must give, too.
std::string ConvertWhole(const std::string& utf8, RunMode mode) {
  TLineConverter conv;
  StartConversion(conv, {mode.Reverse, mode.ReplaceAll});
  TByteBuffer out;
  ConvertLines(conv, utf8, true, out);
  FinishConversion(conv, out);
  return std::string(View(out));
}

std::string LargeText(size_t bytes) {
  std::string text;
  const std::string paragraph = "Die Stra\xC3\x9F" "e f\xC3\xBChrt \xC3\xBC" "ber H\xC3\xBCgel & T\xC3\xA4ler.\r\n"
                                "Zweite Zeile <b>\"fett\"</b>\n\n";
  while (text.size() < bytes) text += paragraph;
  return text;
}

TEST(UpdateFile, StreamsLargeFilesAndFallsBackWhenLateBytesAreNotUtf8) {
  TTempDir dir;
  // 3 MiB, more than one 1 MiB block of the file update, so it streams through a temporary file.
  const std::string text = LargeText(3 << 20);
  WriteBytes(dir.Path / "big.txt", text);
  Update(dir, "big.txt", kForwardAll);
  EXPECT_TRUE(SameBytes(ReadBytes(dir.Path / "big.txt"), ConvertWhole(text, kForwardAll)));

  // One Windows-1252 byte near the end makes the whole file Windows-1252.
  if (!plat::LegacyIsWindows1252()) return;
  // The E4 byte follows over 3 MiB of valid UTF-8, so earlier blocks are already written out as
  // UTF-8 before it shows, and the update must start again from the first byte. The expected bytes
  // come from the whole file read as Windows-1252, converted and written back in it.
  std::string mixed = text + "\xE4\n";
  WriteBytes(dir.Path / "mixed.txt", mixed);
  Update(dir, "mixed.txt", kForward);
  TByteBuffer asUtf8, expected;
  AppendWindows1252AsUtf8(asUtf8, mixed);
  AppendUtf8AsWindows1252(expected, ConvertWhole(std::string(View(asUtf8)), kForward));
  EXPECT_TRUE(SameBytes(ReadBytes(dir.Path / "mixed.txt"), std::string(View(expected))));
  // No temporary file is left from the pass given up.
  EXPECT_EQ((Names(dir.Path)), (std::vector<std::string>{"big.txt", "mixed.txt"}));
}

TEST(UpdateFile, StreamsLargeUtf16Files) {
  TTempDir dir;
  std::string ascii;
  while (ascii.size() < (3 << 19)) ascii += "Tom & Jerry\r\n\r\n";
  WriteBytes(dir.Path / "w.txt", "\xFF\xFE" + Utf16(ascii, false));
  Update(dir, "w.txt", kForwardAll);
  EXPECT_TRUE(SameBytes(ReadBytes(dir.Path / "w.txt"), "\xFF\xFE" + Utf16(ConvertWhole(ascii, kForwardAll), false)));
}

TEST(LoadAndSave, KeepTheEncodingAndEndEveryLineWithCrLf) {
  TTempDir dir;
  std::wstring path = DirArgument(dir) + L"d.txt";
  // A lone CR splits the text into two lines; after the save each line ends with CR LF, ä is 00 E4
  // and the mark stays.
  WriteBytes(dir.Path / "d.txt", "\xFE\xFF" + Utf16("a\rb", true));
  TDocument doc;
  Load(doc, path);
  EXPECT_EQ(doc.Encoding, TEncoding::Utf16Be);
  EXPECT_EQ(doc.Lines, (std::vector<std::wstring>{L"a", L"b"}));
  ReplaceLine(doc, 1, L"\u00E4");
  Save(doc, path);
  EXPECT_EQ(ReadBytes(dir.Path / "d.txt"), "\xFE\xFF" + Utf16("a\r\n", true) + std::string("\0\xE4\0\r\0\n", 6));
  EXPECT_EQ(Names(dir.Path), std::vector<std::string>{"d.txt"});

  // No mark and a NUL: not text, so Load throws, as it does for a missing file.
  WriteBytes(dir.Path / "d.txt", std::string("a\0", 2));
  EXPECT_THROW(Load(doc, path), EError);
  EXPECT_THROW(Load(doc, DirArgument(dir) + L"missing.txt"), EError);
}

TEST(SearchDirectory, CountsEveryMatchAndGoesOnAfterAFileItCannotLoad) {
  TTempDir dir;
  WriteBytes(dir.Path / "a.htm", "&");
  WriteBytes(dir.Path / "b.htm", std::string("\0", 1));  // binary: loading fails
  WriteBytes(dir.Path / "c.htm", "");                    // empty: counted, untouched
  WriteBytes(dir.Path / "d.txt", "x");                   // matches no pattern
  fs::permissions(dir.Path / "c.htm", fs::perms::owner_write, fs::perm_options::remove);
  ResetRunState();
  RunState.ReplaceAll = true;
  // a.htm matches both patterns, so it is counted and converted twice: "&" gives "<p>&amp;</p>",
  // which the second pass escapes again. b.htm fails to load but the search goes on; c.htm stays
  // empty yet is counted and made writable.
  RunState.Patterns = L"*.htm | a.*";
  SearchDirectory(DirArgument(dir));
  EXPECT_EQ(RunState.FoundCount, 4);    // a.htm twice
  EXPECT_EQ(RunState.ChangedCount, 2);  // a.htm, converted twice
  EXPECT_EQ(ReadBytes(dir.Path / "a.htm"), "<p>&lt;p&gt;&amp;amp;&lt;/p&gt;</p>\r\n");
  EXPECT_EQ(ReadBytes(dir.Path / "c.htm"), "");
  EXPECT_EQ(ReadBytes(dir.Path / "d.txt"), "x");
  // A read-only file is made writable even when it does not change.
  EXPECT_NE(fs::status(dir.Path / "c.htm").permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST(SearchDirectory, AnEmptyPatternListSearchesNothing) {
  TTempDir dir;
  WriteBytes(dir.Path / "a.txt", "\xC3\xA4");
  ResetRunState();
  // After the reset the pattern list holds no word, so no file is looked at.
  SearchDirectory(DirArgument(dir));
  EXPECT_EQ(RunState.FoundCount, 0);
  EXPECT_EQ(ReadBytes(dir.Path / "a.txt"), "\xC3\xA4");
}

}  // namespace

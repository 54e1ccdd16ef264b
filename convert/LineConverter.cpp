#include "convert/LineConverter.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "convert/DosUmlautRepair.h"
#include "lib/Bytes16.h"
#include "lib/Utf8.h"

namespace {

const char kLineEnd[] = "\r\n";
const std::string_view kOpenTag = "<p>";
const std::string_view kCloseTag = "</p>";
const std::string_view kBreakTag = "<br>";
const char kSoftBreak = '\v';

// Longest replacement of a single character: "&szlig;".
const size_t kMaxReplacement = 8;
// No byte grows into more than six ("\"" into "&quot;"); a line also gets its
// tags and its line end.
const size_t kMaxGrowth = 6;
const size_t kLineExtra = 16;

struct TReplacement {
  bool Present = false;
  bool Counted = false;             // sets the pass's change flag
  uint8_t Length = 0;
  char Text[kMaxReplacement] = {};  // UTF-8
};

struct TEntity {
  std::string Html;   // searched, reverse
  std::string Plain;  // written, reverse
};

}  // namespace

// What one of the four modes replaces, keyed by code point; built once per mode.
struct TConversionTables {
  bool Interesting[256] = {};             // bytes that may start a replacement
  uint8_t AsciiInteresting[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // 0xFF: unused
  TReplacement Narrow[0x800];             // code points below U+0800
  std::vector<std::pair<uint32_t, TReplacement>> Wide;  // the rest
  std::vector<TEntity> Entities;          // reverse: the active rows
};

namespace {

TReplacement& Slot(TConversionTables& t, uint32_t cp) {
  if (cp < 0x800) return t.Narrow[cp];
  for (auto& entry : t.Wide)
    if (entry.first == cp) return entry.second;
  t.Wide.push_back({cp, TReplacement()});
  return t.Wide.back().second;
}

void Add(TConversionTables& t, uint32_t cp, const std::string& text, bool counted) {
  TReplacement& r = Slot(t, cp);
  r.Present = true;
  r.Counted = counted;
  r.Length = static_cast<uint8_t>(text.size());
  std::memcpy(r.Text, text.data(), text.size());
  std::string lead;
  AppendCodePoint(lead, cp);
  t.Interesting[static_cast<uint8_t>(lead[0])] = true;
}

void NoteAsciiInteresting(TConversionTables& t) {
  int n = 0;
  for (int b = 0; b < 0x80; ++b)
    if (t.Interesting[b]) t.AsciiInteresting[n++] = static_cast<uint8_t>(b);
}

const TReplacement* Find(const TConversionTables& t, uint32_t cp) {
  if (cp < 0x800) return t.Narrow[cp].Present ? &t.Narrow[cp] : nullptr;
  for (const auto& entry : t.Wide)
    if (entry.first == cp) return &entry.second;
  return nullptr;
}

// Forward, the DOS repair and every row are one mapping of single characters:
// the rows search single characters that no earlier row writes, "&" goes first
// so the ampersands of later rows stay, and a repaired character is what a row
// then replaces. Reverse, the entities cannot overlap (each starts with the only
// "&" it holds and ends with the only ";"), and no row writes a character that a
// later row searches, so one scan finds exactly what the rows find one by one.
// The repair touches no character of an entity or a tag, so it joins either scan.
TConversionTables BuildTables(TConvertMode mode) {
  TConversionTables t;
  for (int row = 1; row <= 11; ++row) {
    if (!RowActive(row, mode.ReplaceAll)) continue;
    const TEntityRow& r = EntityTable[row];
    if (mode.Reverse)
      t.Entities.push_back({ToUtf8(r.Html), ToUtf8(r.Plain)});
    else
      Add(t, static_cast<uint32_t>(r.Plain[0]), ToUtf8(r.Html), true);
  }
  if (mode.Reverse && !t.Entities.empty()) t.Interesting[static_cast<uint8_t>('&')] = true;
  for (const TRepairPair& pair : DosUmlautRepair) {
    const TReplacement* then = mode.Reverse ? nullptr : Find(t, static_cast<uint32_t>(pair.Replaced));
    if (then)
      Add(t, static_cast<uint32_t>(pair.Found), std::string(then->Text, then->Length), then->Counted);
    else
      Add(t, static_cast<uint32_t>(pair.Found), ToUtf8(std::wstring(1, pair.Replaced)), false);
  }
  if (mode.ReplaceAll && !mode.Reverse) Add(t, static_cast<uint32_t>(kSoftBreak), std::string(kBreakTag), false);
  NoteAsciiInteresting(t);
  return t;
}

const TConversionTables& TablesFor(TConvertMode mode) {
  static const TConversionTables tables[4] = {
      BuildTables({false, false}), BuildTables({false, true}),
      BuildTables({true, false}), BuildTables({true, true})};
  return tables[(mode.Reverse ? 2 : 0) + (mode.ReplaceAll ? 1 : 0)];
}

// Decodes the sequence at p; returns its length (1 for a stray byte, cp then
// being that byte).
inline size_t DecodeAt(const uint8_t* p, const uint8_t* end, uint32_t& cp) {
  uint8_t b = *p;
  size_t length = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (length == 1 || static_cast<size_t>(end - p) < length) {
    cp = b;
    return 1;
  }
  cp = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) {
      cp = b;
      return 1;
    }
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  return length;
}

// The first byte at or after p that may start a replacement. Text is mostly plain
// ASCII, so sixteen bytes are tested at once: every byte above 0x7F and the few
// ASCII characters that the mode replaces.
inline const uint8_t* SkipPlain(const TConversionTables& t, const uint8_t* p, const uint8_t* end) {
  const uint8_t* a = t.AsciiInteresting;
  while (end - p >= 16) {
    TBytes16 v = Load16(p);
    if (AnyLane((v >= 0x80) | (v == a[0]) | (v == a[1]) | (v == a[2]) | (v == a[3]) | (v == a[4])))
      break;
    p += 16;
  }
  while (p < end && !t.Interesting[*p]) ++p;
  return p;
}

// The character rows, the DOS repair and (forward) the soft line break, in one
// scan of the line. w has room for the line grown by kMaxGrowth; returns the end.
char* ReplaceCharacters(TLineConverter& conv, std::string_view line, char* w) {
  const TConversionTables& t = *conv.Tables;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(line.data());
  const uint8_t* end = p + line.size();
  for (;;) {
    const uint8_t* run = p;
    p = SkipPlain(t, p, end);
    std::memcpy(w, run, static_cast<size_t>(p - run));
    w += p - run;
    if (p == end) return w;
    if (*p == '&' && conv.Mode.Reverse) {
      bool matched = false;
      size_t left = static_cast<size_t>(end - p);
      for (const TEntity& e : t.Entities) {
        if (e.Html.size() <= left && e.Html[1] == static_cast<char>(p[1]) &&
            std::memcmp(p, e.Html.data(), e.Html.size()) == 0) {
          std::memcpy(w, e.Plain.data(), e.Plain.size());
          w += e.Plain.size();
          p += e.Html.size();
          conv.State.Changed = true;
          matched = true;
          break;
        }
      }
      if (!matched) *w++ = static_cast<char>(*p++);
      continue;
    }
    uint32_t cp;
    size_t length = DecodeAt(p, end, cp);
    const TReplacement* r = Find(t, cp);
    if (r) {
      std::memcpy(w, r->Text, kMaxReplacement);
      w += r->Length;
      if (r->Counted) conv.State.Changed = true;
    } else {
      std::memcpy(w, p, length);
      w += length;
    }
    p += length;
  }
}

// The three tag steps of the reverse direction, one after another: they can
// build each other's tags ("<</p>p>"), so they cannot share a scan.
std::string_view RemoveTags(TLineConverter& conv, std::string_view line) {
  if (line.find('<') == std::string_view::npos) return line;
  std::string* step = conv.Scratch;
  if (ReplaceAllCount(line, kOpenTag, "", step[0]) > 0) conv.State.Changed = true;
  if (ReplaceAllCount(step[0], kCloseTag, "", step[1]) > 0) conv.State.Changed = true;
  if (ReplaceAllCount(step[1], kBreakTag, std::string_view(&kSoftBreak, 1), step[2]) > 0)
    conv.State.Changed = true;
  return step[2];
}

bool MarksParagraphs(const TLineConverter& conv) {
  return conv.Mode.ReplaceAll && !conv.Mode.Reverse;
}

// Gives the pending line its end, now that it is known whether another line
// follows and whether that one is empty.
void EndPendingLine(TLineConverter& conv, bool nextExists, bool nextEmpty, TByteBuffer& out) {
  if (!conv.LinePending) return;
  bool closed = false;
  if (MarksParagraphs(conv) && (!nextExists || nextEmpty)) {
    Append(out, kCloseTag);
    closed = true;
  }
  conv.PrevFinalEmpty = conv.PendingBodyEmpty && !conv.PendingOpened && !closed;
  Append(out, kLineEnd, 2);
  conv.LinePending = false;
}

}  // namespace

void StartConversion(TLineConverter& conv, TConvertMode mode) {
  conv.Mode = mode;
  conv.Tables = &TablesFor(mode);
  conv.State = PassState();
  conv.LineCount = 0;
  conv.LinePending = false;
  conv.PendingBodyEmpty = false;
  conv.PendingOpened = false;
  // The markup works as if an empty line stood before the first one, so the
  // first line opens a paragraph.
  conv.PrevFinalEmpty = true;
}

void ConvertLine(TLineConverter& conv, std::string_view line, TByteBuffer& out) {
  EndPendingLine(conv, true, line.empty(), out);
  conv.PendingOpened = MarksParagraphs(conv) && conv.PrevFinalEmpty;
  if (conv.PendingOpened) Append(out, kOpenTag);
  if (conv.Mode.Reverse && conv.Mode.ReplaceAll) line = RemoveTags(conv, line);
  // Room for the replacements and the few bytes of the byte-wise tail; the
  // replacement copies always move kMaxReplacement bytes.
  char* w = EnsureSpace(out, line.size() * kMaxGrowth + kLineExtra);
  out.Size = static_cast<size_t>(ReplaceCharacters(conv, line, w) - out.Data.get());
  conv.PendingBodyEmpty = line.empty();
  conv.LinePending = true;
  ++conv.LineCount;
}

size_t ConvertLines(TLineConverter& conv, std::string_view text, bool final, TByteBuffer& out) {
  const char* begin = text.data();
  const char* p = begin;
  const char* end = begin + text.size();
  // The next CR and the next LF, each found by memchr and kept until passed, so
  // that every byte is searched at most once for each.
  const char* nextCr = nullptr;
  const char* nextLf = nullptr;
  while (p < end) {
    if (nextCr < p) {
      nextCr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
      if (!nextCr) nextCr = end;
    }
    if (nextLf < p) {
      nextLf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (!nextLf) nextLf = end;
    }
    const char* lineEnd = nextCr < nextLf ? nextCr : nextLf;
    if (lineEnd == end) {
      if (!final) break;
      ConvertLine(conv, std::string_view(p, static_cast<size_t>(lineEnd - p)), out);
      p = end;
      break;
    }
    const char* next = lineEnd + 1;
    if (*lineEnd == '\r') {
      if (next == end && !final) break;  // a LF may follow in the next piece
      if (next < end && *next == '\n') ++next;
    }
    ConvertLine(conv, std::string_view(p, static_cast<size_t>(lineEnd - p)), out);
    p = next;
  }
  return static_cast<size_t>(p - begin);
}

bool FinishConversion(TLineConverter& conv, TByteBuffer& out) {
  EndPendingLine(conv, false, false, out);
  if (MarksParagraphs(conv)) conv.State.Changed = true;
  return conv.State.Changed;
}

#include "convert/LineConverter.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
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
// The longest entity, "&szlig;", less its last character.
const size_t kMaxEntity = 6;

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
  uint8_t AsciiInteresting[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // 0xFF: unused
  TReplacement Narrow[0x800];             // code points below U+0800
  std::vector<std::pair<uint32_t, TReplacement>> Wide;  // the rest
  std::vector<TEntity> EntitiesBySecond[256];  // reverse: the active rows, by their second character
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
  for (int b = 0; b < 0x80; ++b) {
    if (!t.Interesting[b]) continue;
    if (n == 8) throw std::logic_error("more ASCII characters to stop at than SkipPlain tests");
    t.AsciiInteresting[n++] = static_cast<uint8_t>(b);
  }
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
      t.EntitiesBySecond[static_cast<uint8_t>(r.Html[1])].push_back({ToUtf8(r.Html), ToUtf8(r.Plain)});
    else
      Add(t, static_cast<uint32_t>(r.Plain[0]), ToUtf8(r.Html), true);
  }
  if (mode.Reverse) t.Interesting[static_cast<uint8_t>('&')] = true;
  for (const TRepairPair& pair : DosUmlautRepair) {
    const TReplacement* then = mode.Reverse ? nullptr : Find(t, static_cast<uint32_t>(pair.Replaced));
    if (then)
      Add(t, static_cast<uint32_t>(pair.Found), std::string(then->Text, then->Length), then->Counted);
    else
      Add(t, static_cast<uint32_t>(pair.Found), ToUtf8(std::wstring(1, pair.Replaced)), false);
  }
  if (mode.ReplaceAll && !mode.Reverse) Add(t, static_cast<uint32_t>(kSoftBreak), std::string(kBreakTag), false);
  // The scan of a whole text also stops at line ends, and, reverse with /A, at
  // the tags it removes on the way.
  t.Interesting[static_cast<uint8_t>('\r')] = true;
  t.Interesting[static_cast<uint8_t>('\n')] = true;
  // And at every byte that is not plain ASCII text, to note what it sees.
  t.Interesting[0] = true;
  for (int b = 0x80; b < 0x100; ++b) t.Interesting[b] = true;
  if (mode.ReplaceAll && mode.Reverse) t.Interesting[static_cast<uint8_t>('<')] = true;
  NoteAsciiInteresting(t);
  return t;
}

const TConversionTables& TablesFor(TConvertMode mode) {
  static const TConversionTables tables[4] = {
      BuildTables({false, false}), BuildTables({false, true}),
      BuildTables({true, false}), BuildTables({true, true})};
  return tables[(mode.Reverse ? 2 : 0) + (mode.ReplaceAll ? 1 : 0)];
}

// Decodes the sequence at p; returns its length. A byte that starts no strict
// UTF-8 sequence (cut short, overlong, a surrogate, beyond U+10FFFF, a stray
// continuation byte) counts as one character of its own and is noted as seen.
inline size_t DecodeAt(const uint8_t* p, const uint8_t* end, uint32_t& cp, TTextSeen& seen) {
  const uint8_t b = *p;
  cp = b;
  if (b < 0x80) return 1;
  seen.NonAscii = true;
  size_t length;
  uint8_t lower = 0x80, upper = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) lower = 0xA0;
    if (b == 0xED) upper = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) lower = 0x90;
    if (b == 0xF4) upper = 0x8F;
  } else {
    seen.Invalid = true;
    return 1;
  }
  if (static_cast<size_t>(end - p) < length || p[1] < lower || p[1] > upper) {
    seen.Invalid = true;
    return 1;
  }
  uint32_t value = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) {
      seen.Invalid = true;
      return 1;
    }
    value = (value << 6) | (p[k] & 0x3F);
  }
  cp = value;
  return length;
}

// The first byte at or after p that may start a replacement. Text is mostly plain
// ASCII, so sixteen bytes are tested at once: every byte above 0x7F and the few
// ASCII characters that the mode replaces.
inline const uint8_t* SkipPlain(const TConversionTables& t, const uint8_t* p, const uint8_t* end) {
  const uint8_t* a = t.AsciiInteresting;
  while (end - p >= 16) {
    TBytes16 v = Load16(p);
    if (AnyLane((v >= 0x80) | (v == a[0]) | (v == a[1]) | (v == a[2]) | (v == a[3]) | (v == a[4]) |
                (v == a[5]) | (v == a[6]) | (v == a[7])))
      break;
    p += 16;
  }
  while (p < end && !t.Interesting[*p]) ++p;
  return p;
}

// How a scan ended.
enum class TScanEnd {
  TextEnd,   // the end of the text (or of the line) was reached
  LineEnd,   // at a CR or LF
  OtherTag,  // reverse with /A, at a "<" that starts none of the three tags
};

// The character rows, the DOS repair and (forward) the soft line break, in one
// scan from p; w has room for what is scanned grown by kMaxGrowth. With
// inlineTags (reverse with /A) the tags go on the way, which gives what the
// three tag steps give as long as every "<" of the line starts a tag (no tag
// can then form anew or lose its "<") and no "&" stands just before a tag (no
// entity can form across it). Stops at a line end, or where those fail so
// that the caller takes the line the slow way.
TScanEnd Scan(TLineConverter& conv, const uint8_t*& p, const uint8_t* end, char*& w, bool inlineTags) {
  const TConversionTables& t = *conv.Tables;
  const char* const lineOut = w;
  for (;;) {
    const uint8_t* run = p;
    p = SkipPlain(t, p, end);
    std::memcpy(w, run, static_cast<size_t>(p - run));
    w += p - run;
    if (p == end) return TScanEnd::TextEnd;
    const uint8_t c = *p;
    if (c == '\n' || c == '\r') return TScanEnd::LineEnd;
    if (conv.Mode.Reverse) {
      if (c == '&') {
        bool matched = false;
        size_t left = static_cast<size_t>(end - p);
        for (const TEntity& e : t.EntitiesBySecond[left > 1 ? p[1] : 0]) {
          if (e.Html.size() <= left && std::memcmp(p, e.Html.data(), e.Html.size()) == 0) {
            std::memcpy(w, e.Plain.data(), e.Plain.size());
            w += e.Plain.size();
            p += e.Html.size();
            conv.Line.State.Changed = true;
            matched = true;
            break;
          }
        }
        if (!matched) *w++ = static_cast<char>(*p++);
        continue;
      }
      if (c == '<') {
        if (!inlineTags) {
          *w++ = static_cast<char>(*p++);  // the tag steps have run already
          continue;
        }
        // Taking a tag out joins what stands around it, which may make an
        // entity ("&am<p>p;"): an "&" just before sends the line the slow way.
        for (size_t back = 1; back <= kMaxEntity && w - back >= lineOut; ++back)
          if (w[-static_cast<ptrdiff_t>(back)] == '&') return TScanEnd::OtherTag;
        std::string_view rest(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));
        if (rest.substr(0, kOpenTag.size()) == kOpenTag) {
          p += kOpenTag.size();
        } else if (rest.substr(0, kCloseTag.size()) == kCloseTag) {
          p += kCloseTag.size();
        } else if (rest.substr(0, kBreakTag.size()) == kBreakTag) {
          p += kBreakTag.size();
          *w++ = kSoftBreak;
        } else {
          return TScanEnd::OtherTag;
        }
        conv.Line.State.Changed = true;
        continue;
      }
    }
    if (c == 0) conv.Seen.Nul = true;
    uint32_t cp;
    size_t length = DecodeAt(p, end, cp, conv.Seen);
    const TReplacement* r = Find(t, cp);
    if (r) {
      std::memcpy(w, r->Text, kMaxReplacement);
      w += r->Length;
      if (r->Counted) conv.Line.State.Changed = true;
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
  if (ReplaceAllCount(line, kOpenTag, "", step[0]) > 0) conv.Line.State.Changed = true;
  if (ReplaceAllCount(step[0], kCloseTag, "", step[1]) > 0) conv.Line.State.Changed = true;
  if (ReplaceAllCount(step[1], kBreakTag, std::string_view(&kSoftBreak, 1), step[2]) > 0)
    conv.Line.State.Changed = true;
  return step[2];
}

bool MarksParagraphs(const TLineConverter& conv) {
  return conv.Mode.ReplaceAll && !conv.Mode.Reverse;
}

// Gives the pending line its end, now that it is known whether another line
// follows and whether that one is empty.
void EndPendingLine(TLineConverter& conv, bool nextExists, bool nextEmpty, TByteBuffer& out) {
  TLineState& line = conv.Line;
  if (!line.LinePending) return;
  bool closed = false;
  if (MarksParagraphs(conv) && (!nextExists || nextEmpty)) {
    Append(out, kCloseTag);
    closed = true;
  }
  line.PrevFinalEmpty = line.PendingBodyEmpty && !line.PendingOpened && !closed;
  Append(out, kLineEnd, 2);
  line.LinePending = false;
}

// Ends the pending line, opens a paragraph where one begins, and makes room for
// a body of up to size bytes; returns where the body goes.
char* BeginLine(TLineConverter& conv, bool empty, size_t size, TByteBuffer& out) {
  EndPendingLine(conv, true, empty, out);
  conv.Line.PendingOpened = MarksParagraphs(conv) && conv.Line.PrevFinalEmpty;
  if (conv.Line.PendingOpened) Append(out, kOpenTag);
  // The replacement copies always move kMaxReplacement bytes: kLineExtra
  // covers the last one.
  return EnsureSpace(out, size * kMaxGrowth + kLineExtra);
}

void EndLine(TLineConverter& conv, bool empty) {
  conv.Line.PendingBodyEmpty = empty;
  conv.Line.LinePending = true;
  ++conv.Line.LineCount;
}

}  // namespace

void StartConversion(TLineConverter& conv, TConvertMode mode) {
  conv.Mode = mode;
  conv.Tables = &TablesFor(mode);
  // The markup works as if an empty line stood before the first one, so the
  // first line opens a paragraph (PrevFinalEmpty starts true).
  conv.Line = TLineState();
  conv.Seen = TTextSeen();
}

void ConvertLine(TLineConverter& conv, std::string_view line, TByteBuffer& out) {
  char* w = BeginLine(conv, line.empty(), line.size(), out);
  if (conv.Mode.Reverse && conv.Mode.ReplaceAll) {
    std::string_view without = RemoveTags(conv, line);
    if (without.data() != line.data()) {
      // Taking out tags may join the halves of a sequence: check the line as read.
      TUtf8Check check;
      Utf8CheckFeed(check, line.data(), line.size());
      Utf8CheckEnd(check);
      if (!check.Valid) conv.Seen.Invalid = true;
    }
    line = without;
  }
  const uint8_t* p = reinterpret_cast<const uint8_t*>(line.data());
  Scan(conv, p, p + line.size(), w, false);
  out.Size = static_cast<size_t>(w - out.Data.get());
  EndLine(conv, line.empty());
}

namespace {
// Where the lines end that may be taken: all of text when final; otherwise up
// to its last line end, a CR at the very end excepted (an LF may follow it).
const uint8_t* CompleteLinesEnd(const uint8_t* begin, const uint8_t* end, bool final) {
  if (final) return end;
  const uint8_t* q = end;
  if (q > begin && q[-1] == '\r') --q;
  while (q > begin && q[-1] != '\r' && q[-1] != '\n') --q;
  return q;
}
}  // namespace

size_t ConvertLines(TLineConverter& conv, std::string_view text, bool final, TByteBuffer& out) {
  const uint8_t* begin = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* end = begin + text.size();
  const uint8_t* stop = CompleteLinesEnd(begin, end, final);
  const uint8_t* p = begin;
  const bool inlineTags = conv.Mode.Reverse && conv.Mode.ReplaceAll;
  while (p < stop) {
    // One scan converts the line and finds its end. Reverse with /A, a line
    // whose tags cannot go on the way is taken back and done step by step.
    // Reverse adds no markup, so taking a line back restores only these two
    // (kept apart: copying the whole state each line stalls on its stores).
    const bool wasChanged = conv.Line.State.Changed;
    const bool wasPending = conv.Line.LinePending;
    const size_t mark = out.Size;
    const uint8_t* start = p;
    bool empty = (*p == '\r' || *p == '\n');
    char* w = BeginLine(conv, empty, static_cast<size_t>(end - p), out);
    if (Scan(conv, p, end, w, inlineTags) == TScanEnd::OtherTag) {
      conv.Line.State.Changed = wasChanged;
      conv.Line.LinePending = wasPending;
      out.Size = mark;
      while (p < end && *p != '\r' && *p != '\n') ++p;
      ConvertLine(conv, std::string_view(reinterpret_cast<const char*>(start),
                                         static_cast<size_t>(p - start)), out);
    } else {
      out.Size = static_cast<size_t>(w - out.Data.get());
      EndLine(conv, empty);
    }
    if (p < end && *p++ == '\r' && p < end && *p == '\n') ++p;
  }
  return static_cast<size_t>(p - begin);
}

bool FinishConversion(TLineConverter& conv, TByteBuffer& out) {
  EndPendingLine(conv, false, false, out);
  if (MarksParagraphs(conv)) conv.Line.State.Changed = true;
  return conv.Line.State.Changed;
}

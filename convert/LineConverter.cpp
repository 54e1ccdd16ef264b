#include "convert/LineConverter.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "convert/DosUmlautRepair.h"
#include "lib/Utf8.h"

namespace {

const char kLineEnd[] = "\r\n";
const std::string_view kOpenTag = "<p>";
const std::string_view kCloseTag = "</p>";
const std::string_view kBreakTag = "<br>";
const char kSoftBreak = '\v';

struct TReplacement {
  bool Present = false;
  bool Counted = false;  // sets the pass's change flag
  std::string Text;      // UTF-8
};

struct TEntity {
  std::string Html;   // searched, reverse
  std::string Plain;  // written, reverse
};

}  // namespace

// What one of the four modes replaces, keyed by code point; built once per mode.
struct TConversionTables {
  bool Interesting[256] = {};             // bytes that may start a replacement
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

void Add(TConversionTables& t, uint32_t cp, std::string text, bool counted) {
  TReplacement& r = Slot(t, cp);
  r.Present = true;
  r.Counted = counted;
  r.Text = std::move(text);
  std::string lead;
  AppendCodePoint(lead, cp);
  t.Interesting[static_cast<uint8_t>(lead[0])] = true;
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
      Add(t, static_cast<uint32_t>(pair.Found), then->Text, then->Counted);
    else
      Add(t, static_cast<uint32_t>(pair.Found), ToUtf8(std::wstring(1, pair.Replaced)), false);
  }
  if (mode.ReplaceAll && !mode.Reverse) Add(t, static_cast<uint32_t>(kSoftBreak), std::string(kBreakTag), false);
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

// The character rows, the DOS repair and (forward) the soft line break, in one
// scan of the line.
void ReplaceCharacters(TLineConverter& conv, std::string_view line, std::string& out) {
  const TConversionTables& t = *conv.Tables;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(line.data());
  const uint8_t* end = p + line.size();
  for (;;) {
    const uint8_t* run = p;
    while (p < end && !t.Interesting[*p]) ++p;
    out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
    if (p == end) return;
    if (*p == '&' && conv.Mode.Reverse) {
      bool matched = false;
      size_t left = static_cast<size_t>(end - p);
      for (const TEntity& e : t.Entities) {
        if (e.Html.size() <= left && std::memcmp(p, e.Html.data(), e.Html.size()) == 0) {
          out += e.Plain;
          p += e.Html.size();
          conv.State.Changed = true;
          matched = true;
          break;
        }
      }
      if (!matched) out += static_cast<char>(*p++);
      continue;
    }
    uint32_t cp;
    size_t length = DecodeAt(p, end, cp);
    const TReplacement* r = Find(t, cp);
    if (r) {
      out += r->Text;
      if (r->Counted) conv.State.Changed = true;
    } else {
      out.append(reinterpret_cast<const char*>(p), length);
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
void EndPendingLine(TLineConverter& conv, bool nextExists, bool nextEmpty, std::string& out) {
  if (!conv.LinePending) return;
  bool closed = false;
  if (MarksParagraphs(conv) && (!nextExists || nextEmpty)) {
    out.append(kCloseTag.data(), kCloseTag.size());
    closed = true;
  }
  conv.PrevFinalEmpty = conv.PendingBodyEmpty && !conv.PendingOpened && !closed;
  out.append(kLineEnd, 2);
  conv.LinePending = false;
}

}  // namespace

void StartConversion(TLineConverter& conv, TConvertMode mode) {
  conv.Mode = mode;
  conv.Tables = &TablesFor(mode);
  conv.State = PassState();
  conv.LinePending = false;
  conv.PendingBodyEmpty = false;
  conv.PendingOpened = false;
  // The markup works as if an empty line stood before the first one, so the
  // first line opens a paragraph.
  conv.PrevFinalEmpty = true;
}

void ConvertLine(TLineConverter& conv, std::string_view line, std::string& out) {
  EndPendingLine(conv, true, line.empty(), out);
  conv.PendingOpened = MarksParagraphs(conv) && conv.PrevFinalEmpty;
  if (conv.PendingOpened) out.append(kOpenTag.data(), kOpenTag.size());
  if (conv.Mode.Reverse && conv.Mode.ReplaceAll) line = RemoveTags(conv, line);
  ReplaceCharacters(conv, line, out);
  conv.PendingBodyEmpty = line.empty();
  conv.LinePending = true;
}

size_t ConvertLines(TLineConverter& conv, std::string_view text, bool final, std::string& out) {
  const char* begin = text.data();
  const char* p = begin;
  const char* end = begin + text.size();
  while (p < end) {
    const char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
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

bool FinishConversion(TLineConverter& conv, std::string& out) {
  EndPendingLine(conv, false, false, out);
  if (MarksParagraphs(conv)) conv.State.Changed = true;
  return conv.State.Changed;
}

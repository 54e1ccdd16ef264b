#include "files/FileUpdate.h"

#include <cstring>

#include "convert/ConvertText.h"
#include "convert/LineConverter.h"
#include "files/TextCodec.h"
#include "lib/Errors.h"
#include "lib/LuKonsole.h"
#include "lib/LuText.h"
#include "lib/RunState.h"
#include "lib/Utf8.h"
#include "platform/Platform.h"

namespace {

// A file up to this size is read in one piece and, when unchanged, never
// written; a larger one streams through in pieces of this size.
const size_t kBlockSize = 1 << 20;

// TryLegacy: the bytes are not UTF-8 after all; the pass starts again.
enum class TOutcome { Unchanged, Changed, LoadFailed, SaveFailed, TryLegacy };

// Reads until buffer holds limit bytes or the file ends; false on a read error.
bool ReadBlock(plat::TFile& file, TByteBuffer& buffer, size_t limit, bool& atEnd) {
  Clear(buffer);
  char* data = EnsureSpace(buffer, limit);
  atEnd = false;
  // A small file of known size is read with one call, without asking again
  // for its end.
  long long size = plat::KnownSize(file);
  if (size > 0 && static_cast<unsigned long long>(size) < limit) limit = static_cast<size_t>(size);
  while (buffer.Size < limit) {
    long long n = plat::ReadFile(file, data + buffer.Size, limit - buffer.Size);
    if (n < 0) return false;
    if (n == 0) {
      atEnd = true;
      break;
    }
    buffer.Size += static_cast<size_t>(n);
  }
  if (buffer.Size == limit && limit == static_cast<unsigned long long>(size)) atEnd = true;
  return true;
}

// Appends the rest of the file to buffer.
bool ReadRest(plat::TFile& file, TByteBuffer& buffer) {
  for (;;) {
    char* data = EnsureSpace(buffer, kBlockSize);
    long long n = plat::ReadFile(file, data, kBlockSize);
    if (n < 0) return false;
    if (n == 0) return true;
    buffer.Size += static_cast<size_t>(n);
  }
}

bool HasNonAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Where the converted text of one pass goes: kept in memory while the file is
// small, else written on to a temporary file beside the original.
struct TSink {
  const std::wstring* Path = nullptr;
  TEncoding Encoding = TEncoding::Utf8;
  plat::TReplacementPtr Temp;
  bool Failed = false;          // a write or an encoding failed: never commit
  bool WatchNonAscii = false;   // whether OutputNonAscii can decide anything
  bool OutputNonAscii = false;  // the converted text so far holds non-ASCII
};

// Encodes and writes what the converter produced; after a failure the text is
// dropped, as the conversion must still learn whether the file changed.
void NoteNonAscii(TSink& sink, const TDocument& doc) {
  if (sink.WatchNonAscii && !sink.OutputNonAscii) sink.OutputNonAscii = HasNonAscii(View(doc.Converted));
}

void Flush(TSink& sink, TDocument& doc) {
  NoteNonAscii(sink, doc);
  if (!sink.Failed && !sink.Temp) {
    sink.Temp = plat::BeginReplacement(*sink.Path);
    if (!sink.Temp) sink.Failed = true;
    else if (!MarkOf(sink.Encoding).empty())
      sink.Failed = !plat::WriteReplacement(*sink.Temp, MarkOf(sink.Encoding).data(), MarkOf(sink.Encoding).size());
  }
  if (!sink.Failed) {
    Clear(doc.Encoded);
    sink.Failed = !EncodeFromUtf8(sink.Encoding, View(doc.Converted), doc.Encoded) ||
                  !plat::WriteReplacement(*sink.Temp, doc.Encoded.Data.get(), doc.Encoded.Size);
  }
  Clear(doc.Converted);
}

// One pass over the file: doc.Raw holds its first block (atEnd: all of it).
// Without a mark the bytes are taken as UTF-8 while they are valid UTF-8
// (tentative); when they turn out not to be, the pass asks to start again.
TOutcome ConvertPass(const std::wstring& path, plat::TFilePtr& file, TDocument& doc, bool atEnd,
                        size_t markLength, TEncoding encoding, bool tentative, TConvertMode mode) {
  TLineConverter conv;
  StartConversion(conv, mode);
  TDecodeCarry carry;
  TSink sink;
  sink.Path = &path;
  sink.Encoding = encoding;
  // Only an all-ASCII file can turn out to be legacy text while valid UTF-8.
  sink.WatchNonAscii = tentative && !plat::PureAsciiIsUtf8();
  Clear(doc.Decoded);
  Clear(doc.Converted);
  // Taken as UTF-8, the converter's own scan checks the bytes on the way.
  const bool asUtf8 = tentative || encoding == TEncoding::Utf8Bom;
  size_t skip = markLength;
  for (;;) {
    std::string_view block = View(doc.Raw).substr(skip);
    skip = 0;
    if (encoding == TEncoding::Legacy && std::memchr(block.data(), 0, block.size()))
      return TOutcome::LoadFailed;  // not a text file
    std::string_view text = block;
    bool direct = (encoding == TEncoding::Utf8 || encoding == TEncoding::Utf8Bom) && doc.Decoded.Size == 0;
    if (!direct) {
      if (!DecodeToUtf8(encoding, block, atEnd, carry, doc.Decoded)) return TOutcome::LoadFailed;
      text = View(doc.Decoded);
    }
    size_t used = ConvertLines(conv, text, atEnd, doc.Converted);
    if (asUtf8 && conv.Seen.Nul) return TOutcome::LoadFailed;  // not a text file
    if (asUtf8 && conv.Seen.Invalid)
      return encoding == TEncoding::Utf8Bom ? TOutcome::LoadFailed : TOutcome::TryLegacy;
    if (direct) {
      Append(doc.Decoded, text.substr(used));  // a line that goes on in the next block
    } else {
      DropFront(doc.Decoded, used);
    }
    if (atEnd) break;
    Flush(sink, doc);
    if (!ReadBlock(*file, doc.Raw, kBlockSize, atEnd)) return TOutcome::LoadFailed;
  }
  // Windows cannot replace a file that is still open without delete sharing.
  file.reset();
  bool changed = FinishConversion(conv, doc.Converted) && conv.Line.LineCount > 0;
  NoteNonAscii(sink, doc);
  // An all-ASCII file counts as the legacy code page on Windows: the same
  // bytes, unless the conversion wrote a character beyond ASCII.
  if (sink.OutputNonAscii && EncodingWithoutMark(true, conv.Seen.NonAscii) == TEncoding::Legacy)
    return TOutcome::TryLegacy;
  if (!changed) return TOutcome::Unchanged;  // a temporary file, if any, goes with the sink
  Flush(sink, doc);
  if (sink.Failed || !plat::CommitReplacement(std::move(sink.Temp))) return TOutcome::SaveFailed;
  return TOutcome::Changed;
}

TOutcome ConvertFile(const std::wstring& path, TDocument& doc, TConvertMode mode) {
  plat::TFilePtr file = plat::OpenForReading(path);
  bool atEnd = false;
  if (!file || !ReadBlock(*file, doc.Raw, kBlockSize, atEnd)) return TOutcome::LoadFailed;
  size_t markLength = 0;
  TEncoding encoding = EncodingOfMark(View(doc.Raw), markLength);
  bool tentative = (encoding == TEncoding::Legacy);
  if (tentative) encoding = TEncoding::Utf8;
  for (;;) {
    if (encoding == TEncoding::Legacy && !LegacyDecodesInPieces() && !atEnd) {
      // A multi-byte code page cannot be cut into blocks: the whole file at once.
      if (!ReadRest(*file, doc.Raw)) return TOutcome::LoadFailed;
      atEnd = true;
    }
    TOutcome outcome = ConvertPass(path, file, doc, atEnd, markLength, encoding, tentative, mode);
    if (outcome != TOutcome::TryLegacy) return outcome;
    // Start again from the first byte, in the legacy code page. A file read in
    // one block is still all in doc.Raw.
    encoding = TEncoding::Legacy;
    tentative = false;
    if (!atEnd) {
      file = plat::OpenForReading(path);
      if (!file || !ReadBlock(*file, doc.Raw, kBlockSize, atEnd)) return TOutcome::LoadFailed;
    }
  }
}

[[noreturn]] void LoadError(const std::wstring& path) {
  throw EError(L"EFOpenError", Format(L"Die Datei \"%s\" ist keine lesbare Textdatei.", {path}));
}

}  // namespace

void Load(TDocument& doc, const std::wstring& path) {
  plat::TFilePtr file = plat::OpenForReading(path);
  Clear(doc.Raw);
  if (!file || !ReadRest(*file, doc.Raw)) LoadError(path);
  size_t markLength = 0;
  std::string_view bytes = View(doc.Raw);
  TEncoding encoding = EncodingOfMark(bytes, markLength);
  bytes = bytes.substr(markLength);
  bool utf16 = encoding == TEncoding::Utf16Le || encoding == TEncoding::Utf16Be;
  TUtf8Check check;
  Utf8CheckFeed(check, bytes.data(), bytes.size());
  Utf8CheckEnd(check);
  if (!utf16 && check.HasNul) LoadError(path);
  if (encoding == TEncoding::Utf8Bom && !check.Valid) LoadError(path);
  if (encoding == TEncoding::Legacy) encoding = EncodingWithoutMark(check.Valid, check.HasNonAscii);
  TDecodeCarry carry;
  Clear(doc.Decoded);
  if (!DecodeToUtf8(encoding, bytes, true, carry, doc.Decoded)) LoadError(path);
  SetText(doc, FromUtf8(View(doc.Decoded)));
  doc.Encoding = encoding;
}

void Save(const TDocument& doc, const std::wstring& path) {
  TByteBuffer bytes;
  Append(bytes, MarkOf(doc.Encoding));
  plat::TReplacementPtr temp;
  if (!EncodeFromUtf8(doc.Encoding, ToUtf8(GetText(doc)), bytes) ||
      !(temp = plat::BeginReplacement(path)) ||
      !plat::WriteReplacement(*temp, bytes.Data.get(), bytes.Size) ||
      !plat::CommitReplacement(std::move(temp)))
    throw EError(L"EWriteError", Format(L"Die Datei \"%s\" konnte nicht gespeichert werden.", {path}));
}

void UpdateFile(const std::wstring& path, TDocument& doc) {
  TOutcome outcome;
  try {
    outcome = ConvertFile(path, doc, RunConvertMode());
  } catch (const std::exception&) {
    outcome = TOutcome::LoadFailed;  // out of memory, for one
  }
  // Each message starts a new line and leaves its own open. The line end and
  // the message go out in one write: the screen shows the same.
  auto report = [&path](const wchar_t* format) {
    ConWrite(plat::ConsoleLineEnd() + Format(format, {path}));
  };
  switch (outcome) {
    case TOutcome::Unchanged:
    case TOutcome::TryLegacy:  // never left over: ConvertFile tries
      return;
    case TOutcome::Changed:
      report(L"Ge\u00E4ndert: \"%s\"...");
      ++RunState.ChangedCount;
      return;
    case TOutcome::SaveFailed:
      plat::Beep();
      report(L"Fehler beim Schreiben der Datei \"%s\"...");
      return;
    case TOutcome::LoadFailed:
      plat::Beep();
      report(L"Fehler beim Laden der Datei \"%s\"...");
      return;
  }
}

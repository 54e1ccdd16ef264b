// The platform layer: everything the program asks of the operating system.
//
// One interface, two implementations picked by the build: Platform-win32.cpp on
// the Windows API, Platform-posix.cpp giving the same meaning on Linux and macOS.
// It carries meaning, not policy: what to do with a failure is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// --- The process -----------------------------------------------------------

// Hands the arguments of main to the layer (POSIX reads them from there;
// Windows asks GetCommandLineW). Call first.
void InitProcess(int argc, char** argv);

// The process arguments as the platform splits them, without the program itself.
std::vector<std::wstring> ProcessArguments();

// The full path of the program's own executable file.
std::wstring OwnExecutablePath();

// The current directory, as the system gives it.
std::wstring CurrentDirectory();

// The separator that ends a directory path here ('\\' or '/').
wchar_t DirectorySeparator();

// The characters after the last of which a path's file-name part begins.
const wchar_t* PathSeparators();

// Turns off the system's dialogs for critical errors; returns the previous mode.
unsigned SetFailCriticalErrors();
void RestoreErrorMode(unsigned previous);

// The default message beep.
void Beep();

// c upper-cased by the user's locale.
wchar_t UpperCase(wchar_t c);

// --- The console -----------------------------------------------------------

using THandle = intptr_t;

THandle StandardInput();
THandle StandardOutput();

// Whether standard output is a console window, and its visible rows.
struct TConsoleInfo {
  bool Present = false;
  int16_t WindowHeight = 0;
};
TConsoleInfo QueryConsole(THandle output);

// Processed output and input; on POSIX a terminal input without echo that hands
// over every key at once, put back as it was at every exit.
void PrepareConsoleModes(THandle input, THandle output);

// Writes s to standard output in the console's encoding and flushes it; false
// when the write failed.
bool WriteOutput(std::wstring_view s);

// The line end that ends a console line.
const wchar_t* ConsoleLineEnd();

// The number of pending console input events (0 when it cannot be asked).
int PendingInputEvents(THandle input);

struct TInputEvent {
  bool IsKey = false;
  bool KeyDown = false;
  uint16_t VirtualKey = 0;  // 27 for Escape
  wchar_t Char = 0;         // 0 for keys that yield no character
};

// Reads one console input event, waiting for it; false when reading failed.
bool ReadInputEvent(THandle input, TInputEvent& event);

// --- The file system ---------------------------------------------------------

enum class TEntryKind { File, Directory, Other };

struct TDirEntry {
  std::wstring Name;
  TEntryKind Kind = TEntryKind::Other;  // Directory: a real one, never a link
};

struct TDirSearch;
struct TDirSearchCloser {
  void operator()(TDirSearch* search) const;
};
using TDirSearchPtr = std::unique_ptr<TDirSearch, TDirSearchCloser>;

// Starts enumerating the entries of dir (ending with a separator) that match the
// wildcard pattern; empty when none can be delivered. first receives the first.
TDirSearchPtr FindFirst(const std::wstring& dir, const std::wstring& pattern, TDirEntry& first);

// The next entry; false at the end.
bool FindNext(TDirSearch& search, TDirEntry& entry);

// Makes path a plain, writable file (for a link, its target); false on failure.
bool ClearAttributes(const std::wstring& path);

struct TFile;
struct TFileCloser {
  void operator()(TFile* file) const;
};
using TFilePtr = std::unique_ptr<TFile, TFileCloser>;

// Opens path for reading, others allowed to read but not to write; empty on failure.
TFilePtr OpenForReading(const std::wstring& path);

// The file's size when it was opened, where that is known for certain; -1 else.
long long KnownSize(const TFile& file);

// Reads up to size bytes; returns the count, 0 at the end, -1 on failure.
long long ReadFile(TFile& file, char* data, size_t size);

// A new file written beside the one it will replace.
struct TReplacement;
struct TReplacementCloser {
  void operator()(TReplacement* replacement) const;  // discards what is not committed
};
using TReplacementPtr = std::unique_ptr<TReplacement, TReplacementCloser>;

// Creates an empty temporary file in the directory of path (of its target, for a
// symbolic link); empty on failure.
TReplacementPtr BeginReplacement(const std::wstring& path);

// Appends bytes; false on failure.
bool WriteReplacement(TReplacement& replacement, const char* data, size_t size);

// Closes the temporary file and puts it in place of the original, keeping the
// original's permissions and owner (attributes on Windows); false on failure,
// the temporary file then being removed and the original left as it was.
bool CommitReplacement(TReplacementPtr replacement);

// --- The legacy code page ---------------------------------------------------

// Whether a file without a mark that holds only ASCII counts as UTF-8 (POSIX,
// where the system's own encoding is UTF-8) or as the legacy code page (Windows).
bool PureAsciiIsUtf8();

// Whether the 8-bit code page for files without a mark is Windows-1252.
bool LegacyIsWindows1252();

// Decodes bytes in the legacy code page; false when they do not decode exactly.
bool LegacyDecode(std::string_view bytes, std::wstring& text);

// Encodes text in the legacy code page; false when a character has no code.
bool LegacyEncode(std::wstring_view text, std::string& bytes);

}  // namespace plat

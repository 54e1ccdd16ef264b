// The platform layer on Windows: the Win32 API, called as the program needs it.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstring>

#include "platform/Platform.h"

namespace plat {
namespace {

// The temporary file being written, so that Ctrl+C or a closed console window
// can remove it. It is opened with FILE_SHARE_DELETE for that.
wchar_t gTempPath[32768];
// Set once the temporary file exists, cleared by a commit or a discard.
std::atomic<bool> gTempActive{false};

BOOL WINAPI CleanupOnControl(DWORD) {
  // exchange reads and clears the flag in one step, so only the first control event deletes the
  // file.
  if (gTempActive.exchange(false)) DeleteFileW(gTempPath);
  return FALSE;  // and let the system end the process as usual
}

// THandle carries a HANDLE's bits; this undoes the cast made in StandardInput and StandardOutput.
HANDLE AsHandle(THandle h) { return reinterpret_cast<HANDLE>(h); }

// GetConsoleMode succeeds only on a console handle, so output redirected to a file or pipe gives
// false.
bool IsConsole(HANDLE h) {
  DWORD mode;
  return GetConsoleMode(h, &mode) != 0;
}

bool WriteAll(HANDLE h, const char* data, size_t size) {
  while (size > 0) {
    // WriteFile takes a DWORD count, so the data goes in chunks of at most 1 << 30 bytes; 3.5 GiB
    // takes four calls. Zero bytes written counts as failure, so the loop cannot spin.
    DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(h, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

std::wstring DirectoryOf(const std::wstring& path) {
  // The separator is kept, so "C:\a\b.txt" gives "C:\a\" and "C:x" gives "C:"; with no separator
  // the result is empty.
  size_t cut = path.find_last_of(L"\\/:");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

}  // namespace

// The arguments are unused because ProcessArguments reads GetCommandLineW; the flag keeps the
// handler from being registered twice.
void InitProcess(int, char**) {
  static bool installed = false;
  if (!installed) SetConsoleCtrlHandler(CleanupOnControl, TRUE);
  installed = true;
}

std::vector<std::wstring> ProcessArguments() {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!list) return args;
  // Entry 0 is the program itself and is skipped; the list is a single block released with
  // LocalFree.
  for (int i = 1; i < count; ++i) args.push_back(list[i]);
  LocalFree(list);
  return args;
}

std::wstring OwnExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // When the buffer is too small the returned count equals the buffer size, so n < size means
    // the whole path fits; otherwise the buffer doubles, 260 then 520. A count of 0 falls back to
    // a fixed name.
    DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return L"Zeichwerk.exe";
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring CurrentDirectory() {
  // With no buffer the call returns the length including the terminator; the second call returns
  // it without, so n < size is success. A directory that changed between the calls, or a failure,
  // gives an empty string.
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring dir(size, L'\0');
  DWORD n = GetCurrentDirectoryW(size, &dir[0]);
  dir.resize(n < size ? n : 0);
  return dir;
}

wchar_t DirectorySeparator() { return L'\\'; }
const wchar_t* PathSeparators() { return L"\\:"; }

// The previous mode is returned so that RestoreErrorMode can put it back.
unsigned SetFailCriticalErrors() { return SetErrorMode(SEM_FAILCRITICALERRORS); }
void RestoreErrorMode(unsigned previous) { SetErrorMode(previous); }

void Beep() { MessageBeep(MB_OK); }

wchar_t UpperCase(wchar_t c) {
  CharUpperBuffW(&c, 1);
  return c;
}

THandle StandardInput() { return reinterpret_cast<THandle>(GetStdHandle(STD_INPUT_HANDLE)); }
THandle StandardOutput() { return reinterpret_cast<THandle>(GetStdHandle(STD_OUTPUT_HANDLE)); }

TConsoleInfo QueryConsole(THandle output) {
  TConsoleInfo info;
  CONSOLE_SCREEN_BUFFER_INFO screen;
  // A maximum window size of zero counts as no console; the height is the visible rows, Top to
  // Bottom inclusive, so 0 to 24 gives 25.
  if (GetConsoleScreenBufferInfo(AsHandle(output), &screen) && screen.dwMaximumWindowSize.X > 0 &&
      screen.dwMaximumWindowSize.Y > 0) {
    info.Present = true;
    info.WindowHeight = static_cast<int16_t>(screen.srWindow.Bottom - screen.srWindow.Top + 1);
  }
  return info;
}

void PrepareConsoleModes(THandle input, THandle output) {
  DWORD mode;
  // Flags are only added to the current modes; on a handle that is not a console GetConsoleMode
  // fails and nothing changes.
  if (GetConsoleMode(AsHandle(output), &mode)) SetConsoleMode(AsHandle(output), mode | ENABLE_PROCESSED_OUTPUT);
  if (GetConsoleMode(AsHandle(input), &mode)) SetConsoleMode(AsHandle(input), mode | ENABLE_PROCESSED_INPUT);
}

bool WriteOutput(std::wstring_view s) {
  // An empty string returns early because a conversion size of 0 would read as failure.
  if (s.empty()) return true;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  // A console gets its output code page and a redirected stream the ANSI code page; the first
  // conversion measures and the second fills.
  UINT codePage = IsConsole(out) ? GetConsoleOutputCP() : GetACP();
  int size = WideCharToMultiByte(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                                 nullptr, nullptr);
  if (size <= 0) return false;
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, s.data(), static_cast<int>(s.size()), &bytes[0], size, nullptr,
                      nullptr);
  return WriteAll(out, bytes.data(), bytes.size());
}

const wchar_t* ConsoleLineEnd() { return L"\r\n"; }

int PendingInputEvents(THandle input) {
  DWORD count = 0;
  // The count covers every kind of console record, not only key presses; 0 on failure.
  if (!GetNumberOfConsoleInputEvents(AsHandle(input), &count)) return 0;
  return static_cast<int>(count);
}

bool ReadInputEvent(THandle input, TInputEvent& event) {
  event = TInputEvent();
  INPUT_RECORD record;
  DWORD read = 0;
  // Blocks until a record arrives; a record that is not a key still returns true with IsKey false,
  // and key releases come with KeyDown false.
  if (!ReadConsoleInputW(AsHandle(input), &record, 1, &read) || read != 1) return false;
  if (record.EventType == KEY_EVENT) {
    event.IsKey = true;
    event.KeyDown = record.Event.KeyEvent.bKeyDown != 0;
    event.VirtualKey = record.Event.KeyEvent.wVirtualKeyCode;
    event.Char = record.Event.KeyEvent.uChar.UnicodeChar;
  }
  return true;
}

// --- Directory enumeration ---

struct TDirSearch {
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

void TDirSearchCloser::operator()(TDirSearch* search) const {
  if (search->Handle != INVALID_HANDLE_VALUE) FindClose(search->Handle);
  delete search;
}

namespace {
// Fills entry from data; false for "." and "..", which are never delivered.
bool Describe(const WIN32_FIND_DATAW& data, TDirEntry& entry) {
  if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) return false;
  entry.Name = data.cFileName;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    // A directory that is a reparse point (a link or junction) is not entered.
    entry.Kind = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? TEntryKind::Other
                                                                         : TEntryKind::Directory;
  else
    entry.Kind = TEntryKind::File;
  return true;
}
}  // namespace

TDirSearchPtr FindFirst(const std::wstring& dir, const std::wstring& pattern, TDirEntry& first) {
  WIN32_FIND_DATAW data;
  // The pattern is appended directly, so dir must be empty or end in a separator, as DirectoryOf
  // returns it: "C:\x\" + "*.txt".
  HANDLE h = FindFirstFileW((dir + pattern).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  TDirSearchPtr search(new TDirSearch);
  search->Handle = h;
  if (Describe(data, first)) return search;
  // When the first match is "." or "..", the search moves on; if nothing follows, search goes out
  // of scope and its closer closes the handle.
  if (FindNext(*search, first)) return search;
  return nullptr;
}

bool FindNext(TDirSearch& search, TDirEntry& entry) {
  WIN32_FIND_DATAW data;
  // A false return ends the search, whether the files ran out or an error occurred.
  while (FindNextFileW(search.Handle, &data)) {
    if (Describe(data, entry)) return true;
  }
  return false;
}

bool ClearAttributes(const std::wstring& path) {
  // FILE_ATTRIBUTE_NORMAL replaces every attribute, so read-only, hidden and system are all
  // cleared at once.
  return SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

// --- Reading ---

struct TFile {
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

void TFileCloser::operator()(TFile* file) const {
  if (file->Handle != INVALID_HANDLE_VALUE) CloseHandle(file->Handle);
  delete file;
}

TFilePtr OpenForReading(const std::wstring& path) {
  // Sharing only reading means the open fails while another handle holds the file for writing, and
  // writers are refused while it is open.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  TFilePtr file(new TFile);
  file->Handle = h;
  return file;
}

// -1 stands for an unknown size on this platform.
long long KnownSize(const TFile&) { return -1; }

long long ReadFile(TFile& file, char* data, size_t size) {
  // Capped to a DWORD as in WriteAll, so a larger request returns at most 1 GiB; 0 means end of
  // file, -1 failure.
  DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  DWORD read = 0;
  if (!::ReadFile(file.Handle, data, chunk, &read, nullptr)) return -1;
  return read;
}

// --- Saving ---

struct TReplacement {
  HANDLE Handle = INVALID_HANDLE_VALUE;
  std::wstring Target;
  std::wstring Temp;
};

namespace {
void Discard(TReplacement* r) {
  if (r->Handle != INVALID_HANDLE_VALUE) CloseHandle(r->Handle);
  r->Handle = INVALID_HANDLE_VALUE;
  // The flag is cleared before the delete, so a control event from here on leaves gTempPath alone.
  gTempActive = false;
  if (!r->Temp.empty()) DeleteFileW(r->Temp.c_str());
}

// The file a symbolic link points to; the path itself for any other file.
std::wstring FinalPath(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // Only reparse points are resolved; whenever resolving fails, the given path is used unchanged.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return path;
  std::wstring final(32768, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, &final[0], static_cast<DWORD>(final.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(h);
  // n >= size means the 32768-character buffer was too small.
  if (n == 0 || n >= final.size()) return path;
  final.resize(n);
  return final;
}
}  // namespace

void TReplacementCloser::operator()(TReplacement* replacement) const {
  if (!replacement->Temp.empty()) Discard(replacement);
  delete replacement;
}

TReplacementPtr BeginReplacement(const std::wstring& path) {
  TReplacementPtr r(new TReplacement);
  // The temporary file goes in the target's own directory, so the final replace or move stays on
  // one volume.
  r->Target = FinalPath(path);
  std::wstring dir = DirectoryOf(r->Target);
  // The seed mixes the tick count and process id and advances each attempt; %08lx gives eight hex
  // digits, as in "~zw0000abcd.tmp".
  DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < 100; ++attempt) {
    seed = seed * 1103515245u + 12345u;
    wchar_t suffix[32];
    wsprintfW(suffix, L"~zw%08lx.tmp", static_cast<unsigned long>(seed));
    std::wstring temp = dir + suffix;
    // gTempPath holds at most 32767 characters and a terminator, so a longer name is refused.
    if (temp.size() >= sizeof gTempPath / sizeof gTempPath[0]) return nullptr;
    // CREATE_NEW fails on a name clash, and then the next seed is tried, up to 100 times.
    // FILE_SHARE_DELETE lets the control handler delete the file while this handle is still open.
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return nullptr;
    }
    r->Handle = h;
    r->Temp = temp;
    // The path is copied before the flag is set, so the handler never sees the flag without the
    // whole path; registration follows creation, so the handler deletes only a file made here.
    std::memcpy(gTempPath, temp.c_str(), (temp.size() + 1) * sizeof(wchar_t));
    gTempActive = true;
    return r;
  }
  return nullptr;
}

bool WriteReplacement(TReplacement& r, const char* data, size_t size) {
  return WriteAll(r.Handle, data, size);
}

bool CommitReplacement(TReplacementPtr r) {
  bool closed = CloseHandle(r->Handle) != 0;
  r->Handle = INVALID_HANDLE_VALUE;
  // A failed close fails the save; Temp stays set, so the closer removes the temporary file.
  if (!closed) return false;
  // ReplaceFileW keeps the original's attributes and security.
  if (ReplaceFileW(r->Target.c_str(), r->Temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                   nullptr, nullptr) ||
      (GetFileAttributesW(r->Target.c_str()) == INVALID_FILE_ATTRIBUTES &&
       MoveFileExW(r->Temp.c_str(), r->Target.c_str(), MOVEFILE_REPLACE_EXISTING))) {
    gTempActive = false;
    r->Temp.clear();
    return true;
  }
  return false;
}

// --- The legacy code page ---

bool PureAsciiIsUtf8() { return false; }

// True only when the ANSI code page is 1252.
bool LegacyIsWindows1252() { return GetACP() == 1252; }

bool LegacyDecode(std::string_view bytes, std::wstring& text) {
  text.clear();
  if (bytes.empty()) return true;
  // MB_ERR_INVALID_CHARS makes bytes that are invalid in the ANSI code page fail the decode; the
  // first call measures and the second fills.
  int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                              nullptr, 0);
  if (n <= 0) return false;
  text.resize(static_cast<size_t>(n));
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                             &text[0], n) == n;
}

bool LegacyEncode(std::wstring_view text, std::string& bytes) {
  bytes.clear();
  if (text.empty()) return true;
  BOOL usedDefault = FALSE;
  // WC_NO_BEST_FIT_CHARS rules out look-alike substitutes, and usedDefault reports any character
  // the code page lacks, which fails the encode; the second pass checks it again.
  int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                              nullptr, 0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  bytes.resize(static_cast<size_t>(n));
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), &bytes[0],
                      n, nullptr, &usedDefault);
  return !usedDefault;
}

}  // namespace plat

// The platform layer on POSIX: the meaning of each Windows interface, as the
// Windows build has it, on Linux and macOS.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <clocale>
#include <cwctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "lib/Utf8.h"
#include "lib/Windows1252.h"
#include "platform/Platform.h"

namespace plat {
namespace {

std::vector<std::string> gArguments;  // argv, the program left out
std::string gArgv0;

// Bytes that are not UTF-8 are kept as U+DC80 + byte, so every name and
// argument comes back to the same bytes.
std::wstring Widen(std::string_view bytes) {
  TUtf8Check whole;
  Utf8CheckFeed(whole, bytes.data(), bytes.size());
  Utf8CheckEnd(whole);
  if (whole.Valid) return FromUtf8(bytes);  // nearly always
  std::wstring out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    TUtf8Check check;
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (i + length <= bytes.size()) Utf8CheckFeed(check, bytes.data() + i, length);
    Utf8CheckEnd(check);
    if (i + length > bytes.size() || !check.Valid) {
      out += static_cast<wchar_t>(0xDC00 + b);
      ++i;
      continue;
    }
    out += FromUtf8(bytes.substr(i, length));
    i += length;
  }
  return out;
}

std::string Narrow(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    uint32_t cp = static_cast<uint32_t>(c);
    if (cp >= 0xDC80 && cp <= 0xDCFF)
      out += static_cast<char>(cp - 0xDC00);
    else
      AppendCodePoint(out, cp);
  }
  return out;
}

// --- What must be undone at every exit, signals included ---

struct termios gSavedTerminal;
volatile sig_atomic_t gTerminalChanged = 0;
char gTempPath[PATH_MAX + 64];
volatile sig_atomic_t gTempActive = 0;
const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void RestoreTerminal() {
  if (gTerminalChanged) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTerminal);
}

void CleanupOnSignal(int signal) {
  if (gTempActive) unlink(gTempPath);
  RestoreTerminal();
  struct sigaction dflt;
  std::memset(&dflt, 0, sizeof dflt);
  dflt.sa_handler = SIG_DFL;
  sigaction(signal, &dflt, nullptr);
  raise(signal);
}

void InstallSignalCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = CleanupOnSignal;
  sigemptyset(&action.sa_mask);
  for (int s : kCleanupSignals) sigaddset(&action.sa_mask, s);
  for (int s : kCleanupSignals) {
    struct sigaction old;
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;  // nohup
    sigaction(s, &action, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
  atexit(RestoreTerminal);
}


// --- Keys ---

std::deque<uint8_t> gInputBytes;  // read from the terminal, not yet handed out

// Whether standard input is a terminal, asked once by PrepareConsoleModes: the
// Escape check runs before every file.
bool gInputIsTerminal = false;

bool InputIsTerminal() { return gInputIsTerminal; }

// Moves whatever the terminal has ready into gInputBytes; waits up to
// timeoutMs (-1: until something comes). False on end of input or failure.
bool FillInput(int timeoutMs) {
  struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
  int ready;
  do {
    ready = poll(&fd, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return ready == 0;
  char buffer[256];
  ssize_t n;
  do {
    n = read(STDIN_FILENO, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  gInputBytes.insert(gInputBytes.end(), buffer, buffer + n);
  return true;
}

bool NextByte(int timeoutMs, uint8_t& byte) {
  if (gInputBytes.empty() && (!FillInput(timeoutMs) || gInputBytes.empty())) return false;
  byte = gInputBytes.front();
  gInputBytes.pop_front();
  return true;
}

bool PeekByte(uint8_t& byte) {
  if (gInputBytes.empty()) FillInput(0);
  if (gInputBytes.empty()) return false;
  byte = gInputBytes.front();
  return true;
}

// The rest of a cursor or function key's sequence after ESC '[' or ESC 'O'.
void SkipKeySequence(uint8_t introducer) {
  uint8_t b;
  if (introducer == 'O') {
    NextByte(50, b);
    return;
  }
  while (NextByte(50, b)) {
    if (b >= 0x40 && b <= 0x7E) return;  // the final byte
  }
}

// --- Files ---

mode_t gUmask = 022;

// Twelve characters for a temporary file's name.
std::string RandomSuffix() {
  static uint64_t state = 0;
  if (state == 0) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    state = (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
            (static_cast<uint64_t>(getpid()) << 40) ^ reinterpret_cast<uintptr_t>(&state);
  }
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (int i = 0; i < 12; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    suffix += kChars[state % 62];
  }
  return suffix;
}

// Whether original has the owner and group that a new file in dir gets, which
// fd, just created there, shows. Learned once per directory: the group of a
// new file depends on the directory (set-group-id bit, mount options).
bool SameOwnerAsNewFiles(const std::string& dir, int fd, const struct stat& original) {
  static bool learned = false;
  static std::string learnedDir;
  static uid_t newUid;
  static gid_t newGid;
  if (!learned || dir != learnedDir) {
    struct stat created;
    if (fstat(fd, &created) != 0) return false;
    learned = true;
    learnedDir = dir;
    newUid = created.st_uid;
    newGid = created.st_gid;
  }
  return original.st_uid == newUid && original.st_gid == newGid;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool Matches(const wchar_t* pattern, const wchar_t* name) {
  const wchar_t* star = nullptr;
  const wchar_t* resume = nullptr;
  while (*name) {
    if (*pattern == L'*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == L'?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == L'*') ++pattern;
  return *pattern == 0;
}

TEntryKind KindOf(const std::string& path, unsigned char type) {
  struct stat st;
  if (type == DT_REG) return TEntryKind::File;
  if (type == DT_DIR) return TEntryKind::Directory;
  if (type != DT_LNK && type != DT_UNKNOWN) return TEntryKind::Other;
  if (lstat(path.c_str(), &st) != 0) return TEntryKind::Other;
  if (S_ISDIR(st.st_mode)) return TEntryKind::Directory;
  if (S_ISLNK(st.st_mode)) {
    // A link counts only as the file it points to; a linked directory is not
    // entered, so a loop of links cannot go on for ever.
    if (stat(path.c_str(), &st) != 0) return TEntryKind::Other;
    return S_ISREG(st.st_mode) ? TEntryKind::File : TEntryKind::Other;
  }
  return S_ISREG(st.st_mode) ? TEntryKind::File : TEntryKind::Other;
}

}  // namespace

void InitProcess(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  gUmask = umask(0);
  umask(gUmask);
  gArgv0 = argc > 0 && argv[0] ? argv[0] : "Zeichwerk";
  gArguments.clear();
  for (int i = 1; i < argc; ++i) gArguments.push_back(argv[i]);
  InstallSignalCleanup();
}

std::vector<std::wstring> ProcessArguments() {
  std::vector<std::wstring> args;
  for (const auto& a : gArguments) args.push_back(Widen(a));
  return args;
}

std::wstring OwnExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return Widen(std::string_view(buffer, static_cast<size_t>(n)));
  return Widen(gArgv0);
}

std::wstring CurrentDirectory() {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(&buffer[0], buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::wstring();
    buffer.resize(buffer.size() * 2);
  }
  return Widen(buffer.c_str());
}

wchar_t DirectorySeparator() { return L'/'; }
const wchar_t* PathSeparators() { return L"/\\:"; }

unsigned SetFailCriticalErrors() { return 0; }
void RestoreErrorMode(unsigned) {}

void Beep() {
  if (isatty(STDERR_FILENO) == 1) {
    ssize_t ignored = write(STDERR_FILENO, "\a", 1);
    (void)ignored;
  }
}

wchar_t UpperCase(wchar_t c) {
  wchar_t upper = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  if (upper != c) return upper;
  // The C locale knows only ASCII; Latin-1 letters are upper-cased all the same.
  if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
    return static_cast<wchar_t>(c - 0x20);
  return c;
}

THandle StandardInput() { return STDIN_FILENO; }
THandle StandardOutput() { return STDOUT_FILENO; }

TConsoleInfo QueryConsole(THandle output) {
  TConsoleInfo info;
  struct winsize size;
  if (isatty(static_cast<int>(output)) == 1 &&
      ioctl(static_cast<int>(output), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
      size.ws_col > 0) {
    info.Present = true;
    info.WindowHeight = static_cast<int16_t>(std::min<int>(size.ws_row, INT16_MAX));
  }
  return info;
}

void PrepareConsoleModes(THandle input, THandle) {
  InstallSignalCleanup();
  int fd = static_cast<int>(input);
  gInputIsTerminal = fd == STDIN_FILENO && isatty(fd) == 1;
  if (!gInputIsTerminal || gTerminalChanged) return;
  struct termios mode;
  if (tcgetattr(fd, &gSavedTerminal) != 0) return;
  mode = gSavedTerminal;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_lflag |= ISIG;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  // TCSANOW, not TCSAFLUSH: keys typed before the start stay pending.
  gTerminalChanged = 1;
  if (tcsetattr(fd, TCSANOW, &mode) != 0) gTerminalChanged = 0;
}

bool WriteOutput(std::wstring_view s) {
  std::string bytes = Narrow(s);
  return WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

const wchar_t* ConsoleLineEnd() { return L"\n"; }

int PendingInputEvents(THandle input) {
  if (static_cast<int>(input) != STDIN_FILENO || !InputIsTerminal()) return 0;
  int waiting = 0;
  if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) waiting = 0;
  return static_cast<int>(gInputBytes.size()) + waiting;
}

bool ReadInputEvent(THandle input, TInputEvent& event) {
  event = TInputEvent();
  if (static_cast<int>(input) != STDIN_FILENO || !InputIsTerminal()) return false;
  uint8_t b;
  if (!NextByte(-1, b)) return false;
  event.IsKey = true;
  event.KeyDown = true;
  if (b == 0x1B) {
    uint8_t next;
    if (PeekByte(next) && (next == '[' || next == 'O')) {
      NextByte(0, next);
      SkipKeySequence(next);
      return true;  // a cursor or function key: no character
    }
    event.VirtualKey = 27;
    event.Char = 27;
    return true;
  }
  if (b == '\n' || b == '\r') {
    event.VirtualKey = 13;
    event.Char = 13;
    return true;
  }
  std::string sequence(1, static_cast<char>(b));
  size_t length = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  while (sequence.size() < length && NextByte(50, b)) sequence += static_cast<char>(b);
  std::wstring text = Widen(sequence);
  event.Char = text.empty() ? 0 : text[0];
  return true;
}

// --- Directory enumeration ---

struct TDirSearch {
  std::vector<TDirEntry> Entries;
  size_t Next = 0;
};

void TDirSearchCloser::operator()(TDirSearch* search) const { delete search; }

TDirSearchPtr FindFirst(const std::wstring& dir, const std::wstring& pattern, TDirEntry& first) {
  std::string dirBytes = Narrow(dir);
  DIR* handle = opendir(dirBytes.empty() ? "." : dirBytes.c_str());
  if (!handle) return nullptr;
  std::unique_ptr<DIR, int (*)(DIR*)> closer(handle, closedir);
  bool everything = (pattern == L"*.*" || pattern == L"*");
  struct TName {
    std::string Bytes;
    std::wstring Wide;
    unsigned char Type;
  };
  std::vector<TName> names;
  while (struct dirent* entry = readdir(handle)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    std::wstring wide = Widen(name);
    if (!everything && !Matches(pattern.c_str(), wide.c_str())) continue;
    names.push_back({name, std::move(wide), entry->d_type});
  }
  // Byte order is code-point order.
  std::sort(names.begin(), names.end(), [](const TName& a, const TName& b) { return a.Bytes < b.Bytes; });
  TDirSearchPtr search(new TDirSearch);
  for (auto& n : names) {
    TEntryKind kind = KindOf(dirBytes + n.Bytes, n.Type);
    if (kind != TEntryKind::Other) search->Entries.push_back({std::move(n.Wide), kind});
  }
  if (!FindNext(*search, first)) return nullptr;
  return search;
}

bool FindNext(TDirSearch& search, TDirEntry& entry) {
  if (search.Next >= search.Entries.size()) return false;
  entry = std::move(search.Entries[search.Next++]);
  return true;
}

bool ClearAttributes(const std::wstring& path) {
  std::string bytes = Narrow(path);
  struct stat st;
  if (stat(bytes.c_str(), &st) != 0) return false;
  if (st.st_mode & S_IWUSR) return true;
  return chmod(bytes.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

// --- Reading ---

struct TFile {
  int Fd = -1;
  long long Size = -1;
};

void TFileCloser::operator()(TFile* file) const {
  if (file->Fd >= 0) close(file->Fd);
  delete file;
}

TFilePtr OpenForReading(const std::wstring& path) {
  // Non-blocking, so that a FIFO put in a file's place cannot hang the run.
  int fd = open(Narrow(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  TFilePtr file(new TFile);
  file->Fd = fd;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  file->Size = st.st_size;
  return file;
}

long long KnownSize(const TFile& file) { return file.Size; }

long long ReadFile(TFile& file, char* data, size_t size) {
  for (;;) {
    ssize_t n = read(file.Fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

// --- Saving ---

struct TReplacement {
  int Fd = -1;
  std::string Target;  // the file that is replaced (a link's target)
  std::string Temp;
  struct stat Original;
  bool HaveOriginal = false;
  bool ModeNeedsSetting = true;  // the umask took bits, or set-id bits are wanted
  bool OwnerNeedsSetting = true;  // a new file here gets another owner or group
};

namespace {
void Discard(TReplacement* r) {
  if (r->Fd >= 0) close(r->Fd);
  r->Fd = -1;
  if (!r->Temp.empty()) unlink(r->Temp.c_str());
  gTempActive = 0;
}
}  // namespace

void TReplacementCloser::operator()(TReplacement* replacement) const {
  if (!replacement->Temp.empty()) Discard(replacement);
  delete replacement;
}

TReplacementPtr BeginReplacement(const std::wstring& path) {
  TReplacementPtr r(new TReplacement);
  r->Target = Narrow(path);
  r->HaveOriginal = lstat(r->Target.c_str(), &r->Original) == 0;
  if (r->HaveOriginal && S_ISLNK(r->Original.st_mode)) {
    char* resolved = realpath(r->Target.c_str(), nullptr);
    if (!resolved) return nullptr;
    r->Target = resolved;
    std::free(resolved);
    r->HaveOriginal = stat(r->Target.c_str(), &r->Original) == 0;
  }
  size_t slash = r->Target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : r->Target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? r->Target : r->Target.substr(slash + 1);
  const mode_t mode = r->HaveOriginal ? (r->Original.st_mode & 07777) : 0600;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = dir + "." + name.substr(0, 100) + ".zw-" + RandomSuffix();
    if (temp.size() >= sizeof gTempPath) return nullptr;
    // Registered before it exists: a signal in between finds nothing to remove,
    // as no other program makes names of this form.
    std::memcpy(gTempPath, temp.c_str(), temp.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gTempActive = 1;
    // Created with the original's permissions where the umask keeps them all,
    // which saves the fchmod.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode & 0777);
    if (fd < 0) {
      gTempActive = 0;
      if (errno == EEXIST) continue;
      return nullptr;
    }
    r->Fd = fd;
    r->Temp = temp;
    r->ModeNeedsSetting = (mode & 0777 & ~gUmask) != mode;
    r->OwnerNeedsSetting = !r->HaveOriginal || !SameOwnerAsNewFiles(dir, fd, r->Original);
    return r;
  }
  return nullptr;
}

bool WriteReplacement(TReplacement& r, const char* data, size_t size) {
  return WriteAll(r.Fd, data, size);
}

bool CommitReplacement(TReplacementPtr r) {
  bool ok = true;
  if (r->HaveOriginal) {
    // The owner first: changing it may clear the set-id bits that chmod then restores.
    if (r->OwnerNeedsSetting && fchown(r->Fd, r->Original.st_uid, r->Original.st_gid) != 0 &&
        errno != EPERM)
      ok = false;
    if (r->ModeNeedsSetting && fchmod(r->Fd, r->Original.st_mode & 07777) != 0) ok = false;
  }
  if (close(r->Fd) != 0) ok = false;
  r->Fd = -1;
  if (ok && rename(r->Temp.c_str(), r->Target.c_str()) == 0) {
    r->Temp.clear();
    gTempActive = 0;
    return true;
  }
  return false;  // the closer removes the temporary file
}

// --- The legacy code page ---

bool PureAsciiIsUtf8() { return true; }

bool LegacyIsWindows1252() { return true; }

bool LegacyDecode(std::string_view bytes, std::wstring& text) {
  text.clear();
  text.reserve(bytes.size());
  for (char c : bytes) text += static_cast<wchar_t>(Windows1252CodePoint(static_cast<uint8_t>(c)));
  return true;
}

bool LegacyEncode(std::wstring_view text, std::string& bytes) {
  bytes.clear();
  for (wchar_t c : text) {
    uint8_t b;
    if (!Windows1252Byte(static_cast<uint32_t>(c), b)) return false;
    bytes += static_cast<char>(b);
  }
  return true;
}

}  // namespace plat

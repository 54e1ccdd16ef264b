// The POSIX console and the clean-up on signals, in real terminals and processes.
#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "lib/LuKonsole.h"
#include "platform/Platform.h"
#include "testing/TempDir.h"

namespace {

// Runs body in a child whose terminal has the given rows and has received keys
// before body starts; returns what the child printed.
std::string InTerminal(int rows, const std::string& keys, void (*body)()) {
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    // Keys arrive while the terminal is still canonical: wait for them.
    usleep(200 * 1000);
    ConInit();
    body();
    _exit(0);
  }
  if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return "";
  std::string output;
  char buffer[256];
  ssize_t n;
  while ((n = read(master, buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
  waitpid(pid, nullptr, 0);
  close(master);
  return output;
}

void ReportConsole() {
  ConWrite(L"[" + std::to_wstring(ConsoleMissing) + L" " + std::to_wstring(WindowHeight) + L"]");
}

void EscapeThenKey() {
  for (int wait = 0; wait < 500 && !ConKeyPressed(); ++wait) usleep(10 * 1000);
  bool escape = ConEscapePressed();
  wchar_t next = ConReadKey();
  ConWrite(L"[" + std::to_wstring(escape) + L" " + std::wstring(1, next) + L"]");
}

void ArrowThenKey() {
  wchar_t key = ConReadKey();
  ConWrite(L"[" + std::to_wstring(static_cast<int>(key)) + L"]");
}

TEST(ConsolePosix, TerminalHeightAndKeys) {
  EXPECT_NE(InTerminal(31, "", ReportConsole).find("[0 31]"), std::string::npos);
  // The ESC is found and consumed; what was typed after it stays pending.
  EXPECT_NE(InTerminal(25, "x\x1b" "ab", EscapeThenKey).find("[1 a]"), std::string::npos);
  // A cursor key's sequence yields no character; Enter is 13.
  EXPECT_NE(InTerminal(25, "\x1b[A\r", ArrowThenKey).find("[13]"), std::string::npos);
}

TEST(ConsolePosix, OutputToAPipeIsNoConsole) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    ConInit();
    ReportConsole();
    _exit(0);
  }
  close(fds[1]);
  char buffer[64] = {};
  ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
  waitpid(pid, nullptr, 0);
  close(fds[0]);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "[1 0]");
}

TEST(ReplacementPosix, TerminationLeavesNoTemporaryFile) {
  TTempDir dir;
  WriteBytes(dir.Path / "f.txt", "old");
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    pid_t pid = fork();
    if (pid == 0) {
      plat::TReplacementPtr temp = plat::BeginReplacement(DirArgument(dir) + L"f.txt");
      plat::WriteReplacement(*temp, "new", 3);
      raise(signal);
      _exit(0);  // not reached
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_EQ(Names(dir.Path), std::vector<std::string>{"f.txt"}) << signal;
    EXPECT_EQ(ReadBytes(dir.Path / "f.txt"), "old");
  }
}

}  // namespace

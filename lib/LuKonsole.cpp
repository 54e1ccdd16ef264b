/*
 * Holds the console handles and the window height that ConInit fills and the other functions read,
 * so ConInit must run first. Writes go through the platform and raise EError when they fail, and
 * key reading consumes input events one by one.
 */
#include "lib/LuKonsole.h"

#include "lib/Errors.h"
#include "lib/LuText.h"

plat::THandle StdIn = 0;
plat::THandle StdOut = 0;
bool ConsoleMissing = true;
int16_t WindowHeight = 0;

namespace {
const wchar_t kBuildTag[] = L"D10.3";
const wchar_t kNotice[] = L"Ein Programm des Zeichwerk-Teams, herausgegeben vom Zeichwerk-Projekt,";
const wchar_t kMail[] = L"team@zeichwerk.example.org";
const wchar_t kWeb[] = L"https://zeichwerk.example.org";
const uint16_t kEscapeKey = 27;
}  // namespace

void ConInit() {
  StdIn = plat::StandardInput();
  StdOut = plat::StandardOutput();
  plat::TConsoleInfo info = plat::QueryConsole(StdOut);
  ConsoleMissing = !info.Present;
  WindowHeight = info.Present ? info.WindowHeight : 0;
  plat::PrepareConsoleModes(StdIn, StdOut);
}

void ConWrite(const std::wstring& s) {
  if (!plat::WriteOutput(s))
    throw EError(L"EInOutError", L"Die Ausgabe konnte nicht geschrieben werden.");
}

void ConWriteLn(const std::wstring& s) { ConWrite(s + plat::ConsoleLineEnd()); }

bool ConKeyPressed() { return plat::PendingInputEvents(StdIn) > 0; }

wchar_t ConReadKey() {
  plat::TInputEvent event;
  // Events that are not a key press yielding a character, such as key releases, are read and
  // dropped.
  while (plat::ReadInputEvent(StdIn, event)) {
    if (event.IsKey && event.KeyDown && event.Char > 0) return event.Char;
  }
  return 0;
}

bool ConEscapePressed() {
  bool found = false;
  plat::TInputEvent event;
  // Stops at the first Escape press. Other events read before it are discarded, and events after
  // it stay pending.
  while (!found && ConKeyPressed()) {
    if (!plat::ReadInputEvent(StdIn, event)) break;
    found = event.IsKey && event.KeyDown && event.VirtualKey == kEscapeKey;
  }
  return found;
}

void ShowBanner(const std::wstring& years, const std::wstring& version) {
  ConWriteLn(Format(L"%s %s (%s)", {FileNamePart(plat::OwnExecutablePath()), version, kBuildTag}));
  ConWriteLn(std::wstring(kNotice) + L" " + years);
  ConWriteLn(Format(L"    E-Mail: %s, Internet: %s", {kMail, kWeb}));
}

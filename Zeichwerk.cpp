// Zeichwerk: puts HTML codes into text files, or takes them out again.
#include <new>

#include "Options.h"
#include "convert/EntityTable.h"
#include "files/FileSearch.h"
#include "lib/Errors.h"
#include "lib/LuKonsole.h"
#include "lib/LuText.h"
#include "lib/RunState.h"
#include "lib/Utf8.h"
#include "platform/Platform.h"

namespace {

// Echoes the patterns and the three flags, each flag shown as Ja or Nein.
void ShowSettings() {
  ConWriteLn(Format(L"Indatei: \"%s\"", {RunState.Patterns}));
  ConWriteLn(Format(L"Alle ersetzen: %s", {YesNoWord(RunState.ReplaceAll)}));
  ConWriteLn(Format(L"R\u00FCckg\u00E4ngig ersetzen: %s", {YesNoWord(RunState.Reverse)}));
  ConWriteLn(Format(L"Unterverzeichnisse: %s", {YesNoWord(RunState.SubDirs)}));
  ConWriteLn();
}

void ShowSummary() {
  ConWriteLn();
  ConWriteLn();
  if (RunState.Aborted) ConWriteLn(L"Es wurde durch den Benutzer abgebrochen!");
  // When no file was found it beeps and the summary ends here, so the changed count is shown only
  // when something was found; the abort notice is printed in either case.
  if (RunState.FoundCount == 0) {
    plat::Beep();
    ConWriteLn(L"Es wurden keine entsprechenden Dateien gefunden!");
    return;
  }
  int32_t n = RunState.ChangedCount;
  ConWrite(L"Es wurde");
  // German singular and plural: 1 gives "Es wurde 1 Datei geändert.", and 3 gives "Es wurden 3
  // Dateien geändert."
  if (n != 1) ConWrite(L"n");
  ConWrite(Format(L" %s Datei", {GroupedNumber(n)}));
  if (n != 1) ConWrite(L"en");
  if (RunState.Reverse) ConWrite(L" r\u00FCckg\u00E4ngig");
  ConWriteLn(L" ge\u00E4ndert.");
}

void Run() {
  ShowSettings();
  ConWrite(L"Suche Dateien...");
  std::wstring dir = plat::CurrentDirectory();
  // The separator is added only when it is missing, so the search gets a path that ends in exactly
  // one; an empty result becomes the separator alone.
  if (dir.empty() || dir.back() != plat::DirectorySeparator()) dir += plat::DirectorySeparator();
  if (RunState.SubDirs)
    SearchTree(dir);
  else
    SearchDirectory(dir);
  ShowSummary();
}

void ReportError(const std::wstring& kind, const std::wstring& message) {
  try {
    plat::Beep();
    ConWriteLn();
    ConWriteLn(kind + L": " + message);
  } catch (...) {
    // The console itself failed; there is no one left to tell.
  }
}

// Puts the system's error mode back on every way out of main.
struct TErrorModeGuard {
  unsigned Previous;
  ~TErrorModeGuard() { plat::RestoreErrorMode(Previous); }
};

}  // namespace

int main(int argc, char** argv) {
  plat::InitProcess(argc, argv);
  ConInit();
  // The guard restores the error mode when main returns, including after a caught exception.
  TErrorModeGuard errorMode{plat::SetFailCriticalErrors()};
  try {
    ResetRunState();
    ConWriteLn();
    ShowBanner(L"2003-2019", L"V1.21");
    ConWriteLn();
    if (EvaluateParameters()) Run();
  } catch (const EError& e) {
    ReportError(e.Kind, e.Message);
  } catch (const std::bad_alloc&) {
    ReportError(L"EOutOfMemory", L"Zu wenig Arbeitsspeicher.");
  } catch (const std::exception& e) {
    ReportError(L"Exception", FromUtf8(e.what()));
  }
  return 0;
}

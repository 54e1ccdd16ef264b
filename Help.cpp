/*
 * Prints the help screen as a list of entries, each of which may span several lines joined by CR
 * LF, with continuation lines indented by fifteen blanks. HelpLine keeps a running line count,
 * shared between calls through its reference parameter, and unless ConsoleMissing is set it waits
 * for a key before an entry that would bring the count to two lines short of the window height.
 * Line ends inside an entry become the console's own line end only when the entry is written.
 */
#include "Help.h"

#include "lib/LuKonsole.h"
#include "lib/LuText.h"
#include "platform/Platform.h"

namespace {

const wchar_t kEntryLineEnd[] = L"\r\n";
const wchar_t kIndent[] = L"               ";  // continuation lines: fifteen blanks

int LinesOf(const std::wstring& s) {
  int n = 1;
  // Counts the separators plus one, so an empty entry still counts as one line; "a\r\nb\r\nc"
  // gives 3.
  for (size_t at = s.find(kEntryLineEnd); at != std::wstring::npos; at = s.find(kEntryLineEnd, at + 2)) ++n;
  return n;
}

// An entry's inner line ends as the console ends lines.
std::wstring ForConsole(const std::wstring& s) {
  std::wstring out;
  size_t from = 0;
  // Each CR LF becomes plat::ConsoleLineEnd(), and the text after the last one is appended after
  // the loop.
  for (size_t at = s.find(kEntryLineEnd); at != std::wstring::npos; at = s.find(kEntryLineEnd, from)) {
    out.append(s, from, at - from);
    out += plat::ConsoleLineEnd();
    from = at + 2;
  }
  out.append(s, from, std::wstring::npos);
  return out;
}

std::wstring Lines(std::initializer_list<std::wstring> lines) {
  std::wstring joined;
  for (const auto& line : lines) {
    // The separator goes before every line but the first. The fifteen blanks match "/A" plus ten
    // blanks plus "=  ", so continuation text lines up under the first line's description.
    if (!joined.empty()) joined += std::wstring(kEntryLineEnd) + kIndent;
    joined += line;
  }
  return joined;
}

}  // namespace

void HelpLine(const std::wstring& s, int32_t& LineCounter) {
  int n = LinesOf(s);
  LineCounter += n;
  // With WindowHeight 25 the pause comes once the count reaches 23. Afterwards the count restarts
  // at the entry's own line count, because that entry is the first one on the new page.
  if (!ConsoleMissing && LineCounter >= WindowHeight - 2) {
    ConWrite(L"Taste dr\u00FCcken zum Fortsetzen...");
    ConReadKey();
    ConWriteLn();
    LineCounter = n;
  }
  ConWriteLn(ForConsole(s));
}

void ShowHelp(bool beep) {
  if (beep) plat::Beep();
  const std::wstring e = FileNamePart(plat::OwnExecutablePath());
  const std::wstring entries[] = {
      L"Dieses Programm versieht einen Text mit HTML-Codes.",
      L"",
      Format(L"Syntax: %s <Indatei ...> [%s] [%s] [%s] [%s|%s]", {e, L"/A", L"/R", L"/V", L"/?", L"/H"}),
      L"",
      Format(L"%s     =  Einzulesende Dateien oder Wildcards (*?).", {L"Indatei"}),
      Format(Lines({L"%s          =  Dieser Parameter wandelt alle Umlaute, \"&\", \"<\", \">\",",
                    L"Anf\u00FChrungszeichen, Abs\u00E4tze und weiche Zeilenumbr\u00FCche in",
                    L"HTML-Codes um. Ohne diesen Parameter werden nur alle",
                    L"Umlaute umgewandelt."}),
             {L"/A"}),
      Format(Lines({L"%s          =  Dieser Parameter wandelt alle HTML- wieder in ANSI-Umlaute um.",
                    L"Wenn zus\u00E4tzlich der Parameter %s angegeben wird, werden alle",
                    L"HTML-Codes (Umlaute, \"&\", \"<\", \">\", Anf\u00FChrungszeichen, Abs\u00E4tze,",
                    L"weiche Zeilenumbr\u00FCche) wieder umgewandelt."}),
             {L"/R", L"/A"}),
      Format(L"%s          =  Es werden auch Unterverzeichnisse durchsucht.", {L"/V"}),
      Format(L"%s oder %s  =  Zeigt diese Hilfe.", {L"/?", L"/H"}),
      L"",
      Format(L"Beispiel1: %s %s %s", {e, L"*.htm", L"*.html"}),
      Format(L"Beispiel2: %s %s %s %s", {e, L"*.html", L"/A", L"/V"}),
      Format(L"Beispiel3: %s %s %s %s %s", {e, L"*.htm*", L"/A", L"/R", L"/V"}),
      L"",
  };
  // Starting at 4 makes the first page four lines shorter than the later ones.
  int32_t LineCounter = 4;
  for (const auto& entry : entries) HelpLine(entry, LineCounter);
}

/*
 * Reads the command line with '/' as the switch character and sets the RunState flags for /A, /R
 * and /V. It stops with the help screen on /?, /H, an unknown switch or a missing file argument.
 * Otherwise it stores the name parts of the file arguments as RunState.Patterns.
 */
#include "Options.h"

#include "Help.h"
#include "lib/LuKonsole.h"
#include "lib/LuParameter.h"
#include "lib/LuText.h"
#include "lib/RunState.h"

bool EvaluateParameters() {
  TCharSet slash;
  slash.set('/');
  TParamClass params({}, slash, true);
  for (int32_t index = 1; index <= params.ParameterCount(); ++index) {
    std::wstring p = params.GetParameter(index);
    if (p == L"/?" || p == L"/H") {
      ShowHelp(false);
      return false;
    }
    if (p == L"/A") {
      RunState.ReplaceAll = true;
    } else if (p == L"/R") {
      RunState.Reverse = true;
    } else if (p == L"/V") {
      RunState.SubDirs = true;
    } else {
      ShowHelp(true);
      ConWriteLn(Format(L"Der Parameter \"%s\" existiert nicht!", {p}));
      return false;
    }
  }
  if (params.DateienCount() == 0) {
    ShowHelp(true);
    ConWriteLn(L"Es muss eine Indatei oder Wildcards angegeben werden!");
    return false;
  }
  std::wstring patterns;
  for (int32_t index = 1; index <= params.DateienCount(); ++index)
    patterns += L" " + FileNamePart(params.GetDateien(index)) + L" |";
  // The files "a.txt" and "*.htm" give " a.txt | *.htm |", and then "a.txt | *.htm" once the last
  // bar is dropped and Trim runs.
  if (!patterns.empty() && patterns.back() == L'|') patterns.pop_back();
  RunState.Patterns = Trim(patterns);
  return true;
}

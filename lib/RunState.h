// The run state: the one record that the parts of the program share.
#pragma once

#include <cstdint>
#include <string>

struct TRunState {
  bool Aborted = false;     // Escape was pressed during the search
  bool ReplaceAll = false;  // /A
  bool Reverse = false;     // /R
  bool SubDirs = false;     // /V
  int32_t FoundCount = 0;   // matching files visited
  int32_t ChangedCount = 0; // files saved after a change
  std::wstring Patterns;    // file names or wildcards, joined by " | "
};

// The process's run state.
extern TRunState RunState;

// Puts every flag, counter and the pattern list back to their start values.
void ResetRunState();

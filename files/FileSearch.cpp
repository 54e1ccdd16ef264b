#include "files/FileSearch.h"

#include "files/Document.h"
#include "files/FileUpdate.h"
#include "lib/LuKonsole.h"
#include "lib/LuText.h"
#include "lib/RunState.h"
#include "platform/Platform.h"

namespace {
// Tested before each file and each directory: Escape ends the whole search.
bool StopRequested() {
  if (RunState.Aborted || ConEscapePressed()) RunState.Aborted = true;
  return RunState.Aborted;
}
}  // namespace

void SearchDirectory(const std::wstring& dir) {
  TDocument doc;
  int k = WordCount(RunState.Patterns);
  for (int j = 1; j <= k && !RunState.Aborted; ++j) {
    std::wstring pattern = Trim(ExtractWord(j, RunState.Patterns));
    plat::TDirEntry entry;
    plat::TDirSearchPtr search = plat::FindFirst(dir, pattern, entry);
    if (!search) continue;  // no match, or the directory cannot be read
    do {
      if (entry.Kind != plat::TEntryKind::File) continue;
      if (StopRequested()) break;
      std::wstring path = dir + entry.Name;
      ++RunState.FoundCount;
      plat::ClearAttributes(path);  // a failure shows when loading or saving
      UpdateFile(path, doc);
    } while (plat::FindNext(*search, entry));
  }
}

void SearchTree(const std::wstring& dir) {
  SearchDirectory(dir);
  if (RunState.Aborted) return;
  plat::TDirEntry entry;
  plat::TDirSearchPtr search = plat::FindFirst(dir, L"*.*", entry);
  if (!search) return;
  do {
    if (StopRequested()) break;
    if (entry.Kind == plat::TEntryKind::Directory)
      SearchTree(dir + entry.Name + plat::DirectorySeparator());
  } while (plat::FindNext(*search, entry));
}

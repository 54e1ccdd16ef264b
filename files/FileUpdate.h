// Converting one file in place, and the document's loading and saving.
#pragma once

#include <string>

#include "files/Document.h"

// Loads path into doc and remembers its encoding; raises EError when the file
// cannot be opened or read, or its bytes are not text in the chosen encoding.
void Load(TDocument& doc, const std::wstring& path);

// Saves doc under path in its remembered encoding, every line ended by CR LF,
// through a temporary file that replaces the original; raises EError on failure.
void Save(const TDocument& doc, const std::wstring& path);

// Converts path in the run state's mode, saves it when it changed and says so.
// doc lends its buffers, which are reused from file to file.
void UpdateFile(const std::wstring& path, TDocument& doc);

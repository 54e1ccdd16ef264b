// Finding the files that match the run's patterns, in one directory or a tree.
#pragma once

#include <string>

// Counts, makes writable and updates every file of dir (ending with a
// separator) that matches a pattern of the run state; Escape aborts.
void SearchDirectory(const std::wstring& dir);

// The same for dir and, depth-first, every directory below it.
void SearchTree(const std::wstring& dir);

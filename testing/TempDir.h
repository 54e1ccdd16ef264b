// Real files in a fresh temporary directory, for the file tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TTempDir {
  std::filesystem::path Path;
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
};

// The directory as the search wants it: wide, ending with a separator.
std::wstring DirArgument(const TTempDir& dir);

void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& path);

// The names in dir, sorted.
std::vector<std::string> Names(const std::filesystem::path& dir);

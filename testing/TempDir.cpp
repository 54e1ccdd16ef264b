/*
 * Creates real files in a fresh temporary directory for the file tests and removes them
 * afterwards. The constructor retries random names until it creates a new directory; the
 * destructor adds owner permissions and deletes everything, ignoring errors.
 */
#include "testing/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <algorithm>

#include "platform/Platform.h"

namespace fs = std::filesystem;

TTempDir::TTempDir() {
  std::random_device random;
  // create_directory returns false when the name exists, so a collision only draws another number.
  for (;;) {
    Path = fs::temp_directory_path() / ("zw-test-" + std::to_string(random()));
    if (fs::create_directory(Path)) break;
  }
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  // Read-only entries left by a test must not stop the clean-up.
  for (auto& entry : fs::recursive_directory_iterator(Path, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(Path, ignored);
}

std::wstring DirArgument(const TTempDir& dir) {
  // Appends the platform separator that FindFirst expects at the end of dir.
  return dir.Path.wstring() + plat::DirectorySeparator();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Sorted because directory_iterator gives no defined order.
  std::sort(names.begin(), names.end());
  return names;
}

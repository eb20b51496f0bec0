#include "test_support/temp_dir.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <random>
#include <system_error>

#include "test_support/files.h"

#if defined(_WIN32)
// A folder of a new random name; the user profile's temporary folder is the
// user's alone.
TestDir::TestDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("kd-test-" + std::to_string(random()));
    if (CreateDirectoryA(path.string().c_str(), nullptr)) {
      m_root = path;
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "scratch folder");
}
#else
TestDir::TestDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kd-test-XXXXXX").string();
  // mkdtemp makes the folder with mode 0700: nobody else sees what a test writes.
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "scratch folder " + pattern);
  m_root = pattern;
}
#endif

namespace {

// Gives the owner every right on a folder and what is below it, so that a
// folder a test made unreadable or read-only can still be removed. Links
// are not followed.
void MakeRemovable(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(path, ec))) return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  for (const auto& entry : fs::directory_iterator(path, ec)) MakeRemovable(entry.path());
}

}  // namespace

TestDir::~TestDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
  if (!ec) return;
  MakeRemovable(m_root);
  std::filesystem::remove_all(m_root, ec);
}

std::string TestDir::Path(const std::string& name) const { return (m_root / name).string(); }

void TestDir::Write(const std::string& name, const std::string& content) const { WriteWholeFile(Path(name), content); }

std::string TestDir::Read(const std::string& name) const { return ReadWholeFile(Path(name)); }

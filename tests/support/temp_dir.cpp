#include "test_support/temp_dir.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "test_support/files.h"

TestDir::TestDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kd-test-XXXXXX").string();
  // mkdtemp makes the folder with mode 0700: nobody else sees what a test writes.
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "scratch folder " + pattern);
  m_root = pattern;
}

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

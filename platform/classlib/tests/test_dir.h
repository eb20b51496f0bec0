// A scratch folder for one test, removed with everything in it afterwards.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// mkdtemp creates a folder with a unique name under the system's temporary folder, and Path, Write
// and Read take names relative to it.
class TestDir {
 public:
  TestDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kd-test-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  ~TestDir() {
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;

  std::string Path(const std::string& name) const { return (m_path / name).string(); }
  const std::filesystem::path& Root() const { return m_path; }

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  // A file that cannot be opened reads as empty text.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path m_path;
};

// A scratch folder for one test: made private to the user (mode 0700) under
// the temporary folder, and removed with everything in it when the object
// ends.
#pragma once
#include <filesystem>
#include <string>

class TestDir {
 public:
  // Throws std::system_error when the folder cannot be made.
  TestDir();
  ~TestDir();
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;

  // The path of a name inside the folder ("a/b" names a file in a subfolder).
  std::string Path(const std::string& name) const;
  const std::filesystem::path& Root() const { return m_root; }

  // Whole-file access to a name inside the folder (see files.h).
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path m_root;
};

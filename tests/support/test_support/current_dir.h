// The current folder comes back when the object ends, whatever the test
// changed it to in between.
#pragma once
#include <filesystem>

class CurrentDirGuard {
 public:
  CurrentDirGuard();
  ~CurrentDirGuard();
  CurrentDirGuard(const CurrentDirGuard&) = delete;
  CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

 private:
  std::filesystem::path m_folder;
};

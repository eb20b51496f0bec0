#include "test_support/current_dir.h"

#include <cstdio>

CurrentDirGuard::CurrentDirGuard() : m_folder(std::filesystem::current_path()) {}

CurrentDirGuard::~CurrentDirGuard() {
  std::error_code ec;
  std::filesystem::current_path(m_folder, ec);
  // A destructor cannot fail the test; the tests that follow would run in
  // the wrong folder, so say so where the output shows it.
  if (ec) std::fprintf(stderr, "cannot return to %s: %s\n", m_folder.string().c_str(), ec.message().c_str());
}

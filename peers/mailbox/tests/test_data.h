// Fixture files of the mailbox tests.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadTestData(const std::string& name) {
  std::ifstream in(std::string(KD_MAILBOX_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fixture files of the mailbox tests.
#pragma once
#include <string>

#include "test_support/files.h"

inline std::string ReadTestData(const std::string& name) {
  return ReadWholeFile(std::string(KD_MAILBOX_TEST_DATA) + "/" + name);
}

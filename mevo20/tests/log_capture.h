// Points the sync log at a scratch file for one test and starts a run in it,
// so that the entries a test causes can be read back.
#pragma once
#include <string>

#include "kvlog20.h"
#include "log/sync_log.h"
#include "test_support/temp_dir.h"

class RunLogFile {
 public:
  RunLogFile() {
    KvSetLogFile(m_dir.Path("sync.log").c_str());
    LogRunStarted();
  }
  ~RunLogFile() { KvSetLogFile(nullptr); }
  RunLogFile(const RunLogFile&) = delete;
  RunLogFile& operator=(const RunLogFile&) = delete;

  // The entries after the run's start entry.
  std::string Entries() const { return m_dir.Read("sync.log").substr(std::string("19\t\n").size()); }

 private:
  TestDir m_dir;
};

// What a power cut right after a sync would find: every file that holds mail
// or settings and took a new name during the run (mail.dat and its side
// file, sync.ini, each Maildir delivery, flag change and move) had its bytes
// synced before the rename, and the folder that now holds it (and, for a
// move between folders, the one it left) synced after it, all before the
// run wrote its outcome to the sync log. Read from a trace of the run's
// file-changing calls.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crash_world.h"

namespace {

using namespace crash;

struct CTracedCall {
  std::string call;
  std::string path;
  std::string target;  // for a rename
};

std::vector<CTracedCall> Parse(const std::vector<std::string>& lines) {
  std::vector<CTracedCall> calls;
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string number;
    CTracedCall c;
    fields >> number >> c.call >> c.path >> c.target;
    calls.push_back(c);
  }
  return calls;
}

std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// Whether the calls between first and last (not included) hold this one.
bool Between(const std::vector<CTracedCall>& calls, std::size_t first, std::size_t last, const std::string& call,
             const std::string& path) {
  for (std::size_t i = first + 1; i < last && i < calls.size(); ++i)
    if (calls[i].call == call && calls[i].path == path) return true;
  return false;
}

struct Case {
  const char* name;
  std::function<void(CCrashWorld&)> prepare;
  std::vector<std::string> renamed;  // names that must be among the renamed files
};

TEST(DurableSync, EveryRenamedFileAndItsFoldersAreSyncedBeforeTheRunReportsItsOutcome) {
  const Case cases[] = {
      {"changes on both sides", [](CCrashWorld&) {}, {"mail.dat", "mail.dat.sent", "new", "cur", ".Trash"}},
      {"the desktop overwriting the handheld",
       [](CCrashWorld& w) { w.m_dir.Write("U/sync.ini", w.m_dir.Read("U/sync.ini") + "DesktopToHandheld=1\r\n"); },
       {"mail.dat", "sync.ini"}},
  };
  for (const Case& c : cases) {
    CCrashWorld world;
    world.PrepareStory();
    c.prepare(world);
    const std::vector<CTracedCall> calls = Parse(world.TracedRun());
    const std::string root = world.m_dir.Root().string();
    const std::string log = world.m_dir.Path("U/sync.log");
    std::size_t outcome = 0;  // the last write of the sync log
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].call == "write" && calls[i].path == log) outcome = i;
    ASSERT_GT(outcome, 0u) << c.name;

    std::set<std::string> renamed;
    std::size_t nRenames = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const CTracedCall& rename = calls[i];
      if (rename.call != "rename" || rename.target.rfind(root, 0) != 0) continue;
      const std::string what = std::string(c.name) + ": " + rename.path + " -> " + rename.target;
      ++nRenames;
      EXPECT_LT(i, outcome) << what;
      // Its own bytes: synced after the last write, when the run wrote it.
      std::size_t lastWrite = calls.size();
      for (std::size_t j = 0; j < i; ++j)
        if (calls[j].call == "write" && calls[j].path == rename.path) lastWrite = j;
      if (lastWrite != calls.size()) {
        EXPECT_TRUE(Between(calls, lastWrite, i, "fsync", rename.path)) << what;
      }
      EXPECT_TRUE(Between(calls, i, outcome, "fsyncdir", FolderOf(rename.target))) << what;
      const fs::path source = FolderOf(rename.path);
      if (source != FolderOf(rename.target) && source.filename() != "tmp") {
        EXPECT_TRUE(Between(calls, i, outcome, "fsyncdir", source.string())) << what;
      }
      const fs::path target(rename.target);
      renamed.insert(target.filename().string());
      renamed.insert(target.parent_path().filename().string());
      renamed.insert(target.parent_path().parent_path().filename().string());
    }
    for (const std::string& name : c.renamed) EXPECT_EQ(renamed.count(name), 1u) << c.name << ": " << name;
    std::cout << c.name << ": " << nRenames << " renames of mail and settings files traced, " << calls.size()
              << " file-changing calls\n";
  }
}

}  // namespace

// The world of the crash tests: the mail world of the whole-system tests
// (a user folder, a copy of the sample Maildir, a handheld file) with a
// scripted story of changes on both sides, a seed copy of it to start every
// attempt from, and what a finished sync leaves, compared by content: the
// handheld records, the desktop folders and mail.dat, never the names and
// times that differ from one run to the next.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mail_world.h"

namespace crash {

using namespace mail_e2e;
namespace fs = std::filesystem;

// What a user finds after a sync, each part as sorted lines.
struct CSyncResult {
  std::vector<std::string> handheld;  // "<category> <marks> <record bytes in hex>"
  std::vector<std::string> desktop;   // "<folder> <new|cur> <flags> <message without its date lines>"
  std::string store;                  // mail.dat as dump-store lists it, without record ids
  bool operator==(const CSyncResult&) const = default;
};

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line.substr(0, 160) + "\n";
  return out;
}

inline std::ostream& operator<<(std::ostream& os, const CSyncResult& r) {
  return os << "handheld:\n" << Lines(r.handheld) << "desktop:\n" << Lines(r.desktop) << "store:\n" << r.store;
}

// A message file without the lines that carry the moment it was written.
inline std::string WithoutDateLines(const std::string& message) {
  std::istringstream in(message);
  std::string line, out;
  while (std::getline(in, line)) {
    std::string head = line.substr(0, 11);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    if (head.rfind("date:", 0) == 0 || head.rfind("message-id:", 0) == 0) continue;
    out += line + "\n";
  }
  return out;
}

class CCrashWorld : public CMailWorld {
 public:
  inline static const std::vector<std::string> kFolders = {"", ".Outbox", ".Trash", ".Sent"};

  // The sample mirrored once onto the handheld, then the story the test
  // syncs: on the desktop a message arrives, one is read and one goes away;
  // on the handheld one is read, one filed, one deleted, and two messages
  // wait in the outbox.
  void PrepareStory() {
    Prepare();
    EXPECT_EQ(Sync(), "19\t\n" + kRunOk);
    const auto inbox = Records(CAT_INBOX);
    ASSERT_EQ(inbox.size(), 5u);
    ReadFileAndDeleteOnTheHandheld(inbox);
    AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es", "", "Nos vemos a las diez."));
    AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL | HH_READ, "Cena", "Marta Ruiz", "", "El viernes."));
    NewDesktopMail();
    ArchiveDesktopMail();
    const fs::path inboxDir = m_dir.Root() / m_maildir;
    fs::rename(inboxDir / "new" / "1741080672.M000002P4242Q2.escritorio",
               inboxDir / "cur" / "1741080672.M000002P4242Q2.escritorio:2,S");
    fs::create_directories(m_dir.Root() / "seed");
    fs::copy(m_dir.Root() / "U", m_dir.Root() / "seed" / "U", fs::copy_options::recursive);
    fs::copy(m_dir.Root() / "desktop", m_dir.Root() / "seed" / "desktop", fs::copy_options::recursive);
  }

  // Back to the story's start, as the seed keeps it.
  void Restore() {
    for (const char* part : {"U", "desktop"}) {
      fs::remove_all(m_dir.Root() / part);
      fs::copy(m_dir.Root() / "seed" / part, m_dir.Root() / part, fs::copy_options::recursive);
    }
  }

  // syncmgr run with the file-call shim preloaded and the shim's settings,
  // counting the calls on the files of this world alone; gives the outcome
  // as the shell saw it (137 when the shim killed it).
  Outcome ShimmedRun(const std::string& shimSettings) const {
    return Syncmgr({"run", "--conduit", BuildPath("lib/libMevo20.so"), "--user", User(), "--handheld", Handheld()},
                   "LD_PRELOAD=" + Quote(BuildPath("lib/libfile_call_shim.so")) +
                       " KD_SHIM_ROOT=" + Quote(m_dir.Root().string()) + " " + shimSettings);
  }

  std::string TracePath() const { return m_dir.Path("trace"); }

  // The file-changing calls of one run as the shim traced them.
  std::vector<std::string> TracedRun(Outcome* pOutcome = nullptr) const {
    fs::remove(TracePath());
    const Outcome run = ShimmedRun("KD_SHIM_TRACE=" + Quote(TracePath()));
    EXPECT_EQ(run.status, 0) << run.output;
    if (pOutcome) *pOutcome = run;
    std::vector<std::string> calls;
    std::ifstream in(TracePath());
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    return calls;
  }

  CSyncResult Result() const {
    CSyncResult result;
    for (const HhRecord& r : AllRecords())
      result.handheld.push_back(std::to_string(r.category) + " " + r.marks + " " + Hex(r.bytes));
    std::sort(result.handheld.begin(), result.handheld.end());
    for (const std::string& folder : kFolders)
      for (const auto& [name, text] : Desktop(folder)) {
        const std::size_t colon = name.find(':');
        result.desktop.push_back((folder.empty() ? "inbox" : folder) + " " + name.substr(0, 3) + " " +
                                 (colon == std::string::npos ? "-" : name.substr(colon)) + " " +
                                 WithoutDateLines(text));
      }
    std::sort(result.desktop.begin(), result.desktop.end());
    const Outcome dump = Syncmgr({"dump-store", m_dir.Path("U/mail/mail.dat")});
    EXPECT_EQ(dump.status, 0) << dump.output;
    std::istringstream lines(dump.output);
    for (std::string line; std::getline(lines, line);)
      if (!Contains(line, "m_nRecordId")) result.store += line + "\n";
    return result;
  }

  // The messages of the desktop outbox: what was sent.
  std::size_t SentCount() const { return Desktop(".Outbox").size() + Desktop(".Sent").size(); }
};

}  // namespace crash

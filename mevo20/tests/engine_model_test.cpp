// A seeded model check of whole syncs. Each seed plays several runs on the
// same files; between runs the desktop user gets, reads, deletes and files
// mail, and the handheld user reads, deletes and files it and writes outbox
// mail and drafts; a run may meet a failing handheld call (the link lost or
// the handheld's disk full) or a failing desktop operation, the save of
// mail.dat may fail, or the run may be killed while it writes mail.dat, at a
// random byte. After every run:
//   - nothing is lost: the conduit deletes a desktop message only after the
//     handheld user deleted or filed its record, never removes a record the
//     user filed or drafted, and every outbox message is still on the
//     handheld or was sent;
//   - nothing is doubled: no outbox message is sent twice and no message
//     has two inbox records;
//   - mail.dat loads whole and pairs no record twice;
// and after every run that met no fault and succeeded, both sides agree:
// the handheld inbox holds one record for each message of the desktop inbox
// with its read state, the outbox is sent, and mail.dat pairs exactly the
// handheld's records.
//
// Two desktop messages with the same subject, sender and body, the later one
// dated any time after the other, are one message to the conduit (it finds
// mail again by its contents, as the desktop mail system gives no lasting
// ids): they share one handheld record, with the read state of whichever
// copy the conduit met last; when the user deletes or files that
// record one copy leaves the desktop inbox and the other comes back as new
// mail, or, when the run that took the removal lost its save of mail.dat,
// the next run takes it again and the other copy leaves as well. The model
// counts such messages as one.
//
// KD_MODEL_SEEDS sets how many seeds run (1000 by default) and
// KD_MODEL_FIRST the first; KD_MODEL_SEED replays one seed and prints what it
// did after each run.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_world.h"
#include "test_support/env_guard.h"

namespace {

namespace fs = std::filesystem;

// Deterministic on every platform (the standard distributions are not).
class CRandom {
 public:
  explicit CRandom(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1.
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
  bool Chance(unsigned percent) { return Below(100) < percent; }

 private:
  std::uint64_t m_state;
};

// What the conduit tells mail apart by, as the handheld shows it.
struct Appearance {
  std::string subject, from, body;
  auto operator<=>(const Appearance&) const = default;
};

std::string Show(const Appearance& a) { return "[" + a.subject + "|" + a.from + "|" + a.body + "]"; }

std::vector<std::string> Texts(const std::string& record) {
  std::vector<std::string> texts;
  std::size_t at = 6;
  for (int i = 0; i < 8 && at <= record.size(); ++i) {
    const std::size_t end = std::min(record.find('\0', at), record.size());
    texts.push_back(record.substr(at, end - at));
    at = end + 1;
  }
  texts.resize(8);
  return texts;
}

Appearance AppearanceOf(const std::string& record) {
  const std::vector<std::string> t = Texts(record);
  return {t[0], t[1], t[7]};
}

Appearance AppearanceOf(const CDesktopMail& mail) { return {mail.strSubject, mail.strFromAddr, mail.strBody}; }

constexpr int kInbox = 0, kOutbox = 1, kDeleted = 2, kFiled = 3, kDraft = 4;

// Handheld calls a run makes, and desktop operations.
const char* const kHandheldCalls[] = {
    "CmOpenDatabase",        "SyncResetRecordIndex",   "SyncReadNextRecInCategory", "CmDeleteRecord",
    "SyncGetDBRecordCount",  "SyncReadPositionXMap",   "CmFetchNextChanged",        "CmFetchById",
    "CmWriteRecord",         "CmPurgeDeleted",         "SyncPurgeAllRecsInCategory", "CmClearChanges",
    "SyncReadAppPreference", "CmCloseDatabase",
};
const char* const kDesktopOperations[] = {"OpenMailSystem", "SendMail",     "FindNextMail",
                                          "ReadMail",       "MarkMailRead", "DeleteMail"};

class CSyncModel {
 public:
  CSyncModel(std::uint64_t seed, bool bTrace) : m_random(seed), m_bTrace(bTrace) {}

  // Empty when every invariant held; otherwise what broke, and what led there.
  std::string Play() {
    const std::size_t runs = 3 + m_random.Below(4);
    for (std::size_t run = 1; run <= runs && m_failure.empty(); ++run) {
      const std::size_t actions = m_random.Below(7);
      for (std::size_t a = 0; a < actions; ++a) Act();
      Run(run < runs);  // the last run meets no fault
    }
    // Once more with nothing new: everything has settled.
    if (m_failure.empty()) Run(false);
    if (m_failure.empty()) return {};
    std::ostringstream out;
    out << m_failure << "\n";
    for (const std::string& line : m_trace) out << "  " << line << "\n";
    return out.str();
  }

 private:
  void Trace(const std::string& line) {
    m_trace.push_back(line);
    if (m_bTrace) std::printf("%s\n", line.c_str());
  }
  void Fail(const std::string& what) {
    if (m_failure.empty()) m_failure = what;
  }

  // --- Between runs: the two users ---------------------------------------

  void Act() {
    switch (m_random.Below(10)) {
      case 0: case 1: DesktopArrival(); break;
      case 2: DesktopRead(); break;
      case 3: DesktopRemove(); break;
      case 4: HandheldRead(); break;
      case 5: HandheldRemove(kDeleted); break;
      case 6: HandheldRemove(kFiled); break;
      case 7: HandheldRemove(-1); break;  // deleted outright
      case 8: HandheldCompose(kOutbox); break;
      default: m_random.Chance(50) ? HandheldCompose(kDraft) : DesktopArrival(); break;
    }
  }

  void DesktopArrival() {
    auto& inbox = m_world.desktop.inbox;
    CDesktopMail mail;
    mail.strId = "d" + std::to_string(++m_nDesktopIds);
    m_nClock += 60 + static_cast<std::int64_t>(m_random.Below(7200));
    mail.nDate = m_nClock;
    if (!inbox.empty() && m_random.Chance(15)) {
      // The same mail again: to the conduit, the same message.
      const CDesktopMail& twin = inbox[m_random.Below(inbox.size())];
      mail.strSubject = twin.strSubject;
      mail.strFromAddr = twin.strFromAddr;
      mail.strBody = twin.strBody;
      mail.nDate = m_random.Chance(50) ? twin.nDate : m_nClock;
      m_twins.insert(AppearanceOf(mail));
    } else {
      mail.strSubject = "D" + std::to_string(++m_nSubjects);
      mail.strFromAddr = m_random.Chance(50) ? "luis@casa.es" : "marta@casa.es";
      mail.strBody = "texto " + std::to_string(m_random.Below(1000));
    }
    mail.bRead = m_random.Chance(20);
    Trace("desktop: " + mail.strId + " arrives " + Show(AppearanceOf(mail)));
    inbox.push_back(mail);
  }

  void DesktopRead() {
    auto& inbox = m_world.desktop.inbox;
    if (inbox.empty()) return;
    CDesktopMail& mail = inbox[m_random.Below(inbox.size())];
    mail.bRead = true;
    Trace("desktop: " + mail.strId + " read");
  }

  // Deleted or filed away: either way it leaves the inbox.
  void DesktopRemove() {
    auto& inbox = m_world.desktop.inbox;
    if (inbox.empty()) return;
    const std::size_t n = m_random.Below(inbox.size());
    Trace("desktop: " + inbox[n].strId + " leaves the inbox");
    inbox.erase(inbox.begin() + static_cast<std::ptrdiff_t>(n));
  }

  // A live record of the category, picked at random.
  const CmRecord* PickRecord(const std::vector<CmRecord>& records, int category) {
    std::vector<const CmRecord*> live;
    for (const CmRecord& r : records)
      if (r.category == category && !(r.attributes & CM_ATTR_DELETED)) live.push_back(&r);
    return live.empty() ? nullptr : live[m_random.Below(live.size())];
  }

  std::vector<CmRecord> HandheldRecords() {
    const auto db = m_world.hand->FindDatabase(kMailDb);
    return db ? m_world.hand->Records(db->key) : std::vector<CmRecord>{};
  }

  void HandheldRead() {
    const std::vector<CmRecord> records = HandheldRecords();
    const CmRecord* r = PickRecord(records, kInbox);
    if (!r || r->data.size() < 6) return;
    std::string bytes(r->data.begin(), r->data.end());
    bytes[4] = static_cast<char>(bytes[4] | 0x80);
    m_world.UserChange(r->id, bytes);
    Trace("handheld: #" + std::to_string(r->id) + " read");
  }

  // category -1: deleted outright; else moved there (deleted or filed).
  void HandheldRemove(int category) {
    const std::vector<CmRecord> records = HandheldRecords();
    const CmRecord* r = PickRecord(records, kInbox);
    if (!r) return;
    const Appearance a = AppearanceOf(std::string(r->data.begin(), r->data.end()));
    ++m_removedOnHandheld[a];
    m_removedSinceRun.insert(a);
    // A filed record that came back to the inbox (the desktop kept its
    // mail) and is now deleted is no longer one to keep.
    if (category != kFiled && m_kept[a] > 0) --m_kept[a];
    if (category < 0) {
      m_world.UserDelete(r->id);
      Trace("handheld: #" + std::to_string(r->id) + " deleted " + Show(a));
    } else {
      m_world.UserMove(r->id, category);
      if (category == kFiled) ++m_kept[a];
      Trace("handheld: #" + std::to_string(r->id) + " moved to " + std::to_string(category) + " " + Show(a));
    }
  }

  void HandheldCompose(int category) {
    const std::string subject = (category == kOutbox ? "O" : "B") + std::to_string(++m_nSubjects);
    const std::string bytes = Record(HH_NORMAL, {subject, "", "pepe@casa.es", "", "", "", "", "hola"});
    m_world.UserAdd(category, bytes);
    if (category == kOutbox) m_outbox.insert(subject);
    else ++m_kept[AppearanceOf(bytes)];
    Trace("handheld: writes " + subject + " in category " + std::to_string(category));
  }

  // --- A run ----------------------------------------------------------------

  enum { NO_FAULT, HANDHELD_FAULT, DESKTOP_FAULT, SAVE_FAILS, KILLED_IN_SAVE, FAULT_KINDS };

  void Run(bool bFaultsAllowed) {
    const int fault = bFaultsAllowed ? static_cast<int>(m_random.Below(FAULT_KINDS)) : NO_FAULT;
    std::string faultText = "no fault";
    if (fault == HANDHELD_FAULT) {
      const char* call = kHandheldCalls[m_random.Below(std::size(kHandheldCalls))];
      const std::int32_t status = m_random.Chance(50) ? CM_NOT_CONNECTED : CM_STORAGE_FAILED;
      const auto after = static_cast<std::int32_t>(m_random.Below(12));
      CmInjectFailure(call, status, after);
      faultText = std::string(call) + " fails with " + std::to_string(status) + " after " + std::to_string(after);
    } else if (fault == DESKTOP_FAULT) {
      const char* operation = kDesktopOperations[m_random.Below(std::size(kDesktopOperations))];
      m_bDeleteMayFail = std::string(operation) == "DeleteMail";
      const int after = static_cast<int>(m_random.Below(6));
      m_world.desktop.Fail(operation, after, 1 + static_cast<int>(m_random.Below(3)));
      faultText = std::string(operation) + " fails after " + std::to_string(after);
    } else if (fault == SAVE_FAILS) {
      // Whatever byte the disk fills up at, the save fails as a whole (the
      // piece of a killed save left there goes first).
      fs::remove(m_world.StorePath() + ".tmp");
      fs::create_directory(m_world.StorePath() + ".tmp");
      faultText = "mail.dat cannot be saved";
    } else if (fault == KILLED_IN_SAVE) {
      // Nothing after the save happens; of the calls that follow it, only
      // the one that lets the handheld forget its changes matters.
      CmInjectFailure("CmClearChanges", CM_STORAGE_FAILED, 0);
      faultText = "killed while saving mail.dat";
    }
    Trace("run: " + faultText);

    const std::string storeBefore = ReadFile(m_world.StorePath());
    const bool bStoreExisted = fs::exists(m_world.StorePath());
    const std::vector<CDesktopMail> inboxBefore = m_world.desktop.inbox;
    const std::size_t sentBefore = m_world.desktop.sent.size();

    std::uint32_t before = 0;
    CmBeginRun(&before);
    CmEndRun(before);
    m_world.Run();
    CmEndRun(before + 1);  // left open when the link was lost
    CmClearFailures();
    m_world.desktop.ClearFailures();
    const std::string log = m_world.NewLog();
    const bool bSucceeded = log.ends_with(kRunSucceeded);
    Trace(std::string("      ") + (bSucceeded ? "succeeded" : "failed"));

    if (fault == SAVE_FAILS) fs::remove(m_world.StorePath() + ".tmp");
    if (fault == KILLED_IN_SAVE) KilledInSave(storeBefore, bStoreExisted);
    if (m_bTrace) ShowState(log);

    CheckNothingLost(inboxBefore, sentBefore);
    CheckNothingDoubled();
    CheckStore();
    if (fault == NO_FAULT) {
      if (!bSucceeded) Fail("a run without a fault failed:\n" + log);
      CheckBothSidesAgree(inboxBefore);
    }
    // What a failed run may not have taken, the next one takes.
    if (bSucceeded) m_removedSinceRun.clear();
  }

  // The save wrote its replacement up to a random byte: the old file stays
  // and the piece is left beside it, as a save killed there leaves them.
  void KilledInSave(const std::string& storeBefore, bool bStoreExisted) {
    const std::string written = ReadFile(m_world.StorePath());
    const std::size_t cut = m_random.Below(written.size() + 1);
    Trace("      killed at byte " + std::to_string(cut) + " of " + std::to_string(written.size()));
    if (bStoreExisted) WriteFile(m_world.StorePath(), storeBefore);
    else fs::remove(m_world.StorePath());
    WriteFile(m_world.StorePath() + ".tmp", written.substr(0, cut));
  }

  // What a replay shows after each run: the log, both sides and mail.dat.
  void ShowState(const std::string& log) {
    std::printf("      log: %s", log.c_str());
    for (const CDesktopMail& mail : m_world.desktop.inbox)
      std::printf("      desktop %s%s %s\n", mail.strId.c_str(), mail.bRead ? " read" : "", Show(AppearanceOf(mail)).c_str());
    for (const CmRecord& r : HandheldRecords())
      std::printf("      handheld #%u cat %d%s%s %s\n", r.id, r.category, r.attributes & CM_ATTR_DELETED ? " deleted" : "",
                  r.data.size() > 4 && (r.data[4] & 0x80) ? " read" : "",
                  Show(AppearanceOf(std::string(r.data.begin(), r.data.end()))).c_str());
    for (const std::string& line : m_world.Store()) std::printf("      mail.dat %s\n", line.c_str());
  }

  // --- Invariants -------------------------------------------------------------

  void CheckNothingLost(const std::vector<CDesktopMail>& inboxBefore, std::size_t sentBefore) {
    // Desktop: what left the inbox during the run was taken by the conduit.
    for (const CDesktopMail& mail : inboxBefore) {
      bool bStill = false;
      for (const CDesktopMail& now : m_world.desktop.inbox) bStill |= now.strId == mail.strId;
      if (bStill) continue;
      // Copies the conduit cannot tell apart may all go for one removal (a
      // removal taken again after a lost save meets the next copy).
      const Appearance a = AppearanceOf(mail);
      const int allowed = m_twins.count(a) && m_removedOnHandheld[a] > 0 ? INT_MAX : m_removedOnHandheld[a];
      if (++m_deletedByConduit[a] > allowed)
        Fail("the conduit deleted desktop mail " + mail.strId + " " + Show(a) +
             " that the handheld user did not delete or file");
    }
    // Handheld: filed records and drafts stay; outbox mail is still there or
    // sent. A filing the desktop could not carry out (its deletion failed)
    // sends the record back to the inbox, where it is inbox mail again.
    std::map<Appearance, int> kept;
    std::set<Appearance> inInbox;
    std::set<std::string> outboxLeft;
    for (const CmRecord& r : HandheldRecords()) {
      if (r.attributes & CM_ATTR_DELETED) continue;
      const std::string bytes(r.data.begin(), r.data.end());
      if (r.category != kDeleted) ++kept[AppearanceOf(bytes)];
      if (r.category == kInbox) inInbox.insert(AppearanceOf(bytes));
      if (r.category == kOutbox) outboxLeft.insert(AppearanceOf(bytes).subject);
    }
    for (auto& [a, n] : m_kept) {
      if (n > 0 && m_bDeleteMayFail && inInbox.count(a)) n = 0;
      if (n > 0 && kept[a] == 0) Fail("a record the handheld user filed or wrote is gone: " + Show(a));
    }
    m_bDeleteMayFail = false;
    std::map<std::string, int> sent;
    for (const std::string& line : m_world.desktop.sent) ++sent[line.substr(0, line.find(' '))];
    for (const std::string& subject : m_outbox)
      if (!outboxLeft.count(subject) && sent[subject] == 0) Fail("outbox mail " + subject + " was lost");
    (void)sentBefore;
  }

  void CheckNothingDoubled() {
    std::map<std::string, int> sent;
    for (const std::string& line : m_world.desktop.sent)
      if (++sent[line.substr(0, line.find(' '))] > 1) Fail("outbox mail sent twice: " + line);
    std::map<Appearance, int> inbox;
    for (const CmRecord& r : HandheldRecords()) {
      if (r.category != kInbox || (r.attributes & CM_ATTR_DELETED)) continue;
      const Appearance a = AppearanceOf(std::string(r.data.begin(), r.data.end()));
      if (++inbox[a] > 1) Fail("two handheld inbox records of " + Show(a));
    }
  }

  void CheckStore() {
    CMessageMgr store;
    if (fs::exists(m_world.StorePath()) && store.Load(m_world.StorePath().c_str()) != 0)
      return Fail("mail.dat does not load whole");
    std::set<LONG> ids;
    for (int i = 0; i < store.GetCount(); ++i) {
      const LONG id = store.GetAt(i)->m_nRecordId;
      if (id != 0 && !ids.insert(id).second) Fail("mail.dat pairs record #" + std::to_string(id) + " twice");
    }
  }

  void CheckBothSidesAgree(const std::vector<CDesktopMail>& inboxBefore) {
    // The handheld inbox mirrors the desktop inbox, one record per message.
    // Where the user removed the one record of two messages the conduit
    // cannot tell apart, the other one comes back at the next run.
    std::map<Appearance, int> before;
    for (const CDesktopMail& mail : inboxBefore) ++before[AppearanceOf(mail)];
    std::map<Appearance, std::vector<const CDesktopMail*>> desktop;
    for (const CDesktopMail& mail : m_world.desktop.inbox) desktop[AppearanceOf(mail)].push_back(&mail);
    std::map<Appearance, std::vector<bool>> handheld;
    std::set<Appearance> filed;
    std::map<DWORD, Appearance> recordIds;
    for (const CmRecord& r : HandheldRecords()) {
      if (r.attributes & CM_ATTR_DELETED) {
        Fail("a deleted record was not purged");
        continue;
      }
      const std::string bytes(r.data.begin(), r.data.end());
      recordIds[r.id] = AppearanceOf(bytes);
      if (r.category == kInbox) handheld[AppearanceOf(bytes)].push_back((bytes[4] & 0x80) != 0);
      if (r.category == kFiled) filed.insert(AppearanceOf(bytes));
      if (r.category == kOutbox) Fail("outbox record " + AppearanceOf(bytes).subject + " was not sent");
      if (r.category == kDeleted) Fail("the deleted category was not emptied");
    }
    for (const auto& [a, mails] : desktop) {
      const auto it = handheld.find(a);
      if (it == handheld.end()) {
        // A copy of filed mail may stand for the filed record.
        const bool bCopyOfRemoved = m_twins.count(a) && (filed.count(a) || (m_removedSinceRun.count(a) && before[a] > 1));
        if (!bCopyOfRemoved) Fail("desktop mail " + mails[0]->strId + " " + Show(a) + " is not on the handheld");
        continue;
      }
      // Copies the conduit cannot tell apart share one read state: the last
      // copy's it met, which a lost save may leave behind.
      if (!m_twins.count(a) && it->second.size() == 1 && it->second[0] != mails[0]->bRead)
        Fail("read states differ for " + mails[0]->strId + " " + Show(a));
    }
    for (const auto& [a, reads] : handheld)
      if (!desktop.count(a)) Fail("handheld inbox record " + Show(a) + " has no desktop mail");
    std::map<std::string, int> sent;
    for (const std::string& line : m_world.desktop.sent) ++sent[line.substr(0, line.find(' '))];
    for (const std::string& subject : m_outbox)
      if (sent[subject] != 1) Fail("outbox mail " + subject + " was not sent once");

    // mail.dat pairs exactly the handheld's records; of two filed records of
    // copies the conduit cannot tell apart, it may know only one.
    CMessageMgr store;
    store.Load(m_world.StorePath().c_str());
    for (int i = 0; i < store.GetCount(); ++i) {
      const CMessage& m = *store.GetAt(i);
      const auto id = static_cast<DWORD>(m.m_nRecordId.Get());
      if (!m.m_bOnHandheld || !recordIds.count(id))
        Fail("mail.dat keeps " + m.m_strSubject.Get().str() + " that is not on the handheld");
      recordIds.erase(id);
    }
    for (const auto& [id, a] : recordIds)
      if (!m_twins.count(a)) Fail("mail.dat does not know handheld record #" + std::to_string(id) + " " + Show(a));
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  CRandom m_random;
  bool m_bTrace;
  CSyncWorld m_world;
  std::vector<std::string> m_trace;
  std::string m_failure;
  int m_nDesktopIds = 0;
  int m_nSubjects = 0;
  std::int64_t m_nClock = 860000000;  // April 1997
  std::map<Appearance, int> m_removedOnHandheld;
  std::map<Appearance, int> m_deletedByConduit;
  std::map<Appearance, int> m_kept;  // filed or drafted on the handheld
  std::set<Appearance> m_twins;  // arrived more than once
  bool m_bDeleteMayFail = false;  // this run's desktop deletions may fail
  std::set<Appearance> m_removedSinceRun;  // since the last run that succeeded
  std::set<std::string> m_outbox;
};

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

TEST(SyncModel, EverySeedKeepsNothingLostNothingDoubledAndBothSidesAgreeing) {
  // The handheld file is written at every record: a folder in memory when
  // the machine has one keeps a thousand seeds quick.
  EnvGuard env;
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) env.Set("TMPDIR", "/dev/shm");
  const bool bReplay = EnvNumber("KD_MODEL_SEED", 0) != 0;
  const std::uint64_t first = bReplay ? EnvNumber("KD_MODEL_SEED", 0) : EnvNumber("KD_MODEL_FIRST", 1);
  const std::uint64_t count = bReplay ? 1 : EnvNumber("KD_MODEL_SEEDS", 1000);
  for (std::uint64_t seed = first; seed < first + count; ++seed) {
    const std::string failure = CSyncModel(seed, bReplay).Play();
    if (failure.empty()) continue;
    ADD_FAILURE() << "seed " << seed << ": " << failure << "replay: KD_MODEL_SEED=" << seed << " "
                  << ::testing::internal::GetArgvs()[0] << " --gtest_filter=SyncModel.*";
    return;
  }
}

}  // namespace

// The world a sync run meets, built in a scratch folder: the user's folder
// with sync.ini and the conduit folder (where mail.dat lives), the sync log,
// a SQLite handheld behind conmgr20, and an in-memory desktop mail system.
// Runs follow each other on the same files, as the sync manager's runs do;
// between them the test plays the handheld user and the desktop.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_desktop.h"
#include "handheld_file.h"
#include "handheld_fixtures.h"
#include "kvlog20.h"
#include "store/message_mgr.h"
#include "store_fixtures.h"
#include "sync_host.h"
#include "test_support/temp_dir.h"
#include "test_support/time_zone.h"

constexpr const char* kMailDb = "MailDB";
constexpr std::uint32_t kMailCreator = 0x6D61696C;  // 'mail'
constexpr std::uint32_t kMailType = 0x44415441;     // 'DATA'
constexpr const char* kUserAccount = "ana@casa.es";

// Record flags as the handheld writes them.
enum : unsigned { HH_READ = 0x8000, HH_NORMAL = 0x0400, HH_HIGH = 0x0000 };

// A handheld mail record as bytes: the header, the eight texts (subject,
// from, to, cc, bcc, reply-to, sent-to, body) and the final zero byte.
inline std::string Record(unsigned flags, const std::vector<std::string>& texts, unsigned date = 0, int hour = 0,
                          int minute = 0) {
  return MailRecord(date, hour, minute, flags, texts) + '\0';
}

// One handheld record as the tests compare them.
struct HHRecord {
  std::uint32_t id;
  int category;
  std::string bytes;
  bool operator==(const HHRecord&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const HHRecord& r) {
  std::string shown;
  for (const char c : r.bytes) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return os << "{#" << r.id << " cat " << r.category << " \"" << shown << "\"}";
}

// Lines of the sync log, each "<kind>\t<text>\n".
inline std::string LogLine(int kind, const std::string& text) { return std::to_string(kind) + "\t" + text + "\n"; }
const std::string kRunStarted = LogLine(19, "");
const std::string kRunSucceeded = LogLine(20, "Correo");
const std::string kRunFailed = LogLine(21, "Correo");
const std::string kHeader = LogLine(-1, "-- Correo");

class CSyncWorld {
 public:
  CSyncWorld() {
    std::filesystem::create_directories(m_dir.Root() / "U" / "mail");
    WriteSyncIni("[Mail]\nActivate=1\nInterface=mapi32\nUserAccount=" + std::string(kUserAccount) + "\n");
    KvSetLogFile(m_dir.Path("sync.log").c_str());
    m_dir.Write("sync.log", "");
    hand = CHandheldFile::Open(HandheldPath(), true);
    CmSetHandheldFile(HandheldPath().c_str());
    properties.syncType = SYNC_TYPE_FAST;
    std::strcpy(properties.conduitDirectory, (m_dir.Path("U") + "/mail/").c_str());
    properties.databaseName = kMailDb;
    properties.creator = kMailCreator;
    properties.card = 1;
    properties.databaseType = kMailType;
  }
  ~CSyncWorld() {
    CmClearFailures();
    CmSetHandheldFile(nullptr);
    KvSetLogFile(nullptr);
  }
  CSyncWorld(const CSyncWorld&) = delete;
  CSyncWorld& operator=(const CSyncWorld&) = delete;

  // One run with a new adapter, as OpenConduit makes one. The adapter is
  // kept until the next run for inspection.
  LONG Run() {
    adapter = std::make_unique<CMemoryDesktop>(desktop, &properties);
    if (bStoreCannotBeMade) adapter->m_pfnMakeMessageStore = [] { return static_cast<CMessageMgr*>(nullptr); };
    const LONG status = adapter->RunSync();
    // Whatever the run did, it holds no message in hand afterwards.
    EXPECT_EQ(adapter->m_pCurMessage, nullptr);
    return status;
  }

  // A first run that mirrors the inbox onto the handheld; its log and its
  // calls are checked and put aside.
  void MirrorInbox(std::vector<CDesktopMail> mails) {
    desktop.inbox = std::move(mails);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(NewLog(), kRunStarted + kRunSucceeded);
    desktop.TakeCalls();
  }

  // The sync log entries written since the last call.
  std::string NewLog() {
    const std::string all = m_dir.Read("sync.log");
    const std::string fresh = all.substr(m_nLogSeen);
    m_nLogSeen = all.size();
    return fresh;
  }

  void WriteSyncIni(const std::string& text) const { m_dir.Write("U/sync.ini", text); }
  std::string SyncIni() const { return m_dir.Read("U/sync.ini"); }
  std::string StorePath() const { return m_dir.Path("U") + "/mail/mail.dat"; }
  std::string ReadStore() const { return m_dir.Read("U/mail/mail.dat"); }
  void WriteStore(const std::string& bytes) const { m_dir.Write("U/mail/mail.dat", bytes); }
  std::string HandheldPath() const { return m_dir.Path("handheld.db"); }
  const std::filesystem::path& Root() const { return m_dir.Root(); }

  // The handheld user's side. The mail database is made on first use, as
  // the handheld's mail application would.
  std::int64_t Db() {
    if (const auto db = hand->FindDatabase(kMailDb)) return db->key;
    return hand->CreateDatabase(kMailDb, kMailCreator, kMailType, 1)->key;
  }
  std::uint32_t UserAdd(int category, const std::string& bytes) {
    return *hand->UserAdd(Db(), static_cast<std::int16_t>(category), Bytes(bytes));
  }
  void UserChange(std::uint32_t id, const std::string& bytes) { hand->UserChange(Db(), id, Bytes(bytes)); }
  void UserMove(std::uint32_t id, int category) { hand->UserMove(Db(), id, static_cast<std::int16_t>(category)); }
  void UserDelete(std::uint32_t id) { hand->UserDelete(Db(), id); }
  void SetPrefs(std::uint16_t id, const std::string& bytes) { hand->SetPreference(kMailCreator, id, Bytes(bytes)); }
  // A record the desktop wrote once, unchanged since.
  std::uint32_t Written(int category, const std::string& bytes) {
    std::uint32_t id = 0;
    hand->WriteRecord(Db(), id, static_cast<std::int16_t>(category), 0, Bytes(bytes));
    return id;
  }

  std::vector<HHRecord> Records() {
    std::vector<HHRecord> list;
    const auto db = hand->FindDatabase(kMailDb);
    if (!db) return list;
    for (const CmRecord& r : hand->Records(db->key))
      list.push_back({r.id, r.category, std::string(r.data.begin(), r.data.end())});
    return list;
  }

  // mail.dat as "<subject> #<record id> c<category> r<read> h<handheld read>
  // [on]" lines, in store order.
  std::vector<std::string> Store() const {
    CMessageMgr store;
    std::vector<std::string> lines;
    if (store.Load(StorePath().c_str()) != 0) return {"(no mail.dat)"};
    for (int i = 0; i < store.GetCount(); ++i) {
      const CMessage& m = *store.GetAt(i);
      lines.push_back(m.m_strSubject.Get().str() + " #" + std::to_string(m.m_nRecordId.Get()) + " c" +
                      std::to_string(m.m_nCategory) + " r" + std::to_string(m.m_bRead) + " h" +
                      std::to_string(m.m_bHHRead) + (m.m_bOnHandheld ? " on" : ""));
    }
    return lines;
  }

  CDesktopState desktop;
  CSyncProperties properties{};
  std::unique_ptr<CHandheldFile> hand;
  std::unique_ptr<CMemoryDesktop> adapter;
  bool bStoreCannotBeMade = false;

 private:
  static CmBytes Bytes(const std::string& s) { return CmBytes(s.begin(), s.end()); }

  TimeZoneGuard m_zone{"Europe/Madrid"};
  TestDir m_dir;
  std::size_t m_nLogSeen = 0;
};

// Desktop mail with the fields the tests vary.
inline CDesktopMail Mail(const std::string& id, const std::string& subject,
                         const std::string& fromAddr = "luis@casa.es", const std::string& body = "Hola",
                         LONG priority = PRIORITY_NORMAL) {
  CDesktopMail mail;
  mail.strId = id;
  mail.strSubject = subject;
  mail.strFromAddr = fromAddr;
  mail.strBody = body;
  mail.nPriority = priority;
  return mail;
}

// What the handheld holds for such a mail in its inbox.
inline std::string InboxRecord(const CDesktopMail& mail, unsigned readFlag = 0) {
  std::string body = mail.strBody;
  std::erase(body, '\r');
  return Record(readFlag | (static_cast<unsigned>(mail.nPriority) << 10),
                {mail.strSubject, mail.strFromAddr, "", "", "", "", kUserAccount, body});
}

// The subjects of handheld records, in record order.
inline std::vector<std::string> Subjects(const std::vector<HHRecord>& records) {
  std::vector<std::string> subjects;
  for (const HHRecord& r : records) subjects.push_back(r.bytes.substr(6, r.bytes.find('\0', 6) - 6));
  return subjects;
}

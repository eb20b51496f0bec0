// The mail store over an IMAP account: the inbox is the account's INBOX, a
// message's id its UIDVALIDITY and UID ("1700000000.42"), read is \Seen, and
// deleting moves to the Trash folder (MOVE where the server has it, else
// COPY, \Deleted and UID EXPUNGE of that one message). Sent mail goes out
// by SMTP submission and is then appended to the Sent folder; without a
// submission server it is appended to Outbox and waits there.
//
// A walk lists the inbox in one flag fetch (none at all when the server's
// CONDSTORE state says nothing changed since the last walk, and of only
// what changed since the last walk when something did); bodies are
// fetched in UID ranges, a batch a command, and kept in a local cache. When
// UIDVALIDITY changes every id changes with it: the inbox is new mail to
// the caller, never a mass deletion.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mailbox/body_cache.h"
#include "mailbox/mail_store.h"
#include "mailbox/server_url.h"

struct mailimap;

namespace mailbox {

struct ImapAccount {
  ServerUrl imap;
  std::optional<ServerUrl> submission;
  TlsPolicy tls;
  std::filesystem::path cache;  // the account's cache folder; empty: none
  std::uint64_t cacheLimit = CBodyCache::kDefaultLimit;  // bytes of messages it keeps at most
};

class CImapStore final : public CMailStore {
 public:
  // The password is kept in memory only, for the logins of this session.
  CImapStore(ImapAccount account, std::string password);
  ~CImapStore() override;
  CImapStore(const CImapStore&) = delete;
  CImapStore& operator=(const CImapStore&) = delete;

  enum class eOpen { Ok, LoginRefused, Failed };
  // Connects, secures the link, logs in and opens the inbox; Error() says
  // why when it does not.
  eOpen Open();

  eStep Next(std::string_view seed, bool unreadOnly, std::string& rId) override;
  eStoreResult Read(std::string_view id, std::string& rBytes, bool& rSeen) override;
  std::time_t DeliveryTime(std::string_view id) override;
  eStoreResult MarkSeen(std::string_view id) override;
  eStoreResult MoveToTrash(std::string_view id) override;
  eStoreResult Send(const OutgoingMail& mail) override;

  // The commands sent to the IMAP server so far: each is one round trip.
  unsigned RoundTrips() const { return m_nRoundTrips; }

 private:
  struct Listed {
    std::uint32_t uid = 0;
    bool seen = false;
    std::time_t arrived = 0;
  };

  // A link that broke is made again, once or twice a session, with the same
  // login; true when the session can go on. A new UIDVALIDITY on the new
  // link leaves every id of the walk naming nothing.
  bool Usable();
  eOpen Connect();
  // Whether the inbox still holds the message (on a link that works), or
  // only marked \Deleted, which keeps it out of every walk.
  enum class eInInbox { Gone, Marked, Held };
  std::optional<eInInbox> InInbox(std::uint32_t uid);
  // Whether Trash holds a message of the inbox's Message-ID: what a COPY
  // whose answer was lost tells. False for a message without one. The
  // inbox is open again after it.
  std::optional<bool> InTrash(std::uint32_t uid);
  // rCopied: whether the COPY of the server's without MOVE is known made,
  // in which case it is not made again.
  eStoreResult Trash(std::uint32_t uid, bool& rCopied);
  // The UID EXPUNGE of one message marked \Deleted, where UIDPLUS has it.
  eStoreResult Expunge(std::uint32_t uid);
  eStoreResult SelectInbox();
  eStoreResult ListInbox();
  eStoreResult FetchBodiesFrom(std::size_t index);
  eStoreResult Append(const char* folder, const std::string& bytes, bool seen);
  eStoreResult CopyOrMove(std::uint32_t uid, const char* folder, bool move);
  const Listed* Find(std::string_view id) const;
  std::string Id(std::uint32_t uid) const;
  // The failure of a command, from its libetpan result and the server's words.
  eStoreResult Failed(const std::string& what, int result);
  bool Counted(int result);
  struct Note {
    std::uint32_t uidValidity = 0, uidNext = 0, exists = 0;
    std::uint64_t modSeq = 0;
    std::vector<Listed> listing;
  };
  std::string ListingNote() const;
  std::optional<Note> ReadListingNote() const;
  // The whole inbox in one flag fetch.
  eStoreResult ListAll();
  // The note's listing brought up to the inbox's state by what changed
  // since its mod-sequence (CONDSTORE's CHANGEDSINCE).
  eStoreResult ListChangesSince(Note& note);

  ImapAccount m_account;
  std::string m_password;
  mailimap* m_session = nullptr;
  bool m_bBroken = false;
  bool m_bJustSelected = false;  // the inbox was opened by the logon and nothing since
  unsigned m_nRoundTrips = 0;
  unsigned m_nReconnects = 0;

  std::uint32_t m_uidValidity = 0;
  std::uint32_t m_uidNext = 0;
  std::uint32_t m_exists = 0;
  std::uint64_t m_modSeq = 0;  // 0: the server keeps none
  std::vector<Listed> m_listing;  // the walk's inbox, by UID
  std::map<std::uint32_t, std::string> m_batch;  // bodies fetched by the last range
  CBodyCache m_cache;
};

}  // namespace mailbox

// The IMAP store against a private Dovecot: how it logs in (and when it
// refuses to), what a walk, a read, a read mark and a deletion do on the
// server, how sent mail travels, and what a new UIDVALIDITY means.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "mailbox/imap_store.h"
#include "test_support/cutting_proxy.h"
#include "test_support/mail_servers.h"
#include "test_support/shell.h"
#include "test_support/temp_dir.h"

namespace mailbox {
namespace {

const char* const kMessage =
    "From: Luis <luis@ejemplo.es>\nTo: ana@ejemplo.es\nSubject: %s\nDate: Sun, 9 Mar 2025 12:00:00 +0100\n\nHola.\n";

std::string Message(const std::string& subject) {
  std::string text = kMessage;
  return text.replace(text.find("%s"), 2, subject);
}

class ImapStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_server.Running()) << m_server.Why(); }

  ImapAccount Account(bool implicitTls = true) const {
    ImapAccount account;
    account.imap.user = CDovecot::kUser;
    account.imap.host = "127.0.0.1";
    account.imap.implicitTls = implicitTls;
    account.imap.port = static_cast<std::uint16_t>(implicitTls ? m_server.ImapsPort() : m_server.ImapPort());
    account.tls.caFile = m_server.CaFile();
    account.cache = m_dir.Root() / "cache";
    return account;
  }

  std::unique_ptr<CImapStore> Opened(ImapAccount account) const {
    auto store = std::make_unique<CImapStore>(std::move(account), CDovecot::kPassword);
    EXPECT_EQ(store->Open(), CImapStore::eOpen::Ok) << store->Error();
    return store;
  }

  std::vector<std::string> Walk(CMailStore& store, bool unreadOnly = false) const {
    std::vector<std::string> ids;
    std::string id;
    for (std::string seed; store.Next(seed, unreadOnly, id) == CMailStore::eStep::Found; seed = id) ids.push_back(id);
    return ids;
  }

  CDovecot m_server;
  TestDir m_dir;
};

TEST_F(ImapStoreTest, LogsInOverTlsOrStartTlsWithTheServersCertificate) {
  for (bool implicitTls : {true, false}) {
    auto store = Opened(Account(implicitTls));
    EXPECT_EQ(Walk(*store), std::vector<std::string>{}) << implicitTls;
  }
}

TEST_F(ImapStoreTest, RefusesAServerItCannotTrustAndAPasswordTheServerRefuses) {
  ImapAccount untrusted = Account();
  untrusted.tls.caFile.clear();  // the system's authorities know nothing of the test's certificate
  CImapStore store(std::move(untrusted), CDovecot::kPassword);
  EXPECT_EQ(store.Open(), CImapStore::eOpen::Failed);
  EXPECT_NE(store.Error().find("no es de confianza"), std::string::npos) << store.Error();

  ImapAccount misnamed = Account();
  misnamed.imap.host = "localhost.localdomain";  // not a name the certificate gives
  CImapStore other(std::move(misnamed), CDovecot::kPassword);
  EXPECT_NE(other.Open(), CImapStore::eOpen::Ok);

  CImapStore wrong(Account(), "otra");
  EXPECT_EQ(wrong.Open(), CImapStore::eOpen::LoginRefused);
  EXPECT_NE(wrong.Error().find("ha rechazado el usuario ana"), std::string::npos) << wrong.Error();
  EXPECT_EQ(wrong.Error().find("otra"), std::string::npos) << "the password is never told";
}

// Without TLS the password goes nowhere unless the profile says so; and
// even then not to a server that says it takes none over a link from
// elsewhere (LOGINDISABLED).
TEST_F(ImapStoreTest, APlainLinkIsUsedOnlyWhenAllowedAndTheServerAgrees) {
  CDovecot plain(false);
  ASSERT_TRUE(plain.Running()) << plain.Why();
  struct Case {
    const char* host;
    bool allowed;
    CImapStore::eOpen expected;
  } cases[] = {
      {"127.0.0.1", false, CImapStore::eOpen::Failed},
      {"127.0.0.1", true, CImapStore::eOpen::Ok},  // the server takes loopback to itself as secure
      {"127.0.0.2", true, CImapStore::eOpen::Failed},
  };
  for (const Case& c : cases) {
    ImapAccount account = Account(false);
    account.imap.host = c.host;
    account.imap.port = static_cast<std::uint16_t>(plain.ImapPort());
    account.tls.allowPlainText = c.allowed;
    CImapStore store(std::move(account), CDovecot::kPassword);
    EXPECT_EQ(store.Open(), c.expected) << c.host << " " << c.allowed << ": " << store.Error();
    if (c.expected != CImapStore::eOpen::Ok) {
      EXPECT_NE(store.Error().find(c.allowed ? "LOGINDISABLED" : "no ofrece STARTTLS"), std::string::npos) << store.Error();
    }
  }
}

TEST_F(ImapStoreTest, WalksReadsMarksAndTrashesOnTheServer) {
  for (const char* subject : {"uno", "dos", "tres"}) ASSERT_TRUE(m_server.Deliver(Message(subject)));
  auto store = Opened(Account());
  const auto ids = Walk(*store);
  ASSERT_EQ(ids.size(), 3u);
  const std::string validity = std::to_string(m_server.UidValidity("INBOX"));
  EXPECT_EQ(ids[0], validity + ".1");
  EXPECT_EQ(ids[2], validity + ".3");

  std::string bytes;
  bool seen = true;
  ASSERT_EQ(store->Read(ids[1], bytes, seen), eStoreResult::Ok) << store->Error();
  EXPECT_FALSE(seen);
  EXPECT_NE(bytes.find("Subject: dos"), std::string::npos);
  EXPECT_NE(store->DeliveryTime(ids[1]), 0);

  ASSERT_EQ(store->MarkSeen(ids[1]), eStoreResult::Ok) << store->Error();
  ASSERT_EQ(store->MoveToTrash(ids[2]), eStoreResult::Ok) << store->Error();
  EXPECT_EQ(store->Read(ids[2], bytes, seen), eStoreResult::Gone);
  EXPECT_EQ(Walk(*store, true), std::vector<std::string>{ids[0]});

  const auto inbox = m_server.Messages("INBOX");
  ASSERT_EQ(inbox.size(), 2u);
  EXPECT_NE(inbox.at(2).find("\\Seen"), std::string::npos);
  EXPECT_EQ(inbox.at(1).find("\\Seen"), std::string::npos) << "reading marks nothing read";
  const auto trash = m_server.Messages("Trash");
  ASSERT_EQ(trash.size(), 1u);
  EXPECT_NE(trash.begin()->second.find("tres"), std::string::npos);
}

// A walk after the mailbox got a new UIDVALIDITY names every message anew;
// old ids name nothing, and nothing on the server is touched.
TEST_F(ImapStoreTest, ANewUidValidityMakesEveryIdNew) {
  ASSERT_TRUE(m_server.Deliver(Message("uno")));
  std::vector<std::string> before;
  {
    auto store = Opened(Account());
    before = Walk(*store);
  }
  ASSERT_EQ(before.size(), 1u);
  const unsigned validity = m_server.UidValidity("INBOX");
  ASSERT_EQ(m_server.Doveadm("mailbox update -u ana --uid-validity " + std::to_string(validity + 7) + " INBOX").status, 0);
  auto store = Opened(Account());
  const auto after = Walk(*store);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0], before[0]);
  std::string bytes;
  bool seen = false;
  EXPECT_EQ(store->Read(before[0], bytes, seen), eStoreResult::Gone);
  EXPECT_EQ(store->Read(after[0], bytes, seen), eStoreResult::Ok);
  EXPECT_EQ(m_server.Messages("INBOX").size(), 1u);
}

// A second session finds the bodies in its cache and the listing unchanged
// (the server's CONDSTORE state says so): past the logon, which opens the
// inbox, its walk costs no command at all.
TEST_F(ImapStoreTest, AQuietWalkReadsFromTheCacheWithoutFetching) {
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(m_server.Deliver(Message("m" + std::to_string(i))));
  const auto readAll = [&](CImapStore& store) {
    for (const std::string& id : Walk(store)) {
      std::string bytes;
      bool seen = false;
      EXPECT_EQ(store.Read(id, bytes, seen), eStoreResult::Ok) << store.Error();
    }
  };
  auto first = Opened(Account());
  readAll(*first);
  const unsigned firstTrips = first->RoundTrips();
  first.reset();
  auto quiet = Opened(Account());
  const unsigned atLogin = quiet->RoundTrips();
  readAll(*quiet);
  EXPECT_EQ(quiet->RoundTrips(), atLogin) << "no flag fetch, no body fetch";
  EXPECT_LE(firstTrips, atLogin + 3) << "one flag fetch and one body fetch for twenty messages";

  // Deleting the cache costs a fetch, nothing else.
  quiet.reset();
  std::filesystem::remove_all(m_dir.Root() / "cache");
  auto again = Opened(Account());
  readAll(*again);
}

// The cache is the user's alone and holds only what the inbox still holds;
// a link planted in it is never followed.
TEST_F(ImapStoreTest, TheCacheIsPrivateAndKeepsOnlyWhatTheInboxHolds) {
  namespace fs = std::filesystem;
  for (const char* subject : {"uno", "dos"}) ASSERT_TRUE(m_server.Deliver(Message(subject)));
  const auto readAll = [&](CImapStore& store) {
    std::vector<std::string> texts;
    for (const std::string& id : Walk(store)) {
      std::string bytes;
      bool seen = false;
      EXPECT_EQ(store.Read(id, bytes, seen), eStoreResult::Ok) << store.Error();
      texts.push_back(bytes);
    }
    return texts;
  };
  readAll(*Opened(Account()));
  const fs::path folder = m_dir.Root() / "cache" / std::to_string(m_server.UidValidity("INBOX"));
  ASSERT_TRUE(fs::is_directory(folder));
  for (const fs::path& dir : {m_dir.Root() / "cache", folder})
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all) << dir;
  for (const char* uid : {"1", "2"})
    EXPECT_EQ(fs::status(folder / uid).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // The first message leaves the inbox; in place of the second's cached
  // copy stands a link to a file of someone else's.
  ASSERT_EQ(m_server.Doveadm("expunge -u ana mailbox INBOX uid 1").status, 0);
  fs::remove(folder / "2");
  std::ofstream(m_dir.Root() / "elsewhere") << "Subject: planted\n\nnot the message\n";
  fs::create_symlink(m_dir.Root() / "elsewhere", folder / "2");
  const auto texts = readAll(*Opened(Account()));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Subject: dos"), std::string::npos) << "the link was not read";
  EXPECT_FALSE(fs::exists(folder / "1")) << "gone from the inbox, gone from the cache";
}

// After changes behind the store's back, a walk that starts from the last
// walk's listing and fetches only what changed since (CONDSTORE) answers as
// one that lists the whole inbox, and hears far less from the server.
TEST_F(ImapStoreTest, AWalkOfWhatChangedAnswersAsAWalkOfEverything) {
  for (int i = 1; i <= 60; ++i) ASSERT_TRUE(m_server.Deliver(Message("m" + std::to_string(i))));
  const auto flags = [&](const char* how, const char* flag, const char* uid) {
    return "flags " + std::string(how) + " -u ana " + Quote(flag) + " mailbox INBOX uid " + uid;
  };
  struct Round {
    const char* what;
    std::vector<std::string> doveadm;
    int newMail;
    bool newOneExpunged = false;  // the last new message, before any walk saw it
  } rounds[] = {
      {"read elsewhere", {flags("add", "\\Seen", "3"), flags("add", "\\Seen", "40")}, 0},
      {"unread again", {flags("remove", "\\Seen", "3")}, 0},
      {"expunged", {"expunge -u ana mailbox INBOX uid 5", "expunge -u ana mailbox INBOX uid 60"}, 0},
      {"marked for expunging", {flags("add", "\\Deleted", "7")}, 0},
      {"unmarked", {flags("remove", "\\Deleted", "7")}, 0},
      {"new mail", {}, 2},
      {"new mail, one expunged, one read",
       {"expunge -u ana mailbox INBOX uid 10", flags("add", "\\Seen", "11")}, 1},
      {"new mail expunged before the walk", {}, 1, true},
      {"nothing", {}, 0},
  };
  struct Seen {
    std::vector<std::string> all, unread;
    std::vector<std::time_t> arrived;
    std::size_t heard = 0;  // the server's bytes during the walk
    bool operator==(const Seen& o) const { return all == o.all && unread == o.unread && arrived == o.arrived; }
  };
  const auto walk = [&](const std::filesystem::path& cache) {
    CCuttingProxy proxy(m_server.ImapsPort(), SIZE_MAX);
    ImapAccount account = Account();
    account.imap.port = static_cast<std::uint16_t>(proxy.Port());
    account.cache = cache;
    auto store = Opened(std::move(account));
    Seen seen;
    const std::size_t before = proxy.FromServer();
    seen.all = Walk(*store);
    seen.unread = Walk(*store, true);
    seen.heard = proxy.FromServer() - before;
    for (const std::string& id : seen.all) seen.arrived.push_back(store->DeliveryTime(id));
    return seen;
  };
  walk(m_dir.Root() / "kept");
  int round = 0;
  for (const Round& r : rounds) {
    for (const std::string& command : r.doveadm) ASSERT_EQ(m_server.Doveadm(command).status, 0) << command;
    for (int i = 0; i < r.newMail; ++i) ASSERT_TRUE(m_server.Deliver(Message("nuevo")));
    if (r.newOneExpunged) {
      const unsigned uid = m_server.Messages("INBOX").rbegin()->first;
      ASSERT_EQ(m_server.Doveadm("expunge -u ana mailbox INBOX uid " + std::to_string(uid)).status, 0);
    }
    const Seen since = walk(m_dir.Root() / "kept");
    const Seen everything = walk(m_dir.Root() / ("fresh" + std::to_string(++round)));
    EXPECT_TRUE(since == everything) << r.what;
    EXPECT_EQ(since.all.size(), everything.all.size()) << r.what;
    EXPECT_LT(since.heard * 3, everything.heard) << r.what << ": " << since.heard << " bytes against " << everything.heard;
  }
  const Seen last = walk(m_dir.Root() / "kept");
  EXPECT_EQ(last.all.size(), 60u) << "64 delivered, 4 expunged";
}

TEST_F(ImapStoreTest, SentMailGoesBySmtpAndIsFiledInSent) {
  CSmtpSink sink;
  ASSERT_TRUE(sink.Running()) << sink.Why();
  ImapAccount account = Account();
  account.submission = ServerUrl{ServerUrl::eProtocol::Submission, false, "", "127.0.0.1",
                                 static_cast<std::uint16_t>(sink.Port())};
  account.tls.allowPlainText = true;
  auto store = Opened(std::move(account));
  OutgoingMail mail;
  mail.filed = "From: ana@ejemplo.es\nTo: luis@ejemplo.es\nBcc: marta@ejemplo.es\nSubject: Hola\n\n.punto\nFin\n";
  mail.wire = "From: ana@ejemplo.es\nTo: luis@ejemplo.es\nSubject: Hola\n\n.punto\nFin\n";
  mail.sender = "ana@ejemplo.es";
  mail.recipients = {"luis@ejemplo.es", "marta@ejemplo.es"};
  ASSERT_EQ(store->Send(mail), eStoreResult::Ok) << store->Error();

  const auto received = sink.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NE(received[0].find("X-RcptTo: luis@ejemplo.es, marta@ejemplo.es"), std::string::npos) << received[0];
  EXPECT_EQ(received[0].find("Bcc:"), std::string::npos);
  EXPECT_NE(received[0].find("\n.punto"), std::string::npos) << "a leading dot arrives as it was written";
  const auto sent = m_server.Messages("Sent");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent.begin()->second.find("\\Seen"), std::string::npos);
  EXPECT_NE(sent.begin()->second.find("Bcc: marta@ejemplo.es"), std::string::npos);
}

}  // namespace
}  // namespace mailbox

namespace mailbox {
namespace {

// A submission server with STARTTLS or TLS from the first byte
// (submissions://) and a login: its certificate is checked before the
// password goes to it, and the password is the session's.
TEST_F(ImapStoreTest, SubmissionOverTlsLogsInWithTheSessionsPassword) {
  // A second server's certificate, which the account's authority does not vouch for.
  const std::string other = m_dir.Path("other");
  ASSERT_EQ(Shell("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=otro"
                  " -addext subjectAltName=IP:127.0.0.1 -keyout " + Quote(other + ".key") + " -out " + Quote(other + ".pem"))
                .status,
            0);
  struct Case {
    const char* what;
    bool trusted;
    const char* user;
    const char* reason;  // empty: sent
    bool implicitTls = false;
  } cases[] = {
      {"trusted, the session's password", true, "ana", ""},
      {"a certificate nobody vouches for", false, "ana", "no es de confianza"},
      {"a user the server does not know with that password", true, "luis", "ha rechazado el usuario luis"},
      {"submissions://, trusted", true, "ana", "", true},
      {"submissions://, a certificate nobody vouches for", false, "ana", "no es de confianza", true},
  };
  for (const Case& c : cases) {
    CSmtpSink sink(c.trusted ? m_server.CaFile() : other + ".pem", c.trusted ? m_server.KeyFile() : other + ".key",
                   c.implicitTls);
    ASSERT_TRUE(sink.Running()) << sink.Why();
    ImapAccount account = Account();
    account.submission = ServerUrl{ServerUrl::eProtocol::Submission, c.implicitTls, c.user, "127.0.0.1",
                                   static_cast<std::uint16_t>(sink.Port())};
    auto store = Opened(std::move(account));
    OutgoingMail mail;
    mail.filed = mail.wire = "From: ana@ejemplo.es\nTo: luis@ejemplo.es\nSubject: Hola\n\nFin\n";
    mail.sender = "ana@ejemplo.es";
    mail.recipients = {"luis@ejemplo.es"};
    const eStoreResult sent = store->Send(mail);
    if (!*c.reason) {
      EXPECT_EQ(sent, eStoreResult::Ok) << c.what << ": " << store->Error();
      EXPECT_EQ(sink.Logins(), std::vector<std::string>{"ana"}) << c.what;
      EXPECT_EQ(sink.Received().size(), 1u) << c.what;
      continue;
    }
    EXPECT_EQ(sent, eStoreResult::Failed) << c.what;
    EXPECT_NE(store->Error().find(c.reason), std::string::npos) << c.what << ": " << store->Error();
    EXPECT_EQ(store->Error().find(CDovecot::kPassword), std::string::npos) << c.what;
    EXPECT_EQ(sink.Received().size(), 0u) << c.what;
  }
  EXPECT_EQ(m_server.Messages("Sent").size(), 2u) << "only what was sent is filed";
}

}  // namespace
}  // namespace mailbox

namespace mailbox {
namespace {

// A server that does not announce MOVE: a deletion is a COPY to Trash, a
// \Deleted mark and, with UIDPLUS, the UID EXPUNGE of that one message
// (without it the mark alone keeps the message out of every walk). Wherever
// the link drops in that conversation, the next link (or, with the server
// out of reach, the next session) finishes it: one copy in Trash, none left
// in the inbox.
TEST(ImapStoreWithoutMoveTest, ADeletionLeavesOneCopyInTrashWhereverTheLinkDrops) {
  struct Case {
    const char* capability;
    unsigned commands;  // of a deletion on an unbroken link
  } cases[] = {
      {"IMAP4rev1 LITERAL+ SASL-IR ID ENABLE IDLE NAMESPACE CONDSTORE UIDPLUS", 3},
      {"IMAP4rev1 LITERAL+ SASL-IR ID ENABLE IDLE NAMESPACE CONDSTORE", 2},
  };
  for (const Case& c : cases) {
    // Plain text from 127.0.0.1 to itself, which the server takes as secure:
    // the relay's byte counts are then the conversation's own.
    CDovecot server(false, c.capability);
    ASSERT_TRUE(server.Running()) << server.Why();
    ASSERT_EQ(server.Doveadm("mailbox create -u ana Trash").status, 0);
    TestDir dir;
    int delivered = 0;
    // Opens a session through a relay that cuts nothing until told; the
    // walk finds the last message delivered alone.
    const auto open = [&](CCuttingProxy& proxy, std::string& rId) {
      ImapAccount account;
      account.imap = ServerUrl{ServerUrl::eProtocol::Imap, false, CDovecot::kUser, "127.0.0.1",
                               static_cast<std::uint16_t>(proxy.Port())};
      account.tls.allowPlainText = true;
      account.cache = dir.Root() / "cache";
      auto store = std::make_unique<CImapStore>(std::move(account), CDovecot::kPassword);
      EXPECT_EQ(store->Open(), CImapStore::eOpen::Ok) << store->Error();
      std::string id;
      EXPECT_EQ(store->Next("", false, id), CMailStore::eStep::Found) << store->Error();
      EXPECT_EQ(store->Next(id, false, rId), CMailStore::eStep::End) << "earlier deletions are out of the walk";
      rId = id;
      return store;
    };
    const auto deliverAndOpen = [&](CCuttingProxy& proxy, std::string& rId) {
      ++delivered;
      const std::string n = std::to_string(delivered);
      EXPECT_TRUE(server.Deliver("Message-ID: <" + n + "@ejemplo.es>\nFrom: luis@ejemplo.es\nSubject: m" + n + "\n\nHola.\n"));
      return open(proxy, rId);
    };

    std::size_t conversation = 0;
    {
      CCuttingProxy proxy(server.ImapPort(), SIZE_MAX, true);
      std::string id;
      auto store = deliverAndOpen(proxy, id);
      const std::size_t before = proxy.FromServer();
      const unsigned trips = store->RoundTrips();
      ASSERT_EQ(store->MoveToTrash(id), eStoreResult::Ok) << store->Error();
      EXPECT_EQ(store->RoundTrips() - trips, c.commands) << c.capability;
      conversation = proxy.FromServer() - before;
    }
    ASSERT_GT(conversation, 0u);
    // Every few bytes of the server's answers, from the first (the COPY made
    // and its answer lost) to within the last; not its last few bytes, as
    // the timings the server puts in its answers vary in length (by up to
    // eight bytes an answer).
    ASSERT_GT(conversation, 100u);
    for (std::size_t cut = 1; cut + 48 < conversation; cut += 9) {
      CCuttingProxy proxy(server.ImapPort(), SIZE_MAX, true);
      std::string id;
      auto store = deliverAndOpen(proxy, id);
      proxy.CutAfter(cut);
      EXPECT_EQ(store->MoveToTrash(id), eStoreResult::Ok) << cut << ": " << store->Error();
      EXPECT_TRUE(proxy.Cut()) << cut << " of " << conversation;
    }
    {
      // The server out of reach once the COPY is made: the deletion counts
      // as done, the message still in the inbox; the next session, which
      // deletes it again, finds the copy made.
      CCuttingProxy unreachable(server.ImapPort(), SIZE_MAX);
      std::string id;
      auto store = deliverAndOpen(unreachable, id);
      unreachable.CutAfter(1);
      EXPECT_EQ(store->MoveToTrash(id), eStoreResult::Ok) << store->Error();
      store.reset();
      CCuttingProxy proxy(server.ImapPort(), SIZE_MAX);
      std::string again;
      store = open(proxy, again);
      EXPECT_EQ(again, id);
      EXPECT_EQ(store->MoveToTrash(again), eStoreResult::Ok) << store->Error();
    }

    std::map<std::string, int> copies;
    for (const auto& [uid, text] : server.Messages("Trash")) {
      const std::size_t at = text.find("Subject: ");
      ++copies[text.substr(at, text.find('\n', at) - at)];
    }
    EXPECT_EQ(copies.size(), static_cast<std::size_t>(delivered)) << c.capability;
    for (const auto& [subject, count] : copies) EXPECT_EQ(count, 1) << subject << " with " << c.capability;
    const auto inbox = server.Messages("INBOX");
    if (c.commands == 3) {
      EXPECT_TRUE(inbox.empty()) << c.capability;
    }
    for (const auto& [uid, text] : inbox) EXPECT_EQ(text.rfind("\\Deleted", 0), 0u) << uid << ": " << text;
  }
}

}  // namespace
}  // namespace mailbox

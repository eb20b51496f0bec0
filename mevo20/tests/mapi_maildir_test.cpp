// The adapter over the Simple MAPI library of the build, on a copy of the
// sample Maildir (profile "Ana", password "secreto").
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "mapi_fixture.h"
#include "store_fixtures.h"
#include "test_support/files.h"
#include "test_support/project_dirs.h"

namespace {

namespace fs = std::filesystem;

// Runs the adapter against a real mail folder, copied afresh for each test, and checks the outcome
// both in the adapter and in the files on disk. The adapter's current mail id is the cursor they
// share: ReadInbox clears it and lets FindNextMail move it on, and the tests later set it by hand
// to choose what to mark or delete. Messages read are moved out of the adapter, so they stay
// usable as a source of ids and expected values. A session left open by a test is closed in
// TearDown.
const fs::path kExample = SourceDir() / "examples" / "maildir";

class MapiMaildir : public MapiAdapterTest {
 protected:
  void SetUp() override {
    // Marking, deleting and sending change files, so the tests work on a copy and the sample
    // itself stays as it is.
    fs::copy(kExample, m_dir.Root() / "desktop", fs::copy_options::recursive);
    fs::create_directories(m_dir.Root() / "tmp");
    m_env.Set("KD_MAPI_PROFILES", m_dir.Path("desktop/mapi32.ini"));
    // A temporary folder of its own lets the tests see whether an attachment file was left behind,
    // simply by asking if the folder is empty.
    m_env.Set("TMPDIR", m_dir.Path("tmp"));
    UseLibrary(kMaildirLibrary);
  }
  void TearDown() override {
    // Closing sets the handle to null, so a test that has already closed its session is not closed
    // a second time.
    if (m_adapter.m_hMapiLib) m_adapter.CloseMailSystem();
  }

  // Every message of the inbox, read in order.
  std::vector<std::unique_ptr<CMessage>> ReadInbox() {
    std::vector<std::unique_ptr<CMessage>> read;
    // An empty id makes FindNextMail start from the first message, whatever was current before.
    m_adapter.SetCurMailId("");
    // A successful call that leaves the id empty marks the end of the inbox; a failing status ends
    // the walk too. The end is no failure: after a full walk the log is still empty, while a
    // failed search would have reported itself.
    while (m_adapter.FindNextMail() == 0 && m_adapter.m_szCurMailId[0] != '\0') {
      EXPECT_EQ(m_adapter.ReadMail(), 0);
      // Moving the message out leaves the adapter's pointer null and gives the list ownership, so
      // the next read cannot replace a message already collected.
      read.push_back(std::move(m_adapter.m_pCurMessage));
      EXPECT_TRUE(fs::is_empty(m_dir.Root() / "tmp")) << "no attachment file outlives its read";
    }
    return read;
  }
  std::size_t Files(const char* folder) const {
    const fs::path path = m_dir.Root() / "desktop" / "Maildir" / folder;
    // Iterating over a folder that does not exist would throw, so a missing folder counts as 0
    // files. The empty braces stand for the end iterator.
    return fs::exists(path) ? static_cast<std::size_t>(std::distance(fs::directory_iterator(path), {})) : 0;
  }
};

TEST_F(MapiMaildir, LogonChecksTheProfilesPassword) {
  struct Case {
    const char* profile;
    const char* password;
    LONG status;
    std::string log;
  } cases[] = {
      {"Ana", "secreto", 0, ""},
      {"", "secreto", 0, ""},  // the default profile
      {"Ana", "Secreto", MAPI_E_LOGON_FAILURE, MailSystemBlock(kLogonFailed)},
      {"Nadie", "secreto", MAPI_E_LOGON_FAILURE, MailSystemBlock(kLogonFailed)},
      {"Ana", "", MAPI_E_LOGON_FAILURE, MailSystemBlock(kLogonFailed) + MailSystemLine(kUserMissing)},
  };
  // Each case gets an adapter of its own. The password is compared with case, as "Secreto" fails
  // where "secreto" passes, and an empty one adds the missing-user report to the ordinary logon
  // failure.
  for (const Case& c : cases) {
    RunLogFile log;
    auto adapter = AdapterFor(c.profile, c.password);
    EXPECT_EQ(adapter->OpenMailSystem(), c.status) << c.profile << "/" << c.password;
    EXPECT_EQ(log.Entries(), c.log) << c.profile << "/" << c.password;
    // Closing comes after the log has been compared, so whatever it reports following a failed
    // logon does not disturb the case.
    adapter->CloseMailSystem();
  }
}

TEST_F(MapiMaildir, InboxIsReadWithoutMarkingAnything) {
  ASSERT_EQ(m_adapter.OpenMailSystem(), 0);
  const auto inbox = ReadInbox();
  // The checks below index up to inbox[4], so a wrong count has to stop the test here.
  ASSERT_EQ(inbox.size(), 5u);
  struct Expected {
    const char* subjectStart;
    const char* fromName;
    const char* fromAddr;
    BOOL read;
    const char* date;  // when it was received, local time
  } expected[] = {
      {"Factura de febrero", "Luz y Agua", "facturacion@luzyagua.es", 1, "03/03/2025 09:12"},
      {"Reuni\xF3n del lunes", "Luis P\xE9rez", "luis@ejemplo.es", 0, "03/04/2025 10:31"},
      {"Fotos y plan de la excursi\xF3n", "Marta Ruiz", "marta@ejemplo.es", 0, "03/05/2025 18:02"},
      {"URGENTE: cambio de sala para hoy", "Carmen Alonso", "carmen.alonso@ejemplo.es", 0, "03/06/2025 08:47"},
      {"Resumen de la jornada t\351cnica de marzo", "Mar\355a G\xF3mez", "maria.gomez@ejemplo.es", 0,
       "03/07/2025 16:20"},
  };
  for (std::size_t i = 0; i < inbox.size(); ++i) {
    const CMessage& m = *inbox[i];
    // Only the start is compared, cut to the length of the expected text, because the last subject
    // is far longer than the part listed in the table.
    EXPECT_EQ(m.m_strSubject.Get().Left(static_cast<int>(std::strlen(expected[i].subjectStart))),
              expected[i].subjectStart)
        << i;
    EXPECT_EQ(m.m_strFromName, expected[i].fromName) << i;
    EXPECT_EQ(m.m_strFromAddr.Get(), expected[i].fromAddr) << i;
    EXPECT_EQ(m.m_bRead, expected[i].read) << i;
    // The month comes first, so "03/04/2025" is 4 March. The times are local, which ties the
    // expected values to the time zone the tests run in.
    EXPECT_EQ(m.m_Date.Format("%m/%d/%Y %H:%M"), expected[i].date) << i;
    EXPECT_FALSE(m.m_strMailId.IsEmpty()) << i;
  }
  EXPECT_EQ(inbox[1]->m_bConfirmRead, 1) << "Luis asked for a read receipt";
  EXPECT_EQ(inbox[1]->m_nToCount, 1);
  EXPECT_EQ(inbox[1]->m_nCcCount, 1);
  EXPECT_EQ(inbox[1]->m_pRecipients->GetAt(1)->m_strAddress, "marta@ejemplo.es");
  EXPECT_EQ(inbox[4]->m_strSubject.GetLength(), 286) << "a long desktop subject arrives whole";
  const CString body = inbox[2]->m_strBody;
  // The notice has 55 characters and the two line ends add 4, so the sender's own text begins at
  // offset 59. Its first 15 characters include the opening exclamation mark, which is a single
  // byte in code page 1252.
  EXPECT_EQ(body.Left(59), "* Hay archivos 2 adjuntos a este mensaje en el Desktop.\r\n\r\n") << body.str();
  EXPECT_EQ(body.Mid(59, 15), "\xA1Hola a los dos") << body.str();
  // Five messages were read and one of them was already marked read, which leaves four files in
  // the folder of new mail.
  EXPECT_EQ(Files("new"), 4u) << "reading left every message unread";
  EXPECT_EQ(m_log.Entries(), "");
}

TEST_F(MapiMaildir, MarkedReadAndDeletedMessagesLeaveTheInboxUnread) {
  ASSERT_EQ(m_adapter.OpenMailSystem(), 0);
  auto inbox = ReadInbox();
  ASSERT_EQ(inbox.size(), 5u);
  // The ids collected while reading still name their messages, so an operation can go back to any
  // of them without a new search.
  m_adapter.SetCurMailId(inbox[1]->m_strMailId.Get().str());
  EXPECT_EQ(m_adapter.MarkMailRead(), 0);
  m_adapter.SetCurMailId(inbox[2]->m_strMailId.Get().str());
  EXPECT_EQ(m_adapter.MarkMailRead(), 0);
  EXPECT_TRUE(fs::is_empty(m_dir.Root() / "tmp")) << "marking reads no attachment";
  // DeleteMail works on the id set for the previous mark, so inbox[2] is first marked read and
  // then deleted.
  EXPECT_EQ(m_adapter.DeleteMail(), 0);

  // Reading again shows what the store now holds: 5 - 1 = 4 messages, and the one that was at
  // index 3 has moved up to index 2.
  inbox = ReadInbox();
  ASSERT_EQ(inbox.size(), 4u);
  EXPECT_EQ(inbox[1]->m_bRead, 1);
  EXPECT_EQ(inbox[2]->m_strSubject.Get(), "URGENTE: cambio de sala para hoy");
  EXPECT_EQ(Files(".Trash/cur"), 1u) << "the deleted message went to the trash";
  EXPECT_EQ(m_adapter.CloseMailSystem(), 0);

  RunLogFile log;
  // The id decides what is deleted, while the current message only supplies the text of the
  // report. Here they differ on purpose: the id names nothing, yet the report describes the first
  // message, with sender name, date without leading zeros, and subject.
  m_adapter.m_pCurMessage = std::move(inbox[0]);
  ASSERT_EQ(m_adapter.OpenMailSystem(), 0);
  m_adapter.SetCurMailId("no-such-message");
  EXPECT_EQ(m_adapter.DeleteMail(), MAPI_E_INVALID_MESSAGE);
  EXPECT_EQ(log.Entries(), MailSystemBlock(kNotDeleted) + "-1\t\tDesde:Luz y Agua, 3/3/2025, Factura de febrero\n");
}

TEST_F(MapiMaildir, SentMailReachesTheOutbox) {
  ASSERT_EQ(m_adapter.OpenMailSystem(), 0);
  // The signature text comes from the preferences and the message only carries the flag that asks
  // for it, so both have to be set.
  m_adapter.m_pMailPrefs = std::make_unique<CFilter>();
  m_adapter.m_pMailPrefs->m_strSignature = "Ana, desde el Tavix";
  std::unique_ptr<CMessage> m(NewMessage("Hola", "ana@ejemplo.es", 0, "Nos vemos a las diez."));
  m->m_nPriority = PRIORITY_HIGH;
  m->m_bSignature = 1;
  // The address is only "luis"; the full address expected in the sent file shows that it was
  // resolved on the way. The Cc recipient is unknown and goes out as given.
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Luis P\xE9rez", "luis"));
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_CC, "", "desconocido@otro.es"));
  m->m_nToCount = 1;
  m->m_nCcCount = 1;
  ASSERT_EQ(m_adapter.SendMail(m.get()), 0);

  ASSERT_EQ(Files(".Outbox/new"), 1u);
  // The folder was just found to hold exactly one file, so the first entry is the sent message.
  const fs::path sent = fs::directory_iterator(m_dir.Root() / "desktop" / "Maildir" / ".Outbox" / "new")->path();
  const std::string text = ReadWholeFile(sent);
  // The stored file has a plain line feed between body and signature, although the adapter joins
  // them with a carriage return and line feed.
  for (const char* part : {"Subject: (Alta prioridad) Hola", "luis@ejemplo.es", "Cc: desconocido@otro.es",
                           "Nos vemos a las diez.\nAna, desde el Tavix"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

}  // namespace

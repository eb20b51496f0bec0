// Each operation of the 32-bit Simple MAPI adapter is one Simple MAPI call,
// whose every argument (flags and reserved values included) the scripted
// library records; failures are reported and passed up.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "mapi_fixture.h"
#include "store_fixtures.h"

namespace {

using MapiCalls = ScriptedMapiTest;

// The logon flags depend on m_bSetupTest: 0x1012 for a run adapter and 0x10 for the setup test.
// The 7 kept in m_hMapiSession is the session the scripted library hands out, and it comes back as
// the first argument of later calls. The second OpenMailSystem returns 0 without a new MAPILogon,
// hence one recorded call.
TEST_F(MapiCalls, LogonOfARunAndOfTheSetupTest) {
  ASSERT_EQ(m_adapter.OpenMailSystem(), 0);
  EXPECT_EQ(m_adapter.m_hMapiSession, 7u);
  EXPECT_EQ(m_script->calls, Calls{R"(MAPILogon(0, "Ana", "secreto", 0x1012, 0))"});
  EXPECT_EQ(m_adapter.OpenMailSystem(), 0) << "an open library is open";
  EXPECT_EQ(m_script->calls.size(), 1u);

  // An adapter built without arguments is a setup test, while the fixture's, built with two null
  // pointers, is a run. Both reach the same loaded library, so this logon is appended to the list
  // that already holds the first one.
  CTestMapi32 setup;
  setup.SetSettings(&m_settings);
  EXPECT_EQ(setup.m_bSetupTest, 1);
  EXPECT_EQ(m_adapter.m_bSetupTest, 0);
  ASSERT_EQ(setup.OpenMailSystem(), 0);
  EXPECT_EQ(m_script->calls.back(), R"(MAPILogon(0, "Ana", "secreto", 0x10, 0))");
  EXPECT_EQ(setup.CloseMailSystem(), 0);
  EXPECT_EQ(m_log.Entries(), "");
}

TEST_F(MapiCalls, FailedLogonReportsAndAsksForMissingCredentials) {
  struct Case {
    const char* profile;
    const char* password;
    std::string log;
  } cases[] = {
      {"Ana", "mal", MailSystemBlock(kLogonFailed)},
      {"", "secreto", MailSystemBlock(kLogonFailed) + MailSystemLine(kUserMissing)},
      {"Ana", "", MailSystemBlock(kLogonFailed) + MailSystemLine(kUserMissing)},
  };
  // The failure stays scripted through all the cases, which is what gives the second
  // OpenMailSystem below its meaning: it can return 0 only because it makes no further logon.
  m_script->failures["MAPILogon"] = MAPI_E_LOGIN_FAILURE;
  for (const Case& c : cases) {
    // A log of its own for each case keeps the lines of earlier cases out of the comparison.
    RunLogFile log;
    auto adapter = AdapterFor(c.profile, c.password);
    EXPECT_EQ(adapter->OpenMailSystem(), MAPI_E_LOGIN_FAILURE) << c.profile << "/" << c.password;
    EXPECT_EQ(log.Entries(), c.log) << c.profile << "/" << c.password;
    // The library stays loaded after a failed logon, and counts as open.
    EXPECT_NE(adapter->m_hMapiLib, nullptr);
    EXPECT_EQ(adapter->OpenMailSystem(), 0);
    // The close reports the missing session but still unloads the library, so an adapter whose
    // logon failed has to be closed as well.
    EXPECT_EQ(adapter->CloseMailSystem(), MAIL_LIBRARY_MISSING) << "no session to log off";
    EXPECT_EQ(adapter->m_hMapiLib, nullptr);
  }
}

// The rows share one adapter and depend on their order. The first search starts from an empty id
// and stores "msg-1", which the second passes as its seed. ReadMail sets the id back to "msg-1",
// and marking and deleting then work on that same id. CloseMailSystem has to be last because it
// ends session 7 and unloads the library.
TEST_F(MapiCalls, OperationsPassTheirArgumentsAndNoUserInterface) {
  Open();
  MapiMessage read{};
  m_script->readMessage = &read;
  m_script->inbox = {"msg-1", "msg-2"};
  std::unique_ptr<CMessage> sent(NewMessage("Hola", "ana@ejemplo.es", 0, ""));
  sent->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "", "luis@ejemplo.es"));
  // The To count is a field beside the recipient list, so it is set to match the one entry.
  // Sending it takes two name lookups, the second with an empty name, before MAPISendMail.
  sent->m_nToCount = 1;
  struct Case {
    const char* name;
    std::function<LONG()> call;
    Calls calls;
  } cases[] = {
      {"FindNextMail", [&] { return m_adapter.FindNextMail(); }, {R"(MAPIFindNext(7, 0, null, "", 0x4000, 0))"}},
      {"FindNextMail again", [&] { return m_adapter.FindNextMail(); },
       {R"(MAPIFindNext(7, 0, null, "msg-1", 0x4000, 0))"}},
      {"ReadMail", [&] { m_adapter.SetCurMailId("msg-1"); return m_adapter.ReadMail(); },
       {R"(MAPIReadMail(7, 0, "msg-1", 0x80, 0))", "MAPIFreeBuffer(message)"}},
      {"MarkMailRead", [&] { return m_adapter.MarkMailRead(); },
       {R"(MAPIReadMail(7, 0, "msg-1", 0x40, 0))", "MAPIFreeBuffer(message)"}},
      {"DeleteMail", [&] { return m_adapter.DeleteMail(); }, {R"(MAPIDeleteMail(7, 0, "msg-1", 0x0, 0))"}},
      {"SendMail", [&] { return m_adapter.SendMail(sent.get()); },
       {R"(MAPIResolveName(7, 0, "luis@ejemplo.es", 0x0, 0))", R"(MAPIResolveName(7, 0, "", 0x0, 0))",
        "MAPISendMail(7, 0, message, 0x0, 0)"}},
      {"MailControl", [&] { return m_adapter.MailControl(&read, 10); }, {}},
      {"CloseMailSystem", [&] { return m_adapter.CloseMailSystem(); }, {"MAPILogoff(7, 0, 0x0, 0)"}},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so the comparison also catches an extra call, such as one made by
    // MailControl, which expects none.
    m_script->calls.clear();
    EXPECT_EQ(c.call(), 0) << c.name;
    EXPECT_EQ(m_script->calls, c.calls) << c.name;
  }
  EXPECT_EQ(m_adapter.m_hMapiLib, nullptr) << "the library is unloaded";
  EXPECT_EQ(m_adapter.KeepsMailIds(), 0);
  EXPECT_EQ(m_log.Entries(), "");
}

TEST_F(MapiCalls, FindNextWalksTheInboxAndEndsWithAnEmptyId) {
  Open();
  // 511 characters and the terminator take 512 bytes, the longest id accepted here; one character
  // more is refused in the next test.
  m_script->inbox = {"a", std::string(511, 'b')};
  std::vector<std::string> seen;
  // Three passes are enough: "a", the long id, then the empty one that breaks the loop. The limit
  // of four keeps a search that never ends from hanging the test.
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(m_adapter.FindNextMail(), 0);
    seen.emplace_back(m_adapter.m_szCurMailId);
    if (seen.back().empty()) break;
  }
  // The end of the inbox is no failure: FindNextMail returns 0, leaves an empty id and logs
  // nothing, so callers must check the id and not just the result.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", std::string(511, 'b'), ""}));
  EXPECT_EQ(m_log.Entries(), "");
}

TEST_F(MapiCalls, IdWithoutTerminatorInTheBufferIsRefusedNotCut) {
  Open();
  // The 512 characters leave no room for a terminator. "d" follows so that the refusal can't be
  // taken for the end of the inbox.
  m_script->inbox = {"a", std::string(512, 'c'), "d"};
  ASSERT_EQ(m_adapter.FindNextMail(), 0);
  EXPECT_EQ(m_adapter.FindNextMail(), MAPI_E_FAILURE);
  EXPECT_STREQ(m_adapter.m_szCurMailId, "a") << "the current id stays";
  EXPECT_EQ(m_log.Entries(), MailSystemBlock(kNotFound));
}

TEST_F(MapiCalls, FailuresAreReportedAndPassedUp) {
  Open();
  MapiMessage read{};
  m_script->readMessage = &read;
  m_adapter.m_pCurMessage.reset(NewMessage("Asunto", "luis@ejemplo.es", 0, ""));
  // The adapter owns the message. This plain pointer serves to send it and to check after each row
  // that it has not been replaced, even by a failed ReadMail.
  CMessage* const current = m_adapter.m_pCurMessage.get();
  m_adapter.SetCurMailId("msg-9");
  // Marking, deleting and sending add this line about the message to their log block; searching,
  // reading, freeing and logging off report the block alone.
  const std::string described = "-1\t\tDesde:luis@ejemplo.es, Asunto\n";
  struct Case {
    const char* entry;
    ULONG status;
    std::function<LONG()> call;
    std::string log;
  } cases[] = {
      {"MAPIFindNext", MAPI_E_FAILURE, [&] { return m_adapter.FindNextMail(); }, MailSystemBlock(kNotFound)},
      {"MAPIFindNext", MAPI_E_INVALID_SESSION, [&] { return m_adapter.FindNextMail(); }, MailSystemBlock(kNotFound)},
      {"MAPIReadMail", MAPI_E_INVALID_MESSAGE, [&] { return m_adapter.ReadMail(); }, MailSystemBlock(kNotRead)},
      {"MAPIReadMail", MAPI_E_DISK_FULL, [&] { return m_adapter.MarkMailRead(); },
       MailSystemBlock(kNotMarked) + described},
      {"MAPIDeleteMail", MAPI_E_ACCESS_DENIED, [&] { return m_adapter.DeleteMail(); },
       MailSystemBlock(kNotDeleted) + described},
      {"MAPISendMail", MAPI_E_UNKNOWN_RECIPIENT, [&] { return m_adapter.SendMail(current); },
       MailSystemBlock(kNotSent) + described},
      {"MAPIFreeBuffer", MAPI_E_FAILURE, [&] { return m_adapter.FreeMail(); }, MailSystemBlock(kNotFreed)},
      {"MAPILogoff", MAPI_E_INVALID_SESSION, [&] { return m_adapter.CloseMailSystem(); },
       MailSystemBlock(kLogoffFailed)},
  };
  for (const Case& c : cases) {
    RunLogFile log;
    // Assigning the whole map drops the failure of the row before, so just one entry fails at a
    // time. The logoff row comes last because it unloads the library the others need.
    m_script->failures = {{c.entry, c.status}};
    EXPECT_EQ(c.call(), static_cast<LONG>(c.status)) << c.entry;
    EXPECT_EQ(log.Entries(), c.log) << c.entry;
    EXPECT_EQ(m_adapter.m_pCurMessage.get(), current) << c.entry << ": no message is made";
    // Converted to std::string because == on two char pointers would compare addresses, not text.
    if (std::string(c.entry) == "MAPIFindNext") {
      EXPECT_STREQ(m_adapter.m_szCurMailId, "msg-9") << "the id stays";
    }
  }
  EXPECT_EQ(m_adapter.m_hMapiLib, nullptr) << "a failed logoff still unloads the library";
  EXPECT_EQ(m_adapter.m_OutMessage.lpszSubject, nullptr) << "a failed send releases the message";
}

// MarkMailRead first reads the message, which marks it, and then frees the buffer. A failed free
// comes after the mark is made, so it is logged but the result stays 0, unlike FreeMail called
// directly, which returns the failure.
TEST_F(MapiCalls, MarkedReadEvenWhenTheFreeFails) {
  Open();
  MapiMessage read{};
  m_script->readMessage = &read;
  m_script->failures["MAPIFreeBuffer"] = MAPI_E_FAILURE;
  EXPECT_EQ(m_adapter.MarkMailRead(), 0);
  EXPECT_EQ(m_log.Entries(), MailSystemBlock(kNotFreed));
}

TEST_F(MapiCalls, ReadDeletesTheAttachmentFilesBeforeFreeing) {
  Open();
  // The descriptors below hold pointers into these strings, so both must outlive ReadMail.
  const std::string first = m_dir.Path("mapi-1-itinerario.txt"), second = m_dir.Path("mapi-2-mapa.png");
  m_dir.Write("mapi-1-itinerario.txt", "08:30 salida");
  m_dir.Write("mapi-2-mapa.png", "\x89PNG");
  m_dir.Write("keep.txt", "no attachment of this message");
  MapiFileDesc files[3] = {};
  files[0].lpszPathName = const_cast<LPSTR>(first.c_str());
  files[2].lpszPathName = const_cast<LPSTR>(second.c_str());  // the one between has no path
  MapiMessage read{};
  read.lpszNoteText = const_cast<LPSTR>("Os mando el itinerario.");
  // The count includes the entry without a path: the body announces 3 attachments although just
  // two files are there to delete.
  read.nFileCount = 3;
  read.lpFiles = files;
  m_script->readMessage = &read;

  ASSERT_EQ(m_adapter.ReadMail(), 0);
  // Moving the message out leaves the adapter without a current one and lets the test own it.
  const std::unique_ptr<CMessage> message = std::move(m_adapter.m_pCurMessage);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->m_strBody, "* Hay archivos 3 adjuntos a este mensaje en el Desktop.\r\n\r\nOs mando el itinerario.");
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path("keep.txt")));
  EXPECT_EQ(m_script->calls.back(), "MAPIFreeBuffer(message)");
  // The pointer is cleared once the library has freed the buffer, so nothing can reach the
  // released message through it.
  EXPECT_EQ(m_adapter.m_pReadMessage, nullptr);
}

}  // namespace

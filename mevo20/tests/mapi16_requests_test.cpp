// Each operation of the thunk adapter is one numbered request (or two) with
// its argument block and the list of the words that hold flat addresses;
// statuses come back unchanged except the end of the inbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mapi16_fixture.h"
#include "store_fixtures.h"

namespace {

// A request as the 16-bit side must receive it. kAnyAddress stands for a
// word that holds some address the test cannot know (a copy the adapter
// made for the call).
constexpr ThunkWord kAnyAddress = ~ThunkWord{0};

// The members follow the order of the braced rows below. In translated are the indexes of the
// words that hold flat addresses, so {0, 1} says that the first two words need translation and a
// third, such as a flag, must be left as it is. The texts are the strings the scripted side
// recorded with the request.
struct Expected {
  DWORD number;
  bool hasBlock;
  std::vector<ThunkWord> words;
  std::vector<std::ptrdiff_t> translated;
  std::vector<std::string> texts;
  // The value found behind an address word. When freeing, word 0 is the address of the adapter's
  // pointer, and this is the pointer stored there. Left empty, it is not compared.
  std::optional<ThunkWord> pointee = std::nullopt;
};

// Compares number, order and content of the requests. A fatal check leaves only this function; the
// calling test goes on with its next row.
void ExpectRequests(const std::vector<CThunkRequest>& got, const std::vector<Expected>& expected,
                    const std::string& name) {
  // Must stop here on a mismatch, because the loop indexes both lists with the same number.
  ASSERT_EQ(got.size(), expected.size()) << name;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const CThunkRequest& r = got[i];
    const Expected& e = expected[i];
    const std::string which = name + ", request " + std::to_string(i);
    EXPECT_EQ(r.number, e.number) << which;
    EXPECT_EQ(r.hasBlock, e.hasBlock) << which;
    ASSERT_EQ(r.words.size(), e.words.size()) << which;
    for (std::size_t w = 0; w < e.words.size(); ++w) {
      if (e.words[w] == kAnyAddress) {
        // Only null is ruled out; what the address points to is checked through the texts or the
        // pointee.
        EXPECT_NE(r.words[w], 0u) << which << ", word " << w;
      } else {
        EXPECT_EQ(r.words[w], e.words[w]) << which << ", word " << w;
      }
    }
    EXPECT_EQ(r.translated, e.translated) << which;
    EXPECT_EQ(r.texts, e.texts) << which;
    if (e.pointee) {
      EXPECT_EQ(r.pointee, *e.pointee) << which;
    }
  }
}

using Mapi16Requests = ScriptedThunkTest;

TEST_F(Mapi16Requests, TheObjectAnnouncesItselfAndTakesLeave) {
  // SetUp has already made one adapter and cleared its request, so the list holds only what this
  // second one sends.
  auto adapter = NewAdapter();
  EXPECT_EQ(adapter->m_bSetupTest, 0);
  ExpectRequests(m_script->requests, {{THUNK_INIT, true, {1}, {}, {}}}, "constructor");
  m_script->requests.clear();
  adapter.reset();
  ExpectRequests(m_script->requests, {{THUNK_TERM, false, {}, {}, {}}}, "destructor");
}

// The rows depend on their order, as they share one adapter. FindNextMail starts from "msg-1" and
// stores "msg-2", which DeleteMail, MarkMailRead and ReadMail then send.
TEST_F(Mapi16Requests, EveryOperationSendsItsBlockAndTranslationList) {
  CTestMapi16& a = *m_adapter;
  MapiMessage read{};
  MapiRecipDesc resolved{};
  char resolvedName[] = "Luis", resolvedAddress[] = "SMTP:luis@ejemplo.es";
  resolved.lpszName = resolvedName;
  resolved.lpszAddress = resolvedAddress;
  m_script->readMessage = &read;
  m_script->resolved = &resolved;
  m_script->found = "msg-2";
  std::unique_ptr<CMessage> sent(NewMessage("Hola", "ana@ejemplo.es", 0, ""));
  // With an empty name, the address is the text that must be resolved.
  sent->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "", "luis@ejemplo.es"));
  sent->m_nToCount = 1;
  int data = 0;
  // These are addresses of members, not the pointers stored in them: the 16-bit side writes its
  // result through them. They stay valid for all rows because the adapter is not replaced.
  const ThunkWord curId = WordOf(a.m_szCurMailId), readAt = WordOf(&a.m_pReadMessage),
                  recipAt = WordOf(&a.m_pResolvedRecip);

  struct Case {
    const char* name;
    std::function<LONG()> call;
    std::vector<Expected> requests;
  } cases[] = {
      {"OpenMailSystem", [&] { return a.OpenMailSystem(); },
       {{THUNK_LOGON, true, {kAnyAddress, kAnyAddress}, {0, 1}, {"ana@ejemplo.es", "secreto"}}}},
      {"FindNextMail", [&] { a.SetCurMailId("msg-1"); return a.FindNextMail(); },
       {{THUNK_FIND_NEXT, true, {curId, kAnyAddress, 0x4000}, {0, 1}, {"msg-1"}}}},
      {"DeleteMail", [&] { return a.DeleteMail(); }, {{THUNK_DELETE, true, {curId}, {0}, {"msg-2"}}}},
      {"MarkMailRead", [&] { return a.MarkMailRead(); },
       {{THUNK_READ, true, {curId, readAt, 0x40}, {0, 1}, {"msg-2"}},
        {THUNK_FREE, true, {readAt, 0}, {0}, {}, WordOf(&read)}}},
      {"ReadMail", [&] { return a.ReadMail(); },
       {{THUNK_READ, true, {curId, readAt, 0x80}, {0, 1}, {"msg-2"}},
        {THUNK_FREE, true, {readAt, 0}, {0}, {}, WordOf(&read)}}},
      {"SendMail", [&] { return a.SendMail(sent.get()); },
       {{THUNK_RESOLVE, true, {kAnyAddress, recipAt}, {0, 1}, {"luis@ejemplo.es"}},
        {THUNK_FREE, true, {recipAt, 1}, {0}, {}, WordOf(&resolved)},
        {THUNK_SEND, true, {kAnyAddress}, {0}, {}, WordOf(&a.m_OutMessage)}}},
      {"MailControl", [&] { return a.MailControl(&data, 42); },
       {{THUNK_CONTROL, true, {WordOf(&data), 42}, {0}, {}}}},
      {"CloseMailSystem", [&] { return a.CloseMailSystem(); }, {{THUNK_LOGOFF, false, {}, {}, {}}}},
  };
  for (const Case& c : cases) {
    m_script->requests.clear();
    EXPECT_EQ(c.call(), 0) << c.name;
    ExpectRequests(m_script->requests, c.requests, c.name);
  }
  a.m_pCurMessage.reset();
  // The subject was recorded during the send, which matters because the outgoing message is
  // already released when the next line looks at it.
  EXPECT_EQ(m_script->sentSubjects, std::vector<std::optional<std::string>>{"Hola"});
  EXPECT_EQ(a.m_OutMessage.lpszSubject, nullptr) << "released after the send";
  EXPECT_EQ(m_log.Entries(), "");
}

// Each row makes one request fail with 1234, a value the adapter has no special case for, and
// expects it back as it is. MailControl is the one operation here that fails without a log entry.
TEST_F(Mapi16Requests, StatusesComeBackUnchangedAndFailuresAreReported) {
  CTestMapi16& a = *m_adapter;
  // Log blocks that describe a message take it from here, except for SendMail, which gets the same
  // message as an argument. It has no recipients, so sending it makes no resolve request.
  a.m_pCurMessage.reset(NewMessage("Hola", "ana@ejemplo.es", 0, ""));
  CMessage* const message = a.m_pCurMessage.get();
  const std::string described = "-1\t\tDesde:ana@ejemplo.es, Hola\n";
  struct Case {
    const char* name;
    DWORD request;
    std::function<LONG()> call;
    std::string log;
    std::vector<DWORD> requests;  // nothing is freed after a failure
  } cases[] = {
      {"CloseMailSystem", THUNK_LOGOFF, [&] { return a.CloseMailSystem(); }, MailSystemBlock(kLogoffFailed),
       {THUNK_LOGOFF}},
      {"SendMail", THUNK_SEND, [&] { return a.SendMail(message); }, MailSystemBlock(kNotSent) + described,
       {THUNK_SEND}},
      {"DeleteMail", THUNK_DELETE, [&] { return a.DeleteMail(); }, MailSystemBlock(kNotDeleted) + described,
       {THUNK_DELETE}},
      {"MarkMailRead", THUNK_READ, [&] { return a.MarkMailRead(); }, MailSystemBlock(kNotMarked) + described,
       {THUNK_READ}},
      {"ReadMail", THUNK_READ, [&] { return a.ReadMail(); }, MailSystemBlock(kNotRead), {THUNK_READ}},
      {"FindNextMail", THUNK_FIND_NEXT, [&] { return a.FindNextMail(); }, MailSystemBlock(kNotFound),
       {THUNK_FIND_NEXT}},
      {"FreeMail", THUNK_FREE, [&] { return a.FreeMail(); }, MailSystemBlock(kNotFreed), {THUNK_FREE}},
      {"MailControl", THUNK_CONTROL, [&] { return a.MailControl(nullptr, 0); }, "", {THUNK_CONTROL}},
  };
  for (const Case& c : cases) {
    // Takes the log over from the fixture's m_log, and its destructor does not hand it back;
    // entries must be read from this object.
    RunLogFile log;
    m_script->statuses = {{c.request, 1234}};
    m_script->requests.clear();
    EXPECT_EQ(c.call(), 1234) << c.name;
    EXPECT_EQ(log.Entries(), c.log) << c.name;
    EXPECT_EQ(RequestNumbers(), c.requests) << c.name;
  }
  EXPECT_EQ(a.m_pCurMessage.get(), message) << "a failed read makes no message";
}

// Every failed logon is reported, and a second line follows if the user account or the password is
// empty. An empty profile alone does not add that line.
TEST_F(Mapi16Requests, FailedLogonAsksForTheUserAccountOrPassword) {
  m_script->statuses = {{THUNK_LOGON, MAPI_E_LOGIN_FAILURE}};
  struct Case {
    const char* user;
    const char* password;
    const char* profile;
    std::string log;
  } cases[] = {
      {"ana@ejemplo.es", "mal", "", MailSystemBlock(kLogonFailed)},  // no profile is needed
      {"", "secreto", "Ana", MailSystemBlock(kLogonFailed) + MailSystemLine(kUserMissing)},
      {"ana@ejemplo.es", "", "Ana", MailSystemBlock(kLogonFailed) + MailSystemLine(kUserMissing)},
  };
  for (const Case& c : cases) {
    RunLogFile log;
    // The adapter was given the address of m_settings, so these changes reach it without making a
    // new one.
    m_settings.SetUserAccount(c.user);
    m_settings.SetPassword(c.password);
    m_settings.SetProfile(c.profile);
    EXPECT_EQ(m_adapter->OpenMailSystem(), MAPI_E_LOGIN_FAILURE) << c.user << "/" << c.password;
    EXPECT_EQ(log.Entries(), c.log) << c.user << "/" << c.password;
  }
}

// An id may have 511 characters, as the 512-byte buffer also needs the terminator. With 512 the
// call fails although the request reported success, and the current id stays "msg-1". The end of
// the inbox is success with an empty id, so a caller must test the id and not only the status.
TEST_F(Mapi16Requests, FindNextTakesOnlyAnIdThatEndsInsideItsBuffer) {
  struct Case {
    const char* name;
    DWORD status;
    std::string found;
    LONG result;
    std::string id;
    bool reported;
  } cases[] = {
      {"next message", 0, "msg-2", 0, "msg-2", false},
      {"end of the inbox", MAPI_E_NO_MESSAGES, "", 0, "", false},
      {"511 characters", 0, std::string(511, 'x'), 0, std::string(511, 'x'), false},
      {"no room for the terminator", 0, std::string(512, 'y'), MAPI_E_FAILURE, "msg-1", true},
      {"a failure", MAPI_E_FAILURE, "", MAPI_E_FAILURE, "msg-1", true},
  };
  for (const Case& c : cases) {
    RunLogFile log;
    m_script->statuses = {{THUNK_FIND_NEXT, c.status}};
    m_script->found = c.found;
    // Set again for each row, since a successful row replaces the id that the failing rows expect
    // to find unchanged.
    m_adapter->SetCurMailId("msg-1");
    EXPECT_EQ(m_adapter->FindNextMail(), c.result) << c.name;
    EXPECT_EQ(std::string(m_adapter->m_szCurMailId), c.id) << c.name;
    EXPECT_EQ(log.Entries(), c.reported ? MailSystemBlock(kNotFound) : "") << c.name;
  }
}

// Quotes go only as an enclosing pair, so "''" becomes empty; a lone quote also gives an empty
// name. A null name gives no display string at all, which differs from an empty one.
TEST_F(Mapi16Requests, ResolvedNamesEnclosedInQuotesLoseThem) {
  struct Case {
    const char* name;
    const char* display;  // null: none
  } cases[] = {
      {"'Ana L\xF3pez'", "Ana L\xF3pez"},
      {"Ana L\xF3pez", "Ana L\xF3pez"},
      {"''", ""},
      {"'", ""},  // too short to hold both quotes
      {"", ""},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::string label = c.name ? c.name : "(null)";
    // A writable copy, because MapiRecipDesc takes a non-const pointer. It has to outlive the
    // ResolveName call.
    std::string name = c.name ? c.name : "";
    char address[] = "SMTP:ana@ejemplo.es";
    MapiRecipDesc resolved{};
    resolved.lpszName = c.name ? name.data() : nullptr;
    resolved.lpszAddress = address;
    m_script->resolved = &resolved;
    m_script->requests.clear();
    std::unique_ptr<CString> display, copied;
    EXPECT_EQ(m_adapter->ResolveName("ana", display, copied), 0) << label;
    EXPECT_TRUE(m_adapter->m_bRecipResolved) << label;
    EXPECT_EQ(m_adapter->m_pResolvedRecip, nullptr) << label << ": not kept once freed";
    ASSERT_EQ(display != nullptr, c.display != nullptr) << label;
    if (display) {
      EXPECT_EQ(display->str(), c.display) << label;
    }
    ASSERT_NE(copied, nullptr);
    // The address comes back with its "SMTP:" prefix. Both strings are compared after the request
    // to free the recipient, so they must be copies.
    EXPECT_EQ(copied->str(), "SMTP:ana@ejemplo.es") << label;
    EXPECT_EQ(RequestNumbers(), (std::vector<DWORD>{THUNK_RESOLVE, THUNK_FREE})) << label;
  }
}

// Success without a recipient still returns 0, so the status alone does not tell whether a name
// was found; m_bRecipResolved does.
TEST_F(Mapi16Requests, AnUnresolvedNameLeavesTheOutputsAlone) {
  struct Case {
    const char* name;
    DWORD resolveStatus;
    MapiRecipDesc* resolved;
    LONG result;
  } cases[] = {
      {"unknown recipient", MAPI_E_UNKNOWN_RECIPIENT, nullptr, MAPI_E_UNKNOWN_RECIPIENT},
      {"success without a recipient", 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    m_script->statuses = {{THUNK_RESOLVE, c.resolveStatus}};
    m_script->resolved = c.resolved;
    m_script->requests.clear();
    // Filled beforehand so that clearing or replacing the output would show.
    auto display = std::make_unique<CString>("antes");
    std::unique_ptr<CString> address;
    EXPECT_EQ(m_adapter->ResolveName("pepe", display, address), c.result) << c.name;
    EXPECT_EQ(display->str(), "antes") << c.name;
    EXPECT_EQ(address, nullptr) << c.name;
    EXPECT_FALSE(m_adapter->m_bRecipResolved) << c.name;
    EXPECT_EQ(RequestNumbers(), std::vector<DWORD>{THUNK_RESOLVE}) << c.name << ": nothing to free";
  }
}

TEST_F(Mapi16Requests, TheFreeStatusOfAResolutionIsItsResult) {
  MapiRecipDesc resolved{};
  m_script->resolved = &resolved;
  // Only the free fails; the resolve request itself succeeds.
  m_script->statuses = {{THUNK_FREE, MAPI_E_FAILURE}};
  std::unique_ptr<CString> display, address;
  EXPECT_EQ(m_adapter->ResolveName("luis", display, address), MAPI_E_FAILURE);
  EXPECT_TRUE(m_adapter->m_bRecipResolved) << "found, even though the free failed";
  EXPECT_EQ(m_log.Entries(), "") << "a resolution reports nothing";
}

TEST_F(Mapi16Requests, ReadingConvertsTheMessageAndDeletesItsAttachmentFiles) {
  TestDir dir;
  dir.Write("adjunto-1.tmp", "uno");
  dir.Write("adjunto-2.tmp", "dos");
  std::string first = dir.Path("adjunto-1.tmp"), second = dir.Path("adjunto-2.tmp");
  // Three descriptors but two files: the null path in the middle must be skipped without ending
  // the deletion, or the second file would remain.
  MapiFileDesc files[3] = {};
  files[0].lpszPathName = first.data();
  files[2].lpszPathName = second.data();  // the middle one has no file
  char subject[] = "Reuni\xF3n", body[] = "A las diez.", date[] = "1997/03/05 09:07";
  MapiMessage read{};
  read.lpszSubject = subject;
  read.lpszNoteText = body;
  read.lpszDateReceived = date;
  // The unread flag is the inverse of m_bRead, which is why 0 is expected below.
  read.flFlags = MAPI_UNREAD;
  read.nFileCount = 3;
  read.lpFiles = files;
  m_script->readMessage = &read;
  m_adapter->SetCurMailId("msg-7");

  ASSERT_EQ(m_adapter->ReadMail(), 0);
  // Takes ownership away from the adapter, leaving its current message empty.
  const std::unique_ptr<CMessage> message = std::move(m_adapter->m_pCurMessage);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->m_strSubject.Get().str(), "Reuni\xF3n");
  EXPECT_EQ(message->m_strMailId.Get().str(), "msg-7");
  EXPECT_EQ(message->m_bRead, 0);
  EXPECT_EQ(message->m_Date.GetHour(), 9);
  // The note on the attachments comes before the message's own text and counts all three
  // descriptors, even the one without a path. Only its first 16 characters are compared.
  EXPECT_EQ(message->m_strBody.str().substr(0, 16), "* Hay archivos 3");
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_EQ(m_adapter->m_pReadMessage, nullptr) << "freed by the 16-bit side";
  EXPECT_EQ(RequestNumbers(), (std::vector<DWORD>{THUNK_READ, THUNK_FREE}));
}

TEST_F(Mapi16Requests, WithoutTheThunkNothingIsSentAndTheLibraryIsMissing) {
  // The adapter goes first, while the thunk is still registered, so its closing request is sent
  // and then cleared with the rest.
  m_adapter.reset();
  UnregisterMapiThunk(ThisProgram());
  m_script->requests.clear();
  ASSERT_EQ(g_pfnMapiThunk, nullptr);

  m_adapter = NewAdapter();
  int data = 0;
  EXPECT_EQ(m_adapter->MailControl(&data, 1), MAIL_LIBRARY_MISSING);
  EXPECT_EQ(m_log.Entries(), "") << "MailControl reports nothing";
  EXPECT_EQ(m_adapter->OpenMailSystem(), MAIL_LIBRARY_MISSING);
  EXPECT_EQ(m_adapter->CloseMailSystem(), MAIL_LIBRARY_MISSING);
  // Two failures in one run: the first brings the heading, so the second is expected as a line
  // alone.
  EXPECT_EQ(m_log.Entries(), MailSystemBlock(kLogonFailed) + MailSystemLine(kLogoffFailed));
  m_adapter.reset();
  EXPECT_TRUE(m_script->requests.empty()) << "neither the constructor nor the destructor sent a request";

  m_settings.SetPassword("");
  RunLogFile log;
  // Missing credentials are still pointed out when the library is absent. The temporary adapter
  // lasts until the end of this statement.
  EXPECT_EQ(NewAdapter()->OpenMailSystem(), MAIL_LIBRARY_MISSING);
  EXPECT_EQ(log.Entries(), MailSystemBlock(kLogonFailed) + MailSystemLine(kUserMissing));
}

}  // namespace

// Each operation of the VIM adapter makes its VIM calls in order with the
// documented arguments; failures and missing functions are reported and
// passed up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "os/internal/module_names.h"
#include "store_fixtures.h"
#include "vim_fixture.h"

namespace {

using VimCalls = ScriptedVimTest;

// Drives the adapter against a scripted VIM library that records each call as text and can be told
// to fail a named entry. A test opens the mail system, sets the script, runs an operation, then
// compares its status, the recorded calls and the sync log. The fixture's Open clears the recorded
// calls, so later comparisons hold only what the operation did. The tests cover the normal
// sequences, failing entries, the case without a current message, and libraries that are absent or
// lack functions.
const std::string kDescribed = "-1\t\tDesde:luis@ejemplo.es, Asunto\n";

// A handheld message with one To recipient.
std::unique_ptr<CMessage> Outgoing(const char* address) {
  // The sender stays empty here; a test that expects the sender in the log sets it afterwards.
  std::unique_ptr<CMessage> m(NewMessage("Asunto", "", 0, "Hola."));
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "", address));
  m->m_nToCount = 1;
  return m;
}

TEST_F(VimCalls, OpenInitialisesAndOpensTheSessionAndTheInboxWithTheSettings) {
  // An unusual number, so that its return as the fourth argument of VIMOpenSession shows that the
  // queried version is passed on.
  m_script->version = 0x10203;
  ASSERT_EQ(m_adapter.OpenMailSystem(), 0);
  EXPECT_EQ(m_script->calls, (Calls{"VIMInitialize()", "VIMQueryCapability(106, 4, ptr)",
                                    R"(VIMOpenSession("/srv/correo", "ana", "secreto", 0x10203, 16))",
                                    "VIMOpenMessageContainer(21, null)"}));
  EXPECT_EQ(m_adapter.m_hVimSession, 21u);
  EXPECT_EQ(m_adapter.m_hVimContainer, 22u);
  m_script->calls.clear();
  EXPECT_EQ(m_adapter.OpenMailSystem(), 0) << "a loaded library is open";
  EXPECT_EQ(m_script->calls, Calls{});
  EXPECT_EQ(m_log.Entries(), "");

  // Built without the two constructor arguments that the fixture passes as null. It is closed here
  // because TearDown closes only m_adapter.
  CTestVim setup;
  setup.SetSettings(&m_settings);
  EXPECT_EQ(setup.OpenMailSystem(), 0) << "the setup dialog's logon test opens the same way";
  EXPECT_EQ(setup.CloseMailSystem(), 0);
}

TEST_F(VimCalls, FailedOpenStopsAtTheFailingCallAndAsksForAMissingPassword) {
  // The number of calls includes the failing one: a refused VIMOpenSession gives 3, after
  // VIMInitialize and VIMQueryCapability. An exact match also shows that a failed open makes no
  // closing calls of its own.
  struct Case {
    const char* entry;
    VIMSTATUS status;
    const char* user;
    const char* password;
    std::size_t calls;
    std::string log;
  } cases[] = {
      {"VIMInitialize", VIMSTS_FAILURE, "ana", "secreto", 1, MailSystemBlock(kLogonFailed)},
      {"VIMQueryCapability", VIMSTS_NOT_SUPPORTED, "ana", "secreto", 2, MailSystemBlock(kLogonFailed)},
      {"VIMOpenSession", VIMSTS_LOGIN_FAILED, "ana", "mal", 3, MailSystemBlock(kLogonFailed)},
      {"VIMOpenSession", VIMSTS_LOGIN_FAILED, "ana", "", 3,
       MailSystemBlock(kLogonFailed) + MailSystemLine(kUserMissing)},
      // Only the password counts as a missing credential.
      {"VIMOpenSession", VIMSTS_LOGIN_FAILED, "", "secreto", 3, MailSystemBlock(kLogonFailed)},
      {"VIMOpenMessageContainer", VIMSTS_INVALID_OBJECT, "ana", "secreto", 4, MailSystemBlock(kLogonFailed)},
  };
  for (const Case& c : cases) {
    RunLogFile log;
    m_script->calls.clear();
    // The assignment replaces the whole map, so the failure of the row before is gone.
    m_script->failures = {{c.entry, c.status}};
    m_settings.SetUserAccount(c.user);
    m_settings.SetPassword(c.password);
    CTestVim adapter(nullptr, nullptr);
    adapter.SetSettings(&m_settings);
    EXPECT_EQ(adapter.OpenMailSystem(), c.status) << c.entry << "/" << c.password;
    EXPECT_EQ(m_script->calls.size(), c.calls) << c.entry;
    EXPECT_EQ(log.Entries(), c.log) << c.entry << "/" << c.user << "/" << c.password;
    // The library stays loaded after a failed open, and counts as open.
    EXPECT_NE(adapter.m_hVimLib, nullptr);
    // The script still holds this row's failure, so the 0 comes from the loaded library being
    // taken as open, not from a second attempt.
    EXPECT_EQ(adapter.OpenMailSystem(), 0);
    adapter.CloseMailSystem();
  }
}

TEST_F(VimCalls, CloseEndsVimAndUnloadsTheLibrary) {
  Open();
  EXPECT_EQ(m_adapter.CloseMailSystem(), 0);
  EXPECT_EQ(m_script->calls,
            (Calls{"VIMCloseMessageContainer(22)", "VIMCloseSession(21)", "VIMTerminate()"}));
  EXPECT_EQ(m_adapter.m_hVimLib, nullptr);
  // Stale handles mean that only m_hVimLib tells whether the mail system is open, and TearDown
  // goes by it.
  EXPECT_EQ(m_adapter.m_hVimSession, 21u) << "the handles keep their values";
  EXPECT_EQ(m_adapter.m_hVimContainer, 22u);
  EXPECT_EQ(m_log.Entries(), "");

  // Only the status of VIMTerminate counts.
  for (const char* entry : {"VIMCloseMessageContainer", "VIMCloseSession", "VIMTerminate"}) {
    RunLogFile log;
    // Opened anew in each round, because the close unloads the library even when it reports a
    // failure.
    Open();
    m_script->failures = {{entry, VIMSTS_FAILURE}};
    const bool counts = std::string(entry) == "VIMTerminate";
    EXPECT_EQ(m_adapter.CloseMailSystem(), counts ? VIMSTS_FAILURE : 0) << entry;
    EXPECT_EQ(log.Entries(), counts ? MailSystemBlock(kLogoffFailed) : "") << entry;
    EXPECT_EQ(m_adapter.m_hVimLib, nullptr) << entry;
    m_script->failures.clear();
  }
}

TEST_F(VimCalls, OperationsPassTheirArguments) {
  Open();
  m_script->inboxRefs = {{5, 6}, {7, 8}};
  m_script->inboxUnread = {1, 0};
  auto sent = Outgoing("luis@ejemplo.es");
  // The rows depend on their order. FindNextMail makes 5:6 the current message, which ReadMail,
  // MarkMailRead and DeleteMail then name, and CloseMailSystem has to come last. Text lengths
  // leave out the terminator: "Asunto" is passed with 6 and "Hola." with 5. SendMail adds " at
  // Internet-Mail" to the plain address of the recipient.
  struct Case {
    const char* name;
    std::function<LONG()> call;
    Calls calls;
  } cases[] = {
      {"FindNextMail", [&] { return m_adapter.FindNextMail(); },
       {"VIMEnumerateMessages(22, pos 0:0, 1, 2, {76,8}{103,2}, count 10, 58, null, 0)"}},
      {"ReadMail", [&] { return m_adapter.ReadMail(); },
       {"VIMOpenMessage(22, ref 5:6, 0)", "VIMGetMessageHeader(23, 5, {34,2316}{91,256}{19,12}{71,2}{79,2})",
        "VIMGetMessageHeader(23, 1, {21,2})", "VIMEnumerateMessageItems(23, pos 0:0, 1, count 1, 58, null)",
        "VIMEnumerateMessageRecipients(23, 97, pos 0:0, 1, 1, {75,2316}, count 1)",
        "VIMEnumerateMessageRecipients(23, 10, pos 0:0, 1, 1, {75,2316}, count 1)",
        "VIMEnumerateMessageRecipients(23, 9, pos 0:0, 1, 1, {75,2316}, count 1)", "VIMCloseMessage(23)"}},
      {"MarkMailRead", [&] { return m_adapter.MarkMailRead(); }, {"VIMMarkMessageAsRead(22, ref 5:6)"}},
      {"DeleteMail", [&] { return m_adapter.DeleteMail(); }, {"VIMRemoveMessage(22, ref 5:6)"}},
      {"SendMail", [&] { return m_adapter.SendMail(sent.get()); },
       {R"(VIMCreateMessage(21, "VIM_MAIL"))", R"(VIMSetMessageHeader(23, 91, 6, "Asunto"))",
        R"(VIMSetMessageHeader(23, 15, 0, ""))", "VIMSetMessageHeader(23, 79, 2, word 0)",
        "VIMSetMessageHeader(23, 21, 2, word 0)", "VIMSetMessageHeader(23, 71, 2, word 1)",
        "VIMSetMessageHeader(23, 59, 2, word 1)", "VIMSetMessageHeader(23, 60, 2, word 1)",
        "VIMEnumerateAddressBooks(21, pos 0:0, 1, 1, {53,256}, count 10)",
        R"(VIMSetMessageRecipient(23, 97, {101, 55, "", "", 55, "luis@ejemplo.es at Internet-Mail"}))",
        R"(VIMSetMessageItem(23, 62, "VIM_UNWRAPPED_TEXT", null, 0, {5, "Hola.", 0, 0}))",
        "VIMSendMessage(23, null, 0)"}},
      {"MailControl", [&] { return m_adapter.MailControl(nullptr, 10); }, {}},
      {"CloseMailSystem", [&] { return m_adapter.CloseMailSystem(); },
       {"VIMCloseMessageContainer(22)", "VIMCloseSession(21)", "VIMTerminate()"}},
  };
  for (const Case& c : cases) {
    m_script->calls.clear();
    EXPECT_EQ(c.call(), 0) << c.name;
    EXPECT_EQ(m_script->calls, c.calls) << c.name;
  }
  // Looked at after the CloseMailSystem row, so the message that was read outlives the close.
  EXPECT_NE(m_adapter.m_pCurMessage, nullptr) << "ReadMail made a message";
  EXPECT_EQ(m_adapter.KeepsMailIds(), 0);
  EXPECT_EQ(m_log.Entries(), "");
}

TEST_F(VimCalls, FailuresAreReportedAndPassedUp) {
  Open();
  m_script->inboxRefs = {{5, 0}};
  m_adapter.m_pCurMessage.reset(NewMessage("Asunto", "luis@ejemplo.es", 0, ""));
  // The adapter keeps ownership; this plain pointer only serves to see later that the same message
  // is still there.
  CMessage* const current = m_adapter.m_pCurMessage.get();
  auto sent = Outgoing("luis@ejemplo.es");
  // Gives the outgoing message the sender that kDescribed expects, so the SendMail rows can share
  // that log line with the others.
  sent->m_strFromAddr = "luis@ejemplo.es";
  // ReadMail's row sets the current reference itself, since without one the adapter returns 0
  // before reaching the scripted failure; the mark and delete rows rely on it too. Marking,
  // deleting and sending add the description of the message to the log, while finding and reading
  // do not.
  struct Case {
    const char* entry;
    VIMSTATUS status;
    std::function<LONG()> call;
    std::string log;
    const char* lastCall;
  } cases[] = {
      {"VIMEnumerateMessages", VIMSTS_INVALID_OBJECT, [&] { return m_adapter.FindNextMail(); },
       MailSystemBlock(kNotFound), nullptr},
      {"VIMOpenMessage", VIMSTS_NO_SUCH_MESSAGE, [&] { SetCurrent(5); return m_adapter.ReadMail(); },
       MailSystemBlock(kNotRead), "VIMOpenMessage(22, ref 5:0, 0)"},
      {"VIMMarkMessageAsRead", VIMSTS_STORE_FAILED, [&] { return m_adapter.MarkMailRead(); },
       MailSystemBlock(kNotMarked) + kDescribed, nullptr},
      {"VIMRemoveMessage", VIMSTS_STORE_FAILED, [&] { return m_adapter.DeleteMail(); },
       MailSystemBlock(kNotDeleted) + kDescribed, nullptr},
      {"VIMCreateMessage", VIMSTS_OUT_OF_MEMORY, [&] { return m_adapter.SendMail(sent.get()); },
       MailSystemBlock(kNotSent) + kDescribed, R"(VIMCreateMessage(21, "VIM_MAIL"))"},
      {"VIMSendMessage", VIMSTS_UNKNOWN_RECIPIENT, [&] { return m_adapter.SendMail(sent.get()); },
       MailSystemBlock(kNotSent) + kDescribed, "VIMCloseMessage(23)"},
  };
  for (const Case& c : cases) {
    RunLogFile log;
    m_script->calls.clear();
    m_script->failures = {{c.entry, c.status}};
    EXPECT_EQ(c.call(), c.status) << c.entry;
    EXPECT_EQ(log.Entries(), c.log) << c.entry;
    EXPECT_EQ(m_adapter.m_pCurMessage.get(), current) << c.entry << ": no message is made";
    // What comes last shows the cleanup. If VIMCreateMessage or VIMOpenMessage fails there is no
    // message handle to close, but after a failed VIMSendMessage the created message 23 is still
    // closed.
    if (c.lastCall) {
      EXPECT_EQ(m_script->calls.back(), c.lastCall) << c.entry;
    }
  }
}

TEST_F(VimCalls, NoCurrentMessageNeedsNoCall) {
  Open();
  // A reference with both halves zero stands for no current message, and the three operations then
  // succeed without doing anything.
  SetCurrent(0);
  EXPECT_EQ(m_adapter.ReadMail(), 0);
  EXPECT_EQ(m_adapter.MarkMailRead(), 0);
  EXPECT_EQ(m_adapter.DeleteMail(), 0);
  EXPECT_EQ(m_script->calls, Calls{});
  EXPECT_EQ(m_adapter.m_pCurMessage, nullptr);
}

TEST_F(VimCalls, MissingLibraryOrFunctionGivesLibraryMissingWithTheReport) {
  // No library on the module path at all.
  m_env.Set(os_modules::kSearchPathVariable, (BuildLibFolder() / "no-such-folder").string());
  // With no password, a missing library gives the same extra log line as a refused logon.
  m_settings.SetPassword("");
  {
    RunLogFile log;
    CTestVim adapter(nullptr, nullptr);
    adapter.SetSettings(&m_settings);
    EXPECT_EQ(adapter.OpenMailSystem(), MAIL_LIBRARY_MISSING);
    EXPECT_EQ(log.Entries(), MailSystemBlock(kLogonFailed) + MailSystemLine(kUserMissing));
    EXPECT_EQ(adapter.m_hVimLib, nullptr);
  }
  // Put back so that the next open logs the logon failure alone.
  m_settings.SetPassword("secreto");

  // This library loads but lacks a function the open needs, and the status is the same as for no
  // library at all.
  UseLibrary(kVimBare);
  {
    RunLogFile log;
    CTestVim adapter(nullptr, nullptr);
    adapter.SetSettings(&m_settings);
    EXPECT_EQ(adapter.OpenMailSystem(), MAIL_LIBRARY_MISSING);
    EXPECT_EQ(log.Entries(), MailSystemBlock(kLogonFailed));
    adapter.CloseMailSystem();
  }

  // Open, and nothing else.
  UseLibrary(kVimOpenOnly);
  Open();
  m_adapter.m_pCurMessage.reset(NewMessage("Asunto", "luis@ejemplo.es", 0, ""));
  CMessage* const current = m_adapter.m_pCurMessage.get();
  SetCurrent(5);
  // The reference 5 must stay set until DeleteMail has run, because without a current message
  // these operations return 0 instead of MAIL_LIBRARY_MISSING. FindNextMail therefore clears it
  // only afterwards, and the close comes last.
  struct Case {
    const char* name;
    std::function<LONG()> call;
    std::string log;
  } cases[] = {
      {"SendMail", [&] { return m_adapter.SendMail(current); }, MailSystemBlock(kNotSent) + kDescribed},
      {"ReadMail", [&] { return m_adapter.ReadMail(); }, MailSystemBlock(kNotRead)},
      {"MarkMailRead", [&] { return m_adapter.MarkMailRead(); }, MailSystemBlock(kNotMarked) + kDescribed},
      {"DeleteMail", [&] { return m_adapter.DeleteMail(); }, MailSystemBlock(kNotDeleted) + kDescribed},
      {"FindNextMail", [&] { SetCurrent(0); return m_adapter.FindNextMail(); }, MailSystemBlock(kNotFound)},
      {"CloseMailSystem", [&] { return m_adapter.CloseMailSystem(); }, MailSystemBlock(kLogoffFailed)},
  };
  for (const Case& c : cases) {
    RunLogFile log;
    EXPECT_EQ(c.call(), MAIL_LIBRARY_MISSING) << c.name;
    EXPECT_EQ(log.Entries(), c.log) << c.name;
  }
  EXPECT_EQ(m_script->calls, Calls{}) << "nothing is called without its function";
  // The library is unloaded although the close reported a failure, so TearDown does not close a
  // second time.
  EXPECT_EQ(m_adapter.m_hVimLib, nullptr);
  EXPECT_EQ(m_adapter.m_pCurMessage.get(), current);
}

}  // namespace

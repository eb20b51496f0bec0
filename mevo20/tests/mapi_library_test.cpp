// Without the Simple MAPI library, or without one of its entry points, each
// operation fails with MAIL_LIBRARY_MISSING and its usual report. The
// library is never looked for in the current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "mapi_fixture.h"
#include "os/internal/module_names.h"
#include "store_fixtures.h"
#include "test_support/current_dir.h"

namespace {

using MapiLibrary = MapiAdapterTest;

// One row of the table that both tests below run through. The adapter is passed to call, so the
// same rows serve whatever library the test has set up; log is the whole text expected from that
// one call, and name only labels a failure.
struct Operation {
  const char* name;
  std::function<LONG(CTestMapi32&)> call;
  std::string log;
};

// Every operation after the logon, with the report it makes.
std::vector<Operation> OperationsAfterLogon(CMessage* pMessage) {
  // Sending, marking and deleting also report the sender and subject of the message; finding,
  // reading, freeing and closing do not. The text is fixed here, so the messages the tests create
  // must keep this sender and subject.
  const std::string described = "-1\t\tDesde:luis@ejemplo.es, Asunto\n";
  // CloseMailSystem stays last because it unloads the library that the rows before it are to be
  // tried against. The SendMail row captures only the pointer, so the message must outlive the
  // list.
  return {
      {"SendMail", [=](CTestMapi32& a) { return a.SendMail(pMessage); }, MailSystemBlock(kNotSent) + described},
      {"FindNextMail", [](CTestMapi32& a) { return a.FindNextMail(); }, MailSystemBlock(kNotFound)},
      {"ReadMail", [](CTestMapi32& a) { return a.ReadMail(); }, MailSystemBlock(kNotRead)},
      {"MarkMailRead", [](CTestMapi32& a) { return a.MarkMailRead(); }, MailSystemBlock(kNotMarked) + described},
      {"DeleteMail", [](CTestMapi32& a) { return a.DeleteMail(); }, MailSystemBlock(kNotDeleted) + described},
      {"FreeMail", [](CTestMapi32& a) { return a.FreeMail(); }, MailSystemBlock(kNotFreed)},
      {"CloseMailSystem", [](CTestMapi32& a) { return a.CloseMailSystem(); }, MailSystemBlock(kLogoffFailed)},
  };
}

TEST_F(MapiLibrary, MissingLibraryFailsEveryOperation) {
  UseLibrary("no-such-folder");
  struct Case {
    const char* password;
    std::string log;
  } cases[] = {
      {"secreto", MailSystemBlock(kLogonFailed)},
      {"", MailSystemBlock(kLogonFailed) + MailSystemLine(kUserMissing)},
  };
  // Each pass has its own log, so its block is compared alone. An empty password adds a second
  // line to the block; the returned code stays the same.
  for (const Case& c : cases) {
    RunLogFile log;
    m_settings.SetPassword(c.password);
    EXPECT_EQ(m_adapter.OpenMailSystem(), MAIL_LIBRARY_MISSING) << c.password;
    EXPECT_EQ(log.Entries(), c.log) << c.password;
    EXPECT_EQ(m_adapter.m_hMapiLib, nullptr);
  }

  // The reports for marking and deleting describe the current message, so one must be in place
  // before the loop. The adapter owns it from here, and the list borrows it.
  m_adapter.m_pCurMessage.reset(NewMessage("Asunto", "luis@ejemplo.es", 0, ""));
  for (const Operation& op : OperationsAfterLogon(m_adapter.m_pCurMessage.get())) {
    RunLogFile log;
    EXPECT_EQ(op.call(m_adapter), MAIL_LIBRARY_MISSING) << op.name;
    EXPECT_EQ(log.Entries(), op.log) << op.name;
  }
}

TEST_F(MapiLibrary, LibraryWithoutAnEntryPointFailsThatOperation) {
  UseLibrary(kLogonOnlyLibrary);
  ASSERT_EQ(m_adapter.OpenMailSystem(), 0) << "MAPILogon is there";
  m_adapter.m_pCurMessage.reset(NewMessage("Asunto", "luis@ejemplo.es", 0, ""));
  CMessage* const current = m_adapter.m_pCurMessage.get();
  // SendMail gets a message with one To recipient, and m_nToCount is set by hand to agree with the
  // list.
  current->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Luis", "luis@ejemplo.es"));
  current->m_nToCount = 1;
  for (const Operation& op : OperationsAfterLogon(current)) {
    RunLogFile log;
    EXPECT_EQ(op.call(m_adapter), MAIL_LIBRARY_MISSING) << op.name;
    EXPECT_EQ(log.Entries(), op.log) << op.name;
  }
  EXPECT_EQ(m_adapter.m_hMapiLib, nullptr) << "closing unloads the library all the same";

  // The last row of the loop closed the adapter, so the name is resolved with no library loaded.
  // The failure must not leave the recipient marked as resolved.
  std::unique_ptr<CString> name, address;
  EXPECT_EQ(m_adapter.ResolveName("Luis", name, address), MAIL_LIBRARY_MISSING);
  EXPECT_FALSE(m_adapter.m_bRecipResolved);

  UseLibrary(kWithoutFindNextLibrary);
  m_env.Set("KD_MAPI_PROFILES", m_dir.Path("profiles.ini"));
  // The section has to carry the name "Ana", the profile the fixture puts in the settings, for the
  // logon below to succeed.
  m_dir.Write("profiles.ini", "[Profile:Ana]\nMaildir=Maildir\n");
  ASSERT_EQ(m_adapter.OpenMailSystem(), 0);
  // Opened after the logon, so that it holds the report of FindNextMail alone.
  RunLogFile log;
  EXPECT_EQ(m_adapter.FindNextMail(), MAIL_LIBRARY_MISSING);
  EXPECT_EQ(log.Entries(), MailSystemBlock(kNotFound));
  EXPECT_EQ(m_adapter.CloseMailSystem(), 0);
}

TEST_F(MapiLibrary, CurrentDirectoryIsNeverSearched) {
  // A loadable library is put in what becomes the current directory, so a search that looked there
  // would succeed and the test would notice.
  std::filesystem::copy_file(BuildLibFolder() / kScriptedLibrary / "libmapi32.so", m_dir.Path("libmapi32.so"));
  const CurrentDirGuard cwd;
  std::filesystem::current_path(m_dir.Root());

  // An empty path, two spellings of the current directory, and a list whose second entry is
  // relative.
  for (const char* searchPath : {"", ".", "./", "lib:."}) {
    RunLogFile log;
    m_env.Set(os_modules::kSearchPathVariable, searchPath);
    EXPECT_EQ(m_adapter.OpenMailSystem(), MAIL_LIBRARY_MISSING) << '"' << searchPath << '"';
    EXPECT_EQ(log.Entries(), MailSystemBlock(kLogonFailed)) << '"' << searchPath << '"';
  }
  // The counterpart: the copy itself loads, so the failures above come from the relative entries
  // and not from a bad file.
  m_env.Set(os_modules::kSearchPathVariable, m_dir.Root().string());
  EXPECT_EQ(m_adapter.OpenMailSystem(), 0) << "the same file, named by its absolute folder";
  EXPECT_EQ(m_adapter.CloseMailSystem(), 0);
}

}  // namespace

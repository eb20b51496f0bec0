// The conduit's entry points over one library-wide state.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/sync_properties.h"
#include "entry/conduit_library.h"
#include "fake_host_app.h"
#include "kvlog20.h"
#include "mailsys/mail_systems.h"
#include "os/win32/controls.h"
#include "os/win32/modules.h"
#include "os/internal/paths.h"
#include "os/internal/scripted_presenter.h"
#include "test_support/temp_dir.h"

namespace {

// OpenConduit takes a plain function pointer, which can carry no state, so the texts it receives
// are gathered at file scope. SetUp empties the list, and a test that opens the conduit repeatedly
// must empty it between calls to tell them apart.
std::vector<std::string> g_progress;
void RecordProgress(const char* text) { g_progress.emplace_back(text); }

// A null module handle names the running executable; dropping the file name leaves its folder, the
// expected help folder when the host's own help path has none.
std::string ProgramFolder() {
  char path[4096];
  GetModuleFileNameA(nullptr, path, sizeof path);
  return std::filesystem::path(path).parent_path().string();
}

// A user folder "U" with its conduit folder "U/mail/", a sync log, and a
// library state attached as this test program.
class Conduit : public ::testing::Test {
 protected:
  // Leaves two things undone on purpose: sync.ini is not written, and GetConduitVersion is not
  // called, so a test that wants OpenConduit to get past its first check must call it. The strcpy
  // needs the scratch path and its terminator to fit in the fixed conduitDirectory array.
  void SetUp() override {
    std::filesystem::create_directories(m_dir.Root() / "U" / "mail");
    KvSetLogFile(m_dir.Path("log.txt").c_str());
    g_progress.clear();
    library.Attach(GetModuleHandleA(nullptr));
    library.SetHostApp(&app);
    std::strcpy(properties.conduitDirectory, (m_dir.Path("U") + "/mail/").c_str());
  }
  // The log path is process-wide, so it is reset here, before the fixture's members, the scratch
  // folder among them, are destroyed.
  void TearDown() override { KvSetLogFile(nullptr); }

  void WriteSyncIni(const std::string& text) const { m_dir.Write("U/sync.ini", text); }
  bool SyncIniExists() const { return std::filesystem::exists(m_dir.Root() / "U" / "sync.ini"); }

  TestDir m_dir;
  CConduitLibrary library;
  CFakeHostApp app;
  CSyncProperties properties{};
};

TEST_F(Conduit, RunsOnlyAfterTheVersionWasAskedAndWithACallback) {
  // With "exchange" even an accepted call returns -1, since that system has no adapter. The return
  // value therefore cannot tell a refused call from an accepted one; the loaded Activate value
  // does.
  WriteSyncIni("[Mail]\nActivate=1\nInterface=exchange\n");
  EXPECT_EQ(library.OpenConduit(RecordProgress, &properties), -1);
  EXPECT_EQ(g_progress.size(), 0u) << "nothing is touched before GetConduitVersion";
  EXPECT_EQ(library.Settings().GetActivate(), 0);

  EXPECT_EQ(library.GetConduitVersion(), 0x101);
  EXPECT_EQ(library.OpenConduit(nullptr, &properties), -1);
  EXPECT_EQ(library.OpenConduit(RecordProgress, nullptr), -1);
  EXPECT_EQ(g_progress.size(), 0u);
  EXPECT_EQ(library.OpenConduit(RecordProgress, &properties), -1);
  EXPECT_EQ(library.Settings().GetActivate(), 1) << "this time the settings were loaded";
}

TEST_F(Conduit, InactiveOrMissingSettingsEndTheCallWithZero) {
  library.GetConduitVersion();
  // No sync.ini exists yet: the call itself creates one, and still writes its header line to the
  // log.
  EXPECT_EQ(library.OpenConduit(RecordProgress, &properties), 0);
  EXPECT_TRUE(SyncIniExists());
  EXPECT_NE(m_dir.Read("log.txt").find("-1\t--Correo\n"), std::string::npos);

  // "mapi" is the interface that asks to stay loaded, so an empty progress list shows that
  // Activate is tested before the mail system gets its turn.
  WriteSyncIni("[Mail]\nActivate=0\nInterface=mapi\n");
  EXPECT_EQ(library.OpenConduit(RecordProgress, &properties), 0);
  EXPECT_EQ(g_progress.size(), 0u) << "an inactive conduit does not ask to stay loaded";
}

// "mapi32", "vim" and "vim32" run their adapters: see the end-to-end tests
// of those mail systems; "mapi" runs through the 16-bit thunk
// (entry_mapi16_test).
TEST_F(Conduit, InterfacesWithoutAnAdapterRunNothingAndSayWhy) {
  library.GetConduitVersion();
  for (const char* value : {"exchange", "mapi16", ""}) {
    WriteSyncIni(std::string("[Mail]\nActivate=1\nInterface=") + value + "\n");
    // Emptied for each value, because the whole file is compared below and entries from the
    // previous round would break the match.
    m_dir.Write("log.txt", "");
    g_progress.clear();
    EXPECT_EQ(library.OpenConduit(RecordProgress, &properties), -1) << value;
    EXPECT_EQ(g_progress, std::vector<std::string>{}) << value << ": only \"mapi\" asks to stay loaded";
    // The accented letters are expected as single bytes (E1, F3), not as UTF-8 pairs, so this
    // literal must keep its escapes.
    EXPECT_EQ(m_dir.Read("log.txt"),
              "-1\t--Correo\n-1\t\tEl conducto de Mail no est\xE1 configurado correctamente.  Utilice la "
              "opci\xF3n Personalizar del Administrador de Kelvane para configurar el conducto de Mail.\n")
        << value;
  }
}

// Only case is forgiven: the whole text must match, so "mapi16" is not taken for "mapi", and a
// leading blank gives None.
TEST(MailSystemChoice, ComparesTheInterfaceWithoutRegardToCase) {
  struct Case {
    const char* value;
    eMailSystem system;
  } cases[] = {{"mapi", eMailSystem::Mapi16},   {"MAPI", eMailSystem::Mapi16}, {"Mapi32", eMailSystem::Mapi32},
               {"vim", eMailSystem::Vim},       {"VIM32", eMailSystem::Vim},   {"mapi16", eMailSystem::None},
               {" mapi", eMailSystem::None},    {"", eMailSystem::None}};
  for (const Case& c : cases) EXPECT_EQ(ChooseMailSystem(c.value), c.system) << '"' << c.value << '"';
}

// The length counts the terminator: 7 just holds the six letters of "Correo", 3 leaves room for
// "Co", and 1 for the terminator alone. Zero or a negative length fails without writing, which the
// "untouched" filling makes visible.
TEST_F(Conduit, NameIsCopiedWithinTheBuffer) {
  struct Case {
    std::int16_t maxLength;
    LONG result;
    const char* buffer;
  } cases[] = {{32, 0, "Correo"}, {7, 0, "Correo"}, {3, 0, "Co"}, {1, 0, ""}, {0, -1, "untouched"}, {-4, -1, "untouched"}};
  for (const Case& c : cases) {
    char buffer[32] = "untouched";
    EXPECT_EQ(library.GetConduitName(buffer, c.maxLength), c.result) << c.maxLength;
    EXPECT_STREQ(buffer, c.buffer) << c.maxLength;
  }
  EXPECT_EQ(library.GetConduitName(nullptr, 10), -1);
}

// The conduit's help file takes the place of the file name after the host path's last separator,
// slash or backslash, so "C:\" simply gains the name. The swap lasts only while the dialog is
// open.
TEST_F(Conduit, ConfigureShowsTheConduitsHelpFileAndRestoresTheHosts) {
  const std::string own = ProgramFolder() + os_paths::kHostSeparator + "mevo20.hlp";
  struct Case {
    const char* host;
    std::string during;
  } cases[] = {
      {"C:\\Kelvane\\kelvane.hlp", "C:\\Kelvane\\mevo20.hlp"},
      {"/opt/kelvane/help/kelvane.hlp", "/opt/kelvane/help/mevo20.hlp"},
      {"C:\\", "C:\\mevo20.hlp"},
      {"", own},             // no help file: the conduit's own folder
      {"kelvane.hlp", own},  // no folder: likewise
  };
  CConduitConfig config{};
  std::strcpy(config.userDirectory, m_dir.Path("U").c_str());
  for (const Case& c : cases) {
    app.m_strHelp = c.host;
    app.m_help.clear();
    os_ui::CScriptedPresenter presenter;
    std::string caption;
    // The handler plays the user while ConfigureConduit is inside the dialog. Help has to be
    // clicked before Cancel, as the swapped path can be seen only until the dialog closes.
    presenter.OnDialog([&](os_ui::CDialogDriver& d) {
      caption = d.Caption();
      d.Click(IDHELP);
      d.Cancel();
    });
    EXPECT_EQ(library.ConfigureConduit(&config), 0) << c.host;
    EXPECT_EQ(caption, "Cambiar la actuación de Kelvane") << c.host;
    // The fake host stores the help path it holds at the moment of the request, so this compares
    // the path during the dialog, and also proves that one click made exactly one request.
    EXPECT_EQ(app.m_help, (std::vector<CHelpRequest>{{c.during, 0x21771, HELP_CONTEXT}}))
        << "the help button shows the conduit's help";
    EXPECT_EQ(app.m_strHelp, c.host) << "the host's path is given back";
  }

  {
    // The block ends this presenter, and its throwing handler, before the next one is made.
    os_ui::CScriptedPresenter presenter;
    presenter.OnDialog([&](os_ui::CDialogDriver&) { throw 1; });
    app.m_strHelp = "C:\\K\\k.hlp";
    // The exception must reach the caller, so the path has to be restored during unwinding and not
    // just after a normal return.
    EXPECT_THROW(library.ConfigureConduit(&config), int);
    EXPECT_EQ(app.m_strHelp, "C:\\K\\k.hlp") << "also when the dialog ends badly";
  }

  os_ui::CScriptedPresenter presenter;
  EXPECT_EQ(library.ConfigureConduit(nullptr), 0);
  EXPECT_TRUE(presenter.DialogsShown().empty()) << "no record, no dialog";
  // With no application object there is no help path to swap or restore, yet the dialog must still
  // open. The count below is 1 because the call with a null record added nothing.
  library.SetHostApp(nullptr);
  EXPECT_EQ(library.ConfigureConduit(&config), 0) << "a host without an application object";
  EXPECT_EQ(presenter.DialogsShown().size(), 1u);
}

// The count runs 1 (from SetUp), 2, 1, 0. The module handle lasts until the count reaches zero,
// and a surplus Detach leaves the count at zero instead of taking it negative.
TEST_F(Conduit, AttachesAreCounted) {
  EXPECT_EQ(library.GetAttachCount(), 1);
  library.Attach(nullptr);
  EXPECT_EQ(library.GetModule(), GetModuleHandleA(nullptr)) << "the first attach keeps the module";
  library.Detach();
  EXPECT_NE(library.GetModule(), nullptr);
  library.Detach();
  EXPECT_EQ(library.GetAttachCount(), 0);
  EXPECT_EQ(library.GetModule(), nullptr);
  library.Detach();
  EXPECT_EQ(library.GetAttachCount(), 0);
}

TEST(HostApplication, MailInfIsBesideTheProgramNamedInItsProfile) {
  CFakeHostApp app;
  app.m_profile["Core/KelvanePath"] = "C:\\Kelvane\\kelvane.exe";
  // Both sides pass through ToHost, so the comparison does not depend on which separator the
  // platform uses.
  EXPECT_EQ(os_paths::ToHost(HostMailInfPath(app)), os_paths::ToHost("C:\\Kelvane\\mail.inf"));
}

// The two arrays are filled to the last byte, so a reader that looked for a terminator would run
// past them; the copy must stop at 256 and 512 characters. The 40-character database name is cut
// to 31, leaving one byte of the request's 32-byte name for the terminator.
TEST(SyncProperties, TextsAreReadWithinTheirFields) {
  CSyncProperties block{};
  std::memset(block.conduitDirectory, 'd', sizeof block.conduitDirectory);  // no terminator
  std::memset(block.storeFileName, 's', sizeof block.storeFileName);
  const std::string longName(40, 'n');
  block.databaseName = longName.c_str();
  block.creator = 0x6D61696C;
  block.card = 2;
  block.databaseType = 0x44415441;
  block.syncType = 3;
  block.preferenceSelector = 1;

  const CSyncPropertiesCopy copy(block);
  EXPECT_EQ(copy.GetConduitDirectory(), CString(std::string(256, 'd').c_str()));
  EXPECT_EQ(copy.GetStoreFileName(), CString(std::string(512, 's').c_str()));
  EXPECT_EQ(copy.GetDatabaseName(), CString(std::string(31, 'n').c_str()));
  EXPECT_EQ(copy.GetSyncType(), 3);
  EXPECT_EQ(copy.GetPreferenceSelector(), 1);

  const CmCreateRequest request = copy.MakeCreateRequest();
  // Building the string from the field's full size compares all 32 bytes, the terminator included,
  // where a C string comparison would stop at the first zero.
  EXPECT_EQ(std::string(request.name, sizeof request.name), std::string(31, 'n') + '\0');
  // Unary plus hands EXPECT_EQ a temporary value, so its reference parameters never bind to the
  // request's fields themselves.
  EXPECT_EQ(+request.creator, 0x6D61696Cu);
  EXPECT_EQ(+request.card, 2);
  EXPECT_EQ(+request.type, 0x44415441u);
  EXPECT_EQ(+request.flags, 0u);

  block.databaseName = "MailDB";
  const CmCreateRequest shortName = CSyncPropertiesCopy(block).MakeCreateRequest();
  // 6 letters and 26 zeros make up the 32 bytes: the rest of a short name must be zeroed, not left
  // with stray memory.
  EXPECT_EQ(std::string(shortName.name, sizeof shortName.name), "MailDB" + std::string(26, '\0'));
  block.databaseName = nullptr;
  EXPECT_EQ(CSyncPropertiesCopy(block).GetDatabaseName(), "");
}

}  // namespace

// The setup dialog as a window: syncmgr on a virtual X display (Xvfb),
// driven as a person would with the keyboard (xdotool), then a sync with
// what it saved. One picture of each window is kept in build/screenshots.
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "dialog_world.h"

namespace {

// One X server for the whole suite.
class WindowDialog : public DialogWorld {
 protected:
  static void SetUpTestSuite() {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    s_server = std::make_unique<CBackground>(CBackground::Options{
        {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"}, {}, "", "", pipeFds[1]});
    close(pipeFds[1]);
    const auto number = ReadLine(pipeFds[0], kPatience);
    close(pipeFds[0]);
    ASSERT_TRUE(number) << "Xvfb did not start";
    s_display = ":" + *number;
  }
  static void TearDownTestSuite() { s_server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(s_server && !s_display.empty());
    DialogWorld::SetUp();
  }

  // syncmgr configure on the display, in the folder that holds the post
  // office (the directory dialog starts there); true once its window is up.
  bool OpenSetup() {
    std::vector<std::string> environment = Environment();
    environment.push_back("DISPLAY=" + s_display);
    environment.push_back("GDK_BACKEND=x11");
    m_configure = std::make_unique<CBackground>(
        CBackground::Options{ConfigureArguments(), environment, OutputPath(), PostOfficeParent(), -1});
    m_setup = WaitForWindow(kSetupTitle);
    return !m_setup.empty();
  }
  // Switches the conduit on and goes past the system and the profile (the
  // default one, "Ana") to type the user name and the password.
  void SwitchOnAndLogOnAs(const std::string& user) const {
    Keys(m_setup, "space Tab Tab Tab");
    Type(m_setup, user);
    Keys(m_setup, "Tab");
    Type(m_setup, kPassword);
  }

  static Outcome Xdotool(const std::string& arguments) {
    return Shell("DISPLAY=" + Quote(s_display) + " xdotool " + arguments);
  }
  // The shown window whose title matches; empty when there is none.
  static std::string FindWindow(const std::string& title) {
    const Outcome found = Xdotool("search --onlyvisible --name " + Quote(title));
    return found.status == 0 ? found.output.substr(0, found.output.find('\n')) : "";
  }
  // The window, once it is there; empty when it did not come.
  static std::string WaitForWindow(const std::string& title) {
    std::string id;
    Eventually([&] { return !(id = FindWindow(title)).empty(); }, kPatience);
    return id;
  }
  static bool WaitForWindowGone(const std::string& title) {
    return Eventually([&] { return FindWindow(title).empty(); }, kPatience);
  }
  // Gives the window the keyboard (no window manager does) and types.
  static void Keys(const std::string& window, const std::string& keys) {
    ASSERT_EQ(Xdotool("windowfocus --sync " + window).status, 0);
    ASSERT_EQ(Xdotool("key --delay 40 " + keys).status, 0) << keys;
  }
  static void Type(const std::string& window, const std::string& text) {
    ASSERT_EQ(Xdotool("windowfocus --sync " + window).status, 0);
    ASSERT_EQ(Xdotool("type --delay 20 " + Quote(text)).status, 0);
  }
  static void Screenshot(const std::string& window, const std::string& name) {
    // The window has drawn itself once the server has answered a round trip
    // after it was mapped; a picture then shows it whole.
    Xdotool("getwindowgeometry " + window);
    const Outcome shot =
        Shell(Quote(BuildPath("bin/screenshot")) + " " + Quote(s_display) + " " + Quote((ScreenshotFolder() / name).string()));
    EXPECT_EQ(shot.status, 0) << shot.output;
  }

  static std::unique_ptr<CBackground> s_server;
  static std::string s_display;
  static constexpr const char* kSetupTitle = "^Cambiar la actuaci";
  std::unique_ptr<CBackground> m_configure;
  std::string m_setup;
};

std::unique_ptr<CBackground> WindowDialog::s_server;
std::string WindowDialog::s_display;

const char* const kDirectoryTitle = "^Elegir directorio$";
const char* const kQuestionTitle = "^Mail Conduit$";

TEST_F(WindowDialog, BrowsesForThePostOfficeAndSavesWhatWasTyped) {
  ASSERT_TRUE(OpenSetup()) << Output();
  const std::string& setup = m_setup;
  Screenshot(setup, "setup-dialog-window.png");

  // Switch the conduit on, choose the VIM system (the second), and browse.
  Keys(setup, "space Tab Down alt+e");
  const std::string directory = WaitForWindow(kDirectoryTitle);
  ASSERT_FALSE(directory.empty()) << Output();
  Screenshot(directory, "directory-dialog-window.png");
  // The last line is the post office's only subfolder: open it, then confirm
  // by opening it again.
  Keys(directory, "End Return");
  Keys(directory, "Return");
  ASSERT_TRUE(WaitForWindowGone(kDirectoryTitle));

  Keys(setup, "Tab");
  Type(setup, "ana@ejemplo.es");
  Keys(setup, "Tab");
  Type(setup, kPassword);
  Keys(setup, "Return");
  // Whether the VIM library takes the logon depends on the VIM system; when
  // it does not, the dialog asks, and Yes saves anyway.
  ASSERT_TRUE(Eventually([&] { return !m_configure->Running() || !FindWindow(kQuestionTitle).empty(); }, kPatience));
  if (m_configure->Running()) {
    const std::string question = WaitForWindow(kQuestionTitle);
    Screenshot(question, "logon-question-window.png");
    Keys(question, "Return");
  }
  ASSERT_EQ(m_configure->Exit(kPatience), 0) << Output();

  const std::string output = Output();
  EXPECT_TRUE(Contains(output, "  Activate=1\n")) << output;
  EXPECT_TRUE(Contains(output, "  System=Oficina postal VIM\n  Interface=vim32\n  Profile=\n")) << output;
  EXPECT_TRUE(Contains(output, "  UserAccount=ana@ejemplo.es\n")) << output;
  EXPECT_TRUE(Contains(output, "  PostOffice=" + PostOfficeParent() + "/Oficina\n")) << "case kept\n" << output;
  EXPECT_TRUE(Contains(output, "  Password=********\n")) << output;
  EXPECT_FALSE(Contains(output, kPassword));
  EXPECT_FALSE(Contains(m_dir.Read("U/sync.ini"), kPassword)) << "stored scrambled";
}

TEST_F(WindowDialog, WhatTheWindowSavedIsWhatTheNextSyncUses) {
  ASSERT_TRUE(OpenSetup()) << Output();
  // Enter presses Aceptar; the logon test with Ana's password lets the
  // values through without a question.
  SwitchOnAndLogOnAs("ana@ejemplo.es");
  Keys(m_setup, "Return");
  ASSERT_EQ(m_configure->Exit(kPatience), 0) << Output();
  EXPECT_TRUE(WaitForWindowGone(kSetupTitle));
  const std::string output = Output();
  EXPECT_TRUE(Contains(output, "Tipo de sincronización: 0, preferencias: 1\n")) << output;
  EXPECT_TRUE(Contains(output, "  System=Correo de Internet\n  Interface=mapi32\n  Profile=Ana\n")) << output;

  const std::string records = SyncAndList();
  EXPECT_TRUE(HoldsText(records, "Factura de febrero")) << "the desktop inbox reached the handheld\n" << records;
}

TEST_F(WindowDialog, EscapeCancelsAndSavesNothing) {
  ASSERT_TRUE(OpenSetup()) << Output();
  SwitchOnAndLogOnAs("nadie");
  Keys(m_setup, "Escape");
  ASSERT_EQ(m_configure->Exit(kPatience), 0) << Output();
  EXPECT_TRUE(Contains(Output(), "sync.ini: no existe\n")) << Output();
}

}  // namespace

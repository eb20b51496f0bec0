// The setup dialog as a terminal form: syncmgr without a display, in a
// terminal of tmux (a private server), driven with the keys a person
// presses, then a sync with what it saved. The screens of the two dialogs
// are kept as text in build/screenshots.
#include <fstream>

#include "dialog_world.h"

namespace {

class TerminalDialog : public DialogWorld {
 protected:
  void TearDown() override {
    if (m_bServer) Tmux("kill-server");
  }

  Outcome Tmux(const std::string& arguments) const {
    return Shell("tmux -S " + Quote(m_dir.Path("tmux.sock")) + " -f /dev/null " + arguments);
  }

  // syncmgr configure in a 100 × 32 terminal, in the folder that holds the
  // post office; its own output goes to a file, the form to the terminal.
  void StartConfigure() {
    std::string command = "cd " + Quote(PostOfficeParent()) + " && env -u DISPLAY -u WAYLAND_DISPLAY";
    for (const std::string& change : Environment())
      command += change[0] == '-' ? " -u " + Quote(change.substr(1)) : " " + Quote(change);
    for (const std::string& arg : ConfigureArguments()) command += " " + Quote(arg);
    command += " >" + Quote(OutputPath()) + " 2>&1; echo $? >" + Quote(m_dir.Path("status"));
    const Outcome started =
        Tmux("new-session -d -s form -x 100 -y 32 " + Quote(command) + " \\; set-option -t form remain-on-exit on");
    ASSERT_EQ(started.status, 0) << started.output;
    m_bServer = true;
  }

  void Keys(const std::string& keys) const { ASSERT_EQ(Tmux("send-keys -t form " + keys).status, 0) << keys; }
  void Type(const std::string& text) const { ASSERT_EQ(Tmux("send-keys -t form -l " + Quote(text)).status, 0); }
  std::string Screen() const { return Tmux("capture-pane -p -t form").output; }
  // Everything the terminal showed and keeps, the scroll-back included.
  std::string History() const { return Tmux("capture-pane -p -S - -E - -t form").output; }
  bool WaitForScreen(const std::string& text) const {
    return Eventually([&] { return Contains(Screen(), text); }, kPatience);
  }
  // syncmgr has ended once the shell of the pane wrote its exit status.
  bool Ended() const { return m_dir.Read("status").size() > 1; }
  // The exit status of syncmgr once it ended in time; -1 otherwise.
  int WaitForExit() const {
    if (!Eventually([&] { return Ended(); }, kPatience)) return -1;
    return std::stoi(m_dir.Read("status"));
  }
  void KeepScreen(const std::string& name) const {
    std::ofstream(ScreenshotFolder() / name) << Screen();
  }

  bool m_bServer = false;
};

TEST_F(TerminalDialog, BrowsesForThePostOfficeAndNeverShowsThePassword) {
  StartConfigure();
  ASSERT_TRUE(WaitForScreen("Activar Tavix Mail")) << Screen() << Output();
  EXPECT_TRUE(Contains(Screen(), "Cambiar la actuación de Kelvane")) << Screen();
  KeepScreen("setup-dialog-terminal.txt");

  // Space switches the conduit on, an arrow chooses the VIM system, whose
  // profile does not apply.
  Keys("Space Tab Down");
  ASSERT_TRUE(WaitForScreen("No corresponde")) << Screen();
  EXPECT_TRUE(Contains(Screen(), "[X] Activar Tavix Mail")) << Screen();

  Keys("M-e");
  ASSERT_TRUE(WaitForScreen("Elegir directorio")) << Screen();
  EXPECT_TRUE(Contains(Screen(), "Oficina")) << Screen();
  KeepScreen("directory-dialog-terminal.txt");
  // The form takes the keys in order: open the last line (the only
  // subfolder), then open it again, which confirms.
  Keys("End Enter");
  Keys("Enter");
  ASSERT_TRUE(Eventually([&] { return !Contains(Screen(), "Elegir directorio"); }, kPatience)) << Screen();

  // Back from the browse button to the password, which shows as stars.
  Keys("BTab BTab");
  Type(kPassword);
  ASSERT_TRUE(WaitForScreen(std::string(kPassword.size(), '*'))) << Screen();
  EXPECT_FALSE(Contains(Screen(), kPassword));
  Keys("Enter");
  // Without a VIM library that takes the logon, the dialog asks; S answers Sí.
  ASSERT_TRUE(Eventually([&] { return Ended() || Contains(Screen(), "Mail Conduit"); }, kPatience)) << Screen();
  if (!Ended()) {
    EXPECT_TRUE(Contains(Screen(), "No ha podido conectarse con el sistema de correo.")) << Screen();
    Keys("s");
  }
  ASSERT_EQ(WaitForExit(), 0) << Output();

  const std::string output = Output();
  EXPECT_TRUE(Contains(output, "  System=Oficina postal VIM\n  Interface=vim32\n")) << output;
  EXPECT_TRUE(Contains(output, "  PostOffice=" + PostOfficeParent() + "/Oficina\n")) << output;
  EXPECT_TRUE(Contains(output, "  Password=********\n")) << output;
  EXPECT_FALSE(Contains(History() + output, kPassword)) << "neither the screen nor its scroll-back keep it";
  EXPECT_FALSE(Contains(History(), "Cambiar la actuación")) << "the form leaves the terminal as it was\n" << History();
}

TEST_F(TerminalDialog, WhatTheFormSavedIsWhatTheNextSyncUses) {
  StartConfigure();
  ASSERT_TRUE(WaitForScreen("Activar Tavix Mail")) << Screen() << Output();
  Keys("Space Tab Tab Tab");
  Type("ana@ejemplo.es");
  Keys("Tab");
  Type(kPassword);
  Keys("Enter");
  ASSERT_EQ(WaitForExit(), 0) << Screen() << Output();
  const std::string output = Output();
  EXPECT_TRUE(Contains(output, "  System=Correo de Internet\n  Interface=mapi32\n  Profile=Ana\n")) << output;
  EXPECT_TRUE(Contains(output, "  UserAccount=ana@ejemplo.es\n")) << output;

  const std::string records = SyncAndList();
  EXPECT_TRUE(HoldsText(records, "Factura de febrero")) << "the desktop inbox reached the handheld\n" << records;
}

}  // namespace

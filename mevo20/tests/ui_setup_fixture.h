// The world of the setup dialog's tests: a user folder "U", the sync
// manager's folder "Kelvane" with its "mail.inf", the Simple MAPI library of
// the build over a profile file, the sync log, the host application and a
// scripted presenter.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_host_app.h"
#include "log_capture.h"
#include "mapi_fixture.h"
#include "os/internal/scripted_presenter.h"
#include "settings/mail_settings.h"
#include "settings/password_scrambler.h"
#include "sync_host.h"
#include "test_support/env_guard.h"
#include "test_support/temp_dir.h"
#include "ui/mail_setup_dlg.h"

using os_ui::CDialogDriver;


// Systems 0-2 and 4 are offered here; 3 only on Windows 95; 6 lies after
// the missing 5. Enabled fields: 0x01 system, 0x02 profile, 0x04 user name,
// 0x08 password, 0x10 post office, 0x20 browse, 0x40 gateway, 0x80 desktop
// overwrites handheld.
inline const char* const kMailInf =
    "[MailSystem0]\r\nSystem=Correo de Internet\r\nInterface=mapi32\r\nWin31=0\r\nWin95=1\r\nWinNT=1\r\n"
    "EnabledFields=143\r\n"
    "[MailSystem1]\r\nSystem=Oficina VIM\r\nInterface=vim32\r\nWinNT=1\r\nEnabledFields=253\r\n"
    "[MailSystem2]\r\nSystem=Correo de 16 bits\r\nInterface=mapi\r\nWin31=1\r\nWinNT=1\r\nEnabledFields=139\r\n"
    "[MailSystem3]\r\nSystem=Solo Windows 95\r\nInterface=mapi32\r\nWin95=1\r\nEnabledFields=255\r\n"
    "[MailSystem4]\r\nSystem=Sistema fijo\r\nInterface=exchange\r\nWinNT=1\r\nEnabledFields=14\r\n"
    "[MailSystem6]\r\nSystem=Tras el hueco\r\nInterface=mapi32\r\nWinNT=1\r\nEnabledFields=255\r\n";

inline const std::string kNotApplicable = "No corresponde";

// A crypt(3) hash of the password "secreto", as the Simple MAPI library keeps it.
inline const char* const kSecretoHash =
    "$6$YPkiSZ6PIfOn8Po5$4f/hsT.axQyHDmG0hMy0ms.Sye50rP18zsXZlHFQarQb9Jovm5.CkRS328PoUCpPAr05G1cFrKtRhoc98jI1N/";

class MailSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"U", "Kelvane", "Maildir/new", "Maildir/cur", "Maildir/tmp", "po/Oficina"})
      std::filesystem::create_directories(m_dir.Root() / folder);
    m_env.Set(os_modules::kSearchPathVariable, BuildLibFolder().string());
    m_env.Set("KD_MAPI_PROFILES", m_dir.Path("mapi32.ini"));
    m_dir.Write("mapi32.ini", "[Profiles]\nDefault=Ana\n[Profile:Luis]\nMaildir=Maildir\n[Profile:Ana]\nMaildir=Maildir\n"
                              "Password=" + std::string(kSecretoHash) + "\n");
    m_dir.Write("Kelvane/mail.inf", kMailInf);
    m_app.m_profile["Core/KelvanePath"] = m_dir.Path("Kelvane/kelvane.exe");
    std::strcpy(m_config.userDirectory, m_dir.Path("U").c_str());
    m_config.preferenceKind = 1;
    m_config.syncType = 1;
  }

  // Runs the dialog with these scripts (the first is the setup dialog's, the
  // next ones those of the dialogs it opens); gives DoModal's result.
  int Run(std::vector<os_ui::CScriptedPresenter::Script> scripts) {
    for (auto& script : scripts) m_presenter.OnDialog(std::move(script));
    CMailSetupDlg dialog(&m_config, m_settings, &m_app);
    const int result = dialog.DoModal();
    EXPECT_EQ(m_presenter.ScriptsLeft(), 0) << "every script ran";
    EXPECT_EQ(m_presenter.DialogsLeftOpen(), 0) << "every script ended its dialog";
    return result;
  }

  void WriteSyncIni(const std::string& mail) { m_dir.Write("U/sync.ini", "[Mail]\r\n" + mail); }
  std::string SyncIni() const { return m_dir.Read("U/sync.ini"); }
  bool SyncIniExists() const { return std::filesystem::exists(m_dir.Root() / "U" / "sync.ini"); }
  std::string PostOffice() const { return m_dir.Path("po"); }

  TestDir m_dir;
  EnvGuard m_env;
  RunLogFile m_log;
  CFakeHostApp m_app;
  CMailSettings m_settings;
  CConduitConfig m_config{};
  os_ui::CScriptedPresenter m_presenter;
};

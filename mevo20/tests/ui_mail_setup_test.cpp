// The setup dialog as a person uses it, through the scripted presenter: the
// mail systems and profiles it lists, the fields each system enables, the
// "No corresponde" marks, the logon test and what is saved.
#include <filesystem>
#include <string>
#include <vector>

#include "ui/dir_dlg.h"
#include "ui_setup_fixture.h"

namespace {

namespace fs = std::filesystem;

// Plays a person's clicks and typing in the setup dialog and compares the fields, sync.ini, the
// conduit record and the log with what is expected. Stored settings, where a test needs them, are
// written before Run, and each script has to end its dialog. Answers to message boxes are queued
// before the run, since the box comes up inside the click on OK. The list here holds the controls
// that depend on the chosen system; the box that switches the conduit on is left out because it
// follows a rule of its own.
const std::vector<int> kFields = {IDC_MAIL_SYSTEM,  IDC_MAIL_SYSTEM_LABEL,  IDC_PROFILE,     IDC_PROFILE_LABEL,
                                  IDC_USER_ACCOUNT, IDC_USER_ACCOUNT_LABEL, IDC_PASSWORD,    IDC_PASSWORD_LABEL,
                                  IDC_POST_OFFICE,  IDC_POST_OFFICE_LABEL,  IDC_BROWSE,      IDC_GATEWAY,
                                  IDC_GATEWAY_LABEL, IDC_DESKTOP_OVERWRITES};

// Gives the ids in the order of kFields, so the expected lists must use that order to compare
// equal.
std::vector<int> EnabledFields(const CDialogDriver& d) {
  std::vector<int> enabled;
  for (int id : kFields)
    if (d.Enabled(id)) enabled.push_back(id);
  return enabled;
}

TEST_F(MailSetup, ListsTheSystemsOfferedHereInFileOrderUpToTheFirstMissingSection) {
  Run({[](CDialogDriver& d) {
    EXPECT_EQ(d.Items(IDC_MAIL_SYSTEM),
              (std::vector<std::string>{"Correo de Internet", "Oficina VIM", "Correo de 16 bits", "Sistema fijo"}))
        << "file order although the list sorts; a Windows 95 system is not offered; the scan stops at 5";
    // No system is stored, so the first one offered is selected.
    EXPECT_EQ(d.Selection(IDC_MAIL_SYSTEM), "Correo de Internet");
    // The profile file names Luis before Ana, so this order can only come from sorting.
    EXPECT_EQ(d.Items(IDC_PROFILE), (std::vector<std::string>{"Ana", "Luis"})) << "the MAPI profiles, sorted";
    EXPECT_TRUE(d.Enabled(IDC_ACTIVATE));
    EXPECT_FALSE(d.Checked(IDC_ACTIVATE)) << "without sync.ini the conduit is off";
    EXPECT_EQ(d.FocusId(), IDC_ACTIVATE);
    d.Cancel();
  }});
  EXPECT_FALSE(SyncIniExists()) << "looking creates nothing";
}

TEST_F(MailSetup, WithoutAUsableSystemTheConduitCannotBeSwitchedOnAndOkSavesNothing) {
  // In the last row section 0 exists but names no system, which ends the scan there: system X in
  // section 1 is not reached.
  struct Case {
    const char* what;
    const char* mailInf;  // null: no file
  } cases[] = {
      {"no mail.inf", nullptr},
      {"only systems of other platforms", "[MailSystem0]\nSystem=Solo Win32s\nInterface=mapi\nWin31=1\n"},
      {"an empty first section", "[MailSystem0]\nInterface=mapi32\nWinNT=1\n[MailSystem1]\nSystem=X\nWinNT=1\n"},
  };
  for (const Case& c : cases) {
    // SetUp has written a usable mail.inf, which would otherwise serve the row that wants no file.
    fs::remove(m_dir.Root() / "Kelvane" / "mail.inf");
    if (c.mailInf) m_dir.Write("Kelvane/mail.inf", c.mailInf);
    // The click on OK ends the dialog, yet the result is not IDOK, so a caller can tell that
    // nothing was saved.
    EXPECT_NE(Run({[&](CDialogDriver& d) {
                EXPECT_TRUE(d.Items(IDC_MAIL_SYSTEM).empty()) << c.what;
                EXPECT_FALSE(d.Enabled(IDC_ACTIVATE)) << c.what;
                EXPECT_TRUE(EnabledFields(d).empty()) << c.what;
                d.Click(IDOK);
                EXPECT_TRUE(d.Ended()) << c.what;
              }}),
              IDOK)
        << c.what;
    EXPECT_FALSE(SyncIniExists()) << c.what;
    // 1 is the value SetUp gave the record.
    EXPECT_EQ(m_config.syncType, 1) << c.what;
  }
}

TEST_F(MailSetup, TheChosenSystemEnablesItsFieldsWhileTheConduitIsOn) {
  // The lists follow EnabledFields in mail.inf: 143 is 0x8F, that is 0x01, 0x02, 0x04, 0x08 and
  // 0x80, so system, profile, user name, password and overwrite. 253 is 0xFD, everything but the
  // profile; 139 is 0x8B, which is 143 without the user name; 14 is 0x0E, so profile, user name
  // and password. A field's label is enabled along with it.
  struct Case {
    const char* system;
    std::vector<int> enabled;
  } cases[] = {
      {"Correo de Internet",
       {IDC_MAIL_SYSTEM, IDC_MAIL_SYSTEM_LABEL, IDC_PROFILE, IDC_PROFILE_LABEL, IDC_USER_ACCOUNT, IDC_USER_ACCOUNT_LABEL,
        IDC_PASSWORD, IDC_PASSWORD_LABEL, IDC_DESKTOP_OVERWRITES}},
      {"Oficina VIM",
       {IDC_MAIL_SYSTEM, IDC_MAIL_SYSTEM_LABEL, IDC_USER_ACCOUNT, IDC_USER_ACCOUNT_LABEL, IDC_PASSWORD,
        IDC_PASSWORD_LABEL, IDC_POST_OFFICE, IDC_POST_OFFICE_LABEL, IDC_BROWSE, IDC_GATEWAY, IDC_GATEWAY_LABEL,
        IDC_DESKTOP_OVERWRITES}},
      {"Correo de 16 bits",
       {IDC_MAIL_SYSTEM, IDC_MAIL_SYSTEM_LABEL, IDC_PROFILE, IDC_PROFILE_LABEL, IDC_PASSWORD, IDC_PASSWORD_LABEL,
        IDC_DESKTOP_OVERWRITES}},
      // Without 0x01 the list of systems disables itself.
      {"Sistema fijo", {IDC_PROFILE, IDC_PROFILE_LABEL, IDC_USER_ACCOUNT, IDC_USER_ACCOUNT_LABEL, IDC_PASSWORD,
                        IDC_PASSWORD_LABEL}},
  };
  WriteSyncIni("Activate=1\r\n");
  Run({[&](CDialogDriver& d) {
    // The fixed system has to come last, because choosing it disables the list and no other system
    // can be chosen after it.
    for (const Case& c : cases) {
      // The first system is already selected, as sync.ini names none.
      if (d.Selection(IDC_MAIL_SYSTEM) != c.system) {
        ASSERT_TRUE(d.Choose(IDC_MAIL_SYSTEM, c.system)) << c.system;
      }
      EXPECT_EQ(EnabledFields(d), c.enabled) << c.system;
    }
    EXPECT_FALSE(d.Choose(IDC_MAIL_SYSTEM, "Correo de Internet")) << "a disabled list cannot be changed";
    ASSERT_TRUE(d.Click(IDC_ACTIVATE));
    EXPECT_TRUE(EnabledFields(d).empty()) << "the conduit off: every field off";
    ASSERT_TRUE(d.Click(IDC_ACTIVATE));
    // Switching on again brings back the fields of the selected system, not the full set.
    EXPECT_EQ(EnabledFields(d), cases[3].enabled);
    d.Cancel();
  }});
}

TEST_F(MailSetup, FieldsThatDoNotApplyShowNoCorrespondeAndGetTheirValuesBack) {
  // The Internet system uses neither post office nor gateway, but both are stored, so the test can
  // see that the mark hides the values without replacing them. Luis is stored because Ana, the
  // first profile, would be selected even if nothing were remembered.
  WriteSyncIni("Activate=1\r\nSystem=Correo de Internet\r\nInterface=mapi32\r\nProfile=Luis\r\n"
               "PostOffice=" + PostOffice() + "\r\nGateway=smtp\r\n");
  Run({[&](CDialogDriver& d) {
    EXPECT_EQ(d.Selection(IDC_PROFILE), "Luis");
    EXPECT_EQ(d.Text(IDC_POST_OFFICE), kNotApplicable);
    EXPECT_EQ(d.Text(IDC_GATEWAY), kNotApplicable);

    ASSERT_TRUE(d.Choose(IDC_MAIL_SYSTEM, "Oficina VIM"));
    // In a list the mark is an extra first entry, and it has to be taken out again once the
    // profile applies, as checked below.
    EXPECT_EQ(d.Items(IDC_PROFILE), (std::vector<std::string>{kNotApplicable, "Ana", "Luis"}));
    EXPECT_EQ(d.Selection(IDC_PROFILE), kNotApplicable);
    EXPECT_EQ(d.Text(IDC_POST_OFFICE), PostOffice()) << "the stored post office comes back";
    EXPECT_EQ(d.Text(IDC_GATEWAY), "smtp");
    // The typed value differs from the stored one, so its return further down comes from the
    // dialog's memory and not from sync.ini.
    ASSERT_TRUE(d.Type(IDC_GATEWAY, "pasarela"));

    ASSERT_TRUE(d.Choose(IDC_MAIL_SYSTEM, "Correo de Internet"));
    EXPECT_EQ(d.Items(IDC_PROFILE), (std::vector<std::string>{"Ana", "Luis"}));
    EXPECT_EQ(d.Selection(IDC_PROFILE), "Luis") << "the previous profile comes back";
    EXPECT_EQ(d.Text(IDC_GATEWAY), kNotApplicable);

    ASSERT_TRUE(d.Choose(IDC_MAIL_SYSTEM, "Oficina VIM"));
    EXPECT_EQ(d.Text(IDC_GATEWAY), "pasarela") << "what was typed is kept";
    d.Cancel();
  }});
  EXPECT_EQ(m_presenter.MessageBoxes().size(), 0u);
}

// A logon with the stored wrong password would fail and ask.
TEST_F(MailSetup, SwitchingTheConduitOffSavesActivate0AndSyncType6WithoutALogonTest) {
  WriteSyncIni("Activate=1\r\nDesktopToHandheld=0\r\nSystem=Correo de Internet\r\nInterface=mapi32\r\n"
               "Profile=Ana\r\nPassword=" + ScramblePassword("mala").str() + "\r\n");
  EXPECT_EQ(Run({[](CDialogDriver& d) {
              ASSERT_TRUE(d.Click(IDC_ACTIVATE));
              d.Click(IDOK);
            }}),
            IDOK);
  // UserAccount, PostOffice and Gateway were not in the file, so they are added at the end with
  // empty values; the password is written back scrambled as before.
  EXPECT_EQ(SyncIni(), "[Mail]\r\nActivate=0\r\nDesktopToHandheld=0\r\nSystem=Correo de Internet\r\n"
                       "Interface=mapi32\r\nProfile=Ana\r\nPassword=" + ScramblePassword("mala").str() +
                       "\r\nUserAccount=\r\nPostOffice=\r\nGateway=\r\n")
      << "keys already there keep their place";
  EXPECT_EQ(m_config.syncType, SYNC_TYPE_DO_NOTHING);
  EXPECT_EQ(m_config.preferenceKind, 1);
  EXPECT_TRUE(m_presenter.MessageBoxes().empty());
  EXPECT_EQ(m_log.Entries(), "") << "no logon was tried";
}

// The password typed here is not the one of profile Ana, so a logon with it would fail; the
// absence of a message box and the empty log show that none was tried.
TEST_F(MailSetup, TheSixteenBitSystemIsSavedWithoutALogonTest) {
  struct Case {
    bool overwrite;
    std::int32_t syncType;
    std::int32_t preferenceKind;
  } cases[] = {{false, SYNC_TYPE_FAST, 1}, {true, SYNC_TYPE_DESKTOP_OVERWRITES, 2}};
  for (const Case& c : cases) {
    // The first pass leaves Activate=1 behind. With that file the click below would switch the
    // conduit off, and the key order of a new file could not be checked.
    fs::remove(m_dir.Root() / "U" / "sync.ini");
    EXPECT_EQ(Run({[&](CDialogDriver& d) {
                ASSERT_TRUE(d.Click(IDC_ACTIVATE));
                ASSERT_TRUE(d.Choose(IDC_MAIL_SYSTEM, "Correo de 16 bits"));
                ASSERT_TRUE(d.Type(IDC_PASSWORD, "clave"));
                if (c.overwrite) {
                  ASSERT_TRUE(d.Click(IDC_DESKTOP_OVERWRITES));
                }
                d.Click(IDOK);
              }}),
              IDOK);
    // In a new file Password comes last, while in the test above it kept the place it already had.
    EXPECT_EQ(SyncIni(), std::string("[Mail]\r\nActivate=1\r\nDesktopToHandheld=") + (c.overwrite ? "1" : "0") +
                             "\r\nSystem=Correo de 16 bits\r\nInterface=mapi\r\nProfile=Ana\r\nUserAccount=\r\n"
                             "PostOffice=\r\nGateway=\r\nPassword=" + ScramblePassword("clave").str() + "\r\n");
    EXPECT_EQ(m_config.syncType, c.syncType);
    EXPECT_EQ(m_config.preferenceKind, c.preferenceKind);
  }
  EXPECT_TRUE(m_presenter.MessageBoxes().empty());
  EXPECT_EQ(m_log.Entries(), "");
}

// What a person types for the Internet system: user name and password.
os_ui::CScriptedPresenter::Script InternetLogon(const std::string& password) {
  // The script holds its own copy of the password, so it may outlive the string passed in.
  return [password](CDialogDriver& d) {
    ASSERT_TRUE(d.Click(IDC_ACTIVATE));
    EXPECT_EQ(d.Selection(IDC_PROFILE), "Ana") << "the first profile when none was stored";
    ASSERT_TRUE(d.Type(IDC_USER_ACCOUNT, "ana@ejemplo.es"));
    ASSERT_TRUE(d.Type(IDC_PASSWORD, password));
    // The logon test runs inside this click, so code that calls the script directly sees the
    // outcome as soon as the call returns.
    d.Click(IDOK);
  };
}

// Pairs with InternetLogon as the file its values should leave. The comparison needs
// ScramblePassword to give the same text each time for the same password.
std::string InternetSyncIni(const std::string& password) {
  return "[Mail]\r\nActivate=1\r\nDesktopToHandheld=0\r\nSystem=Correo de Internet\r\nInterface=mapi32\r\n"
         "Profile=Ana\r\nUserAccount=ana@ejemplo.es\r\nPostOffice=\r\nGateway=\r\nPassword=" +
         ScramblePassword(password.c_str()).str() + "\r\n";
}

TEST_F(MailSetup, ASuccessfulLogonTestSavesTheValuesForTheUserAlone) {
  EXPECT_EQ(Run({InternetLogon("secreto")}), IDOK);
  EXPECT_EQ(SyncIni(), InternetSyncIni("secreto"));
  // The file holds a password that can be unscrambled, so group and others get no access. The mask
  // with perms::all keeps the nine access bits and drops the rest.
  EXPECT_EQ(fs::status(m_dir.Path("U/sync.ini")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(m_config.syncType, SYNC_TYPE_FAST);
  EXPECT_EQ(m_config.preferenceKind, 1);
  EXPECT_TRUE(m_presenter.MessageBoxes().empty());
  EXPECT_EQ(m_log.Entries(), "");
  // One logon test shows one wait cursor, and it must be off again afterwards.
  EXPECT_EQ(m_presenter.WaitCursorsShown(), 1);
  EXPECT_FALSE(m_presenter.WaitCursorOn());
  // The logon used the values on screen through the library's settings.
  EXPECT_EQ(m_settings.GetActivate(), 1);
  EXPECT_EQ(m_settings.GetInterface(), "mapi32");
  EXPECT_EQ(m_settings.GetProfile(), "Ana");
  EXPECT_EQ(m_settings.GetPassword(), "secreto");
  EXPECT_EQ(m_settings.GetUserAccount(), "ana@ejemplo.es");
}

TEST_F(MailSetup, AFailedLogonTestAsksAndNoKeepsTheDialogWithNothingSaved) {
  // The answers are used in order: No for the first OK, Yes for the second.
  m_presenter.AnswerMessageBox(IDNO);
  m_presenter.AnswerMessageBox(IDYES);
  EXPECT_EQ(Run({[this](CDialogDriver& d) {
              // This call includes the first click on OK, so the logon has failed and No has been
              // answered before the checks that follow.
              InternetLogon("mala")(d);
              EXPECT_FALSE(d.Ended()) << "No goes back to the dialog";
              EXPECT_FALSE(SyncIniExists()) << "with nothing saved";
              EXPECT_EQ(m_config.syncType, 1) << "and the record as it was";
              d.Click(IDOK);
            }}),
            IDOK);
  ASSERT_EQ(m_presenter.MessageBoxes().size(), 2u);
  const os_ui::MessageBoxView& box = m_presenter.MessageBoxes()[0].box;
  EXPECT_EQ(box.text, "No ha podido conectarse con el sistema de correo.\n¿Desea guardar la información de todos modos?");
  EXPECT_EQ(box.caption, "Mail Conduit");
  ASSERT_EQ(box.buttons.size(), 2u);
  EXPECT_EQ(box.buttons[0].id, IDYES);
  EXPECT_EQ(box.buttons[1].id, IDNO);
  EXPECT_EQ(box.icon, os_ui::eMessageIcon::Warning);
  EXPECT_FALSE(m_presenter.MessageBoxes()[0].waitCursorOn) << "the wait is over when the question comes";
  EXPECT_EQ(SyncIni(), InternetSyncIni("mala")) << "Yes saves anyway";
  EXPECT_NE(m_log.Entries().find(kLogonFailed), std::string::npos) << "the adapter's report goes to the sync log";
  // A typed password must stay out of the log, even a wrong one.
  EXPECT_EQ(m_log.Entries().find("mala"), std::string::npos);
}

TEST_F(MailSetup, AnsweringNoAndCancellingLeavesFileAndRecordAsTheyWere) {
  // Activate=0 leaves the conduit off, so the script's click on the box switches it on.
  WriteSyncIni("Activate=0\r\n");
  m_presenter.AnswerMessageBox(IDNO);
  EXPECT_EQ(Run({[](CDialogDriver& d) {
              InternetLogon("mala")(d);
              d.Click(IDCANCEL);
            }}),
            IDCANCEL);
  // What was typed before Cancel leaves no trace; not even empty keys are added.
  EXPECT_EQ(SyncIni(), "[Mail]\r\nActivate=0\r\n");
  EXPECT_EQ(m_config.syncType, 1);
  EXPECT_EQ(m_config.preferenceKind, 1);
}

TEST_F(MailSetup, StoredValuesFillTheFieldsWithinTheirLimits) {
  WriteSyncIni("Activate=1\r\nDesktopToHandheld=1\r\nSystem=Correo de Internet\r\nProfile=Luis\r\n"
               "UserAccount=luis@ejemplo.es\r\nPassword=" + ScramblePassword("secreto").str() + "\r\n");
  Run({[](CDialogDriver& d) {
    EXPECT_TRUE(d.Checked(IDC_ACTIVATE));
    EXPECT_TRUE(d.Checked(IDC_DESKTOP_OVERWRITES));
    EXPECT_EQ(d.Selection(IDC_PROFILE), "Luis");
    EXPECT_EQ(d.Text(IDC_USER_ACCOUNT), "luis@ejemplo.es");
    EXPECT_EQ(d.Text(IDC_PASSWORD), "secreto") << "unscrambled";
    EXPECT_TRUE(d.Layout(IDC_PASSWORD).password);
    // The limits hold for post office and gateway too, although the Internet system does not
    // enable them.
    for (int id : {IDC_USER_ACCOUNT, IDC_POST_OFFICE, IDC_GATEWAY}) EXPECT_EQ(d.State(id).limit, 256) << id;
    EXPECT_EQ(d.State(IDC_PASSWORD).limit, 32);
    // Text past the limit is cut, not refused: 40 letters become 32 here, and 300 become 256 in
    // the user name.
    ASSERT_TRUE(d.Type(IDC_PASSWORD, std::string(40, 'p')));
    EXPECT_EQ(d.Text(IDC_PASSWORD), std::string(32, 'p'));
    ASSERT_TRUE(d.Type(IDC_USER_ACCOUNT, std::string(300, 'u')));
    EXPECT_EQ(d.Text(IDC_USER_ACCOUNT).size(), 256u);
    d.Cancel();
  }});
}

TEST_F(MailSetup, HelpAsksTheHostForTheDialogsContext) {
  Run({[](CDialogDriver& d) {
    ASSERT_TRUE(d.Click(IDHELP));
    d.Cancel();
  }});
  // The dialog got m_app as its host, and that fake keeps the requests for help.
  ASSERT_EQ(m_app.m_help.size(), 1u);
  EXPECT_EQ(m_app.m_help[0].context, 0x21771u);
  EXPECT_EQ(m_app.m_help[0].command, static_cast<UINT>(HELP_CONTEXT));
}

// The VIM system's logon test goes through the VIM library of the build,
// over a post office whose user "ana" has the password "secreto".
TEST_F(MailSetup, TheVimSystemTestsItsLogonInThePostOffice) {
  m_dir.Write("po/postoffice.ini", "[User:ana]\nFolder=ana\nPassword=" + std::string(kSecretoHash) + "\n");
  struct Case {
    const char* password;
    bool asked;
  } cases[] = {{"secreto", false}, {"mala", true}};
  for (const Case& c : cases) {
    // Without a file the conduit starts switched off. The Activate=1 saved by the first pass would
    // make the click below switch it off, and the file would still exist when the second pass
    // checks that nothing was saved.
    fs::remove(m_dir.Root() / "U" / "sync.ini");
    // An answer is queued for the wrong password alone; the right one must bring no question.
    if (c.asked) m_presenter.AnswerMessageBox(IDNO);
    // The presenter keeps its boxes across both passes, so the count is checked as a difference.
    const std::size_t asked = m_presenter.MessageBoxes().size();
    const int result = Run({[&](CDialogDriver& d) {
      ASSERT_TRUE(d.Click(IDC_ACTIVATE));
      ASSERT_TRUE(d.Choose(IDC_MAIL_SYSTEM, "Oficina VIM"));
      ASSERT_TRUE(d.Type(IDC_USER_ACCOUNT, "ana"));
      ASSERT_TRUE(d.Type(IDC_PASSWORD, c.password));
      ASSERT_TRUE(d.Type(IDC_POST_OFFICE, PostOffice()));
      d.Click(IDOK);
      // After No the dialog is still open and has to be ended here, or Run reports it as left
      // open. After a good logon OK has already ended it.
      if (!d.Ended()) d.Cancel();
    }});
    EXPECT_EQ(result, c.asked ? IDCANCEL : IDOK) << c.password;
    EXPECT_EQ(m_presenter.MessageBoxes().size() - asked, c.asked ? 1u : 0u) << c.password;
    EXPECT_EQ(SyncIniExists(), !c.asked) << c.password;
  }
}

}  // namespace

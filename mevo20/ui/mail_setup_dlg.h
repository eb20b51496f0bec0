// CMailSetupDlg: the setup dialog (6001) that ConfigureConduit shows. The
// person switches the conduit on or off, chooses the mail system from the
// list of "mail.inf" and enters what that system needs; before saving, the
// dialog tries a logon with the values on screen. The values go to section
// [Mail] of the user's "sync.ini", the sync type of the next run to the
// configuration record.
#pragma once
#include <memory>
#include <vector>

#include "classlib/dialog.h"
#include "settings/mail_inf.h"
#include "sync_host.h"
#include "ui/setup_resources.h"

class CHostApp;
class CMailSettings;
class CMailSync;

class CMailSetupDlg : public CDialog {
  DECLARE_DYNAMIC(CMailSetupDlg)

 public:
  enum { IDD = IDD_MAIL_SETUP };

  // The record names the user's folder and takes the next run's sync type;
  // the settings are the library's (the logon test logs on with them); the
  // host application gives "mail.inf" and shows the help.
  CMailSetupDlg(CConduitConfig* pConfig, CMailSettings& settings, CHostApp* pHostApp, CWnd* pParent = nullptr);

  // Dialog data.
  int m_bActivate;
  int m_bDesktopOverwrites;
  CString m_strProfile;
  CString m_strSystem;
  CString m_strPassword;  // in clear, in memory only
  CString m_strPostOffice;
  CString m_strUserAccount;
  CConduitConfig* m_pConfig;
  CString m_strGateway;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;
  BOOL OnCommand(UINT nID, UINT nCode) override;

  void OnBrowse();
  void OnHelp();
  // Enables the fields the chosen mail system uses and marks the others
  // "No corresponde", keeping what they held to bring it back.
  void UpdateControls();
  void FillMailSystems();
  void FillProfiles();
  void LoadDialogValues();
  void WriteDialogValues();
  void SaveToSettings();

 private:
  CComboBox& MailSystems() const;
  CComboBox& Profiles() const;
  // The entry of the chosen mail system; null when the list is empty.
  const CMailSystemEntry* SelectedEntry() const;
  CString UserSyncIni() const;
  // The profile list, and a field that can show "No corresponde", follow
  // whether they apply.
  void UpdateProfileList(bool applies);
  void UpdateNotApplicable(int nIDC, bool applies, CString& remembered);
  // The logon test with the values on screen: true when it worked or the
  // person wants the values saved anyway.
  bool TestLogonOrAsk(CMailSync& adapter);

  CMailSettings& m_Settings;
  CHostApp* m_pHostApp;
  std::vector<std::unique_ptr<CMailSystemEntry>> m_entries;  // item data of the mail-system list

  static const CCommandEntry<CMailSetupDlg> kCommands[];
};

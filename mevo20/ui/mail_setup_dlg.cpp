#include "ui/mail_setup_dlg.h"

#include <cstring>

#include "classlib/cp1252_literal.h"
#include "classlib/data_exchange.h"
#include "classlib/dialog_template.h"
#include "mailsys/mail_systems.h"
#include "resources/conduit_strings.h"
#include "settings/mail_settings.h"
#include "settings/settings_paths.h"
#include "ui/dir_dlg.h"
#include "ui/host_app.h"
#include "ui/mapi_profiles.h"

namespace {

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kDropDownList = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

const CDialogItemTemplate kMailSetupItems[] = {
    {-1, "BUTTON", CP1252("Actuación de Kelvane para Tavix Mail"), BS_GROUPBOX, 8, 5, 268, 180},
    {IDC_ACTIVATE, "BUTTON", CP1252("Activar Tavix Mail"), kCheckBox, 18, 18, 95, 14},
    {IDC_MAIL_SYSTEM_LABEL, "STATIC", CP1252("Sincronizar con:"), SS_LEFT, 18, 38, 76, 14},
    {IDC_MAIL_SYSTEM, "COMBOBOX", nullptr, kDropDownList, 104, 38, 166, 55},
    {IDC_PROFILE_LABEL, "STATIC", CP1252("Perfil:"), SS_LEFT, 18, 58, 76, 14},
    {IDC_PROFILE, "COMBOBOX", nullptr, kDropDownList, 104, 58, 166, 58},
    {IDC_USER_ACCOUNT_LABEL, "STATIC", CP1252("Nombre de usuario"), SS_LEFT, 18, 78, 76, 14},
    {IDC_USER_ACCOUNT, "EDIT", nullptr, kEdit, 104, 78, 166, 14},
    {IDC_PASSWORD_LABEL, "STATIC", CP1252("Contraseña:"), SS_LEFT, 18, 100, 76, 14},
    {IDC_PASSWORD, "EDIT", nullptr, ES_PASSWORD | WS_BORDER | WS_TABSTOP, 104, 100, 166, 14},
    {IDC_POST_OFFICE_LABEL, "STATIC", CP1252("Oficina postal:"), SS_LEFT, 18, 120, 76, 14},
    {IDC_POST_OFFICE, "EDIT", nullptr, kEdit, 104, 120, 112, 14},
    {IDC_BROWSE, "BUTTON", CP1252("&Examinar..."), kButton, 220, 120, 50, 14},
    {IDC_GATEWAY_LABEL, "STATIC", CP1252("Pasarela Internet:"), SS_LEFT, 18, 144, 76, 14},
    {IDC_GATEWAY, "EDIT", nullptr, kEdit, 104, 144, 166, 14},
    {IDC_DESKTOP_OVERWRITES, "BUTTON", CP1252("Desktop reemplaza a Tavix"), kCheckBox, 104, 164, 116, 14},
    {IDOK, "BUTTON", CP1252("Aceptar"), BS_DEFPUSHBUTTON | WS_TABSTOP, 280, 9, 50, 14},
    {IDCANCEL, "BUTTON", CP1252("Cancelar"), kButton, 280, 27, 50, 14},
    {IDHELP, "BUTTON", CP1252("Ay&uda"), kButton, 280, 44, 50, 14},
};

const CDialogTemplate kMailSetup = MakeDialogTemplate(IDD_MAIL_SETUP, kDialogStyle, CP1252("Cambiar la actuación de Kelvane"),
                                                      "MS Sans Serif", 8, 0, 0, 338, 190, kMailSetupItems);
const CDialogTemplateRegistration kMailSetupRegistration(kMailSetup);

// The limits of the fields, in characters.
constexpr int kTextLimit = 256;
constexpr int kPasswordLimit = 32;

constexpr const char* kMessageTitle = "Mail Conduit";

// The bits of "EnabledFields" in "mail.inf" and the controls each enables.
struct CFieldBit {
  int nBit;
  int nIDs[2];  // 0: none
};
constexpr int FIELD_PROFILE = 0x02;
constexpr int FIELD_POST_OFFICE = 0x10;
constexpr int FIELD_GATEWAY = 0x40;
constexpr CFieldBit kFieldBits[] = {
    {0x01, {IDC_MAIL_SYSTEM, IDC_MAIL_SYSTEM_LABEL}},
    {FIELD_PROFILE, {IDC_PROFILE, IDC_PROFILE_LABEL}},
    {0x04, {IDC_USER_ACCOUNT, IDC_USER_ACCOUNT_LABEL}},
    {0x08, {IDC_PASSWORD, IDC_PASSWORD_LABEL}},
    {FIELD_POST_OFFICE, {IDC_POST_OFFICE, IDC_POST_OFFICE_LABEL}},
    {0x20, {IDC_BROWSE, 0}},
    {FIELD_GATEWAY, {IDC_GATEWAY, IDC_GATEWAY_LABEL}},
    {0x80, {IDC_DESKTOP_OVERWRITES, 0}},
};

// What the configuration record asks of the next run.
enum : std::int32_t { PREFERENCES_NORMAL = 1, PREFERENCES_DESKTOP_OVERWRITES = 2 };

bool IsNotApplicable(const CString& text) { return text == ConduitString(IDS_NOT_APPLICABLE); }

}  // namespace

IMPLEMENT_DYNAMIC(CMailSetupDlg, CDialog)

const CCommandEntry<CMailSetupDlg> CMailSetupDlg::kCommands[] = {
    {IDC_BROWSE, BN_CLICKED, &CMailSetupDlg::OnBrowse},
    {IDC_ACTIVATE, BN_CLICKED, &CMailSetupDlg::UpdateControls},
    {IDC_MAIL_SYSTEM, CBN_SELCHANGE, &CMailSetupDlg::UpdateControls},
    {IDHELP, BN_CLICKED, &CMailSetupDlg::OnHelp},
};

CMailSetupDlg::CMailSetupDlg(CConduitConfig* pConfig, CMailSettings& settings, CHostApp* pHostApp, CWnd* pParent)
    : CDialog(IDD, pParent),
      m_bActivate(1),
      m_bDesktopOverwrites(pConfig && pConfig->syncType == SYNC_TYPE_DESKTOP_OVERWRITES ? 1 : 0),
      m_pConfig(pConfig),
      m_Settings(settings),
      m_pHostApp(pHostApp) {}

BOOL CMailSetupDlg::OnCommand(UINT nID, UINT nCode) {
  return DispatchCommand(this, kCommands, nID, nCode) || CDialog::OnCommand(nID, nCode);
}

void CMailSetupDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_ACTIVATE, m_bActivate);
  DDX_Check(pDX, IDC_DESKTOP_OVERWRITES, m_bDesktopOverwrites);
  DDX_CBString(pDX, IDC_PROFILE, m_strProfile);
  DDV_MaxChars(pDX, m_strProfile, kTextLimit);
  DDX_CBString(pDX, IDC_MAIL_SYSTEM, m_strSystem);
  DDV_MaxChars(pDX, m_strSystem, kTextLimit);
  DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
  DDV_MaxChars(pDX, m_strPassword, kPasswordLimit);
  DDX_Text(pDX, IDC_POST_OFFICE, m_strPostOffice);
  DDV_MaxChars(pDX, m_strPostOffice, kTextLimit);
  DDX_Text(pDX, IDC_USER_ACCOUNT, m_strUserAccount);
  DDV_MaxChars(pDX, m_strUserAccount, kTextLimit);
  DDX_Text(pDX, IDC_GATEWAY, m_strGateway);
  DDV_MaxChars(pDX, m_strGateway, kTextLimit);
}

BOOL CMailSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillMailSystems();
  FillProfiles();
  LoadDialogValues();
  UpdateData(FALSE);
  UpdateControls();
  return TRUE;
}

CComboBox& CMailSetupDlg::MailSystems() const { return dynamic_cast<CComboBox&>(*GetDlgItem(IDC_MAIL_SYSTEM)); }
CComboBox& CMailSetupDlg::Profiles() const { return dynamic_cast<CComboBox&>(*GetDlgItem(IDC_PROFILE)); }

const CMailSystemEntry* CMailSetupDlg::SelectedEntry() const {
  const CComboBox& list = MailSystems();
  return static_cast<const CMailSystemEntry*>(list.GetItemDataPtr(list.GetCurSel()));
}

CString CMailSetupDlg::UserSyncIni() const {
  const char* folder = m_pConfig->userDirectory;
  return UserSyncIniPath(CString(folder, static_cast<int>(strnlen(folder, sizeof m_pConfig->userDirectory))));
}

// The systems of "mail.inf" beside the sync manager's program that this
// platform (the NT family) offers, in file order. Without any, the conduit
// cannot be switched on.
void CMailSetupDlg::FillMailSystems() {
  CComboBox& list = MailSystems();
  const CString path = m_pHostApp ? HostMailInfPath(*m_pHostApp) : CString();
  if (!path.IsEmpty() && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
    for (const CMailSystemEntry& entry : ReadMailSystems(path)) {
      if (!IsOfferedHere(entry)) continue;
      m_entries.push_back(std::make_unique<CMailSystemEntry>(entry));
      const int index = list.InsertString(list.GetCount(), entry.m_strSystem);
      list.SetItemDataPtr(index, m_entries.back().get());
    }
    if (list.GetCount() > 0) list.SetCurSel(0);
  }
  if (list.GetCount() == 0) GetDlgItem(IDC_ACTIVATE)->EnableWindow(FALSE);
}

void CMailSetupDlg::FillProfiles() {
  CComboBox& list = Profiles();
  ForEachMapiProfileString([&](const char* name) { list.AddString(name); });
}

// The values of the user's "sync.ini", or the defaults when it is missing
// (nothing is created here).
void CMailSetupDlg::LoadDialogValues() {
  CMailSettings values;
  values.SetScrambleKey(m_Settings.GetScrambleKey());
  const CString path = UserSyncIni();
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) values.Load(path);
  m_bActivate = values.GetActivate();
  m_bDesktopOverwrites = values.GetDesktopToHandheld();
  m_strSystem = values.GetSystem();
  m_strProfile = values.GetProfile();
  m_strUserAccount = values.GetUserAccount();
  m_strPostOffice = values.GetPostOffice();
  m_strGateway = values.GetGateway();
  m_strPassword = values.GetPassword();
}

void CMailSetupDlg::UpdateControls() {
  const bool active = IsDlgButtonChecked(IDC_ACTIVATE) == BST_CHECKED;
  const CMailSystemEntry* entry = SelectedEntry();
  const int bits = entry ? entry->m_nEnabledFields : 0;
  for (const CFieldBit& field : kFieldBits)
    for (int id : field.nIDs)
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(active && (bits & field.nBit));
  if (!active) return;
  UpdateProfileList((bits & FIELD_PROFILE) != 0);
  UpdateNotApplicable(IDC_POST_OFFICE, (bits & FIELD_POST_OFFICE) != 0, m_strPostOffice);
  UpdateNotApplicable(IDC_GATEWAY, (bits & FIELD_GATEWAY) != 0, m_strGateway);
}

void CMailSetupDlg::UpdateProfileList(bool applies) {
  CComboBox& list = Profiles();
  const int selected = list.GetCurSel();
  const CString text = list.GetCount() == 0 ? CString() : list.ItemText(selected >= 0 ? selected : 0);
  if (!applies) {
    if (IsNotApplicable(text)) return;
    m_strProfile = text;
    list.InsertString(0, ConduitString(IDS_NOT_APPLICABLE));
    list.SetCurSel(0);
  } else if (IsNotApplicable(text)) {
    list.DeleteString(0);
    list.SetCurSel(m_strProfile.IsEmpty() ? 0 : list.FindStringExact(-1, m_strProfile));
  } else {
    list.SetCurSel(text.IsEmpty() ? 0 : list.FindStringExact(-1, text));
  }
}

void CMailSetupDlg::UpdateNotApplicable(int nIDC, bool applies, CString& remembered) {
  CString text;
  GetDlgItemText(nIDC, text);
  if (!applies) {
    if (IsNotApplicable(text)) return;
    remembered = text;
    SetDlgItemText(nIDC, ConduitString(IDS_NOT_APPLICABLE));
  } else if (IsNotApplicable(text)) {
    if (IsNotApplicable(remembered)) remembered.Empty();
    SetDlgItemText(nIDC, remembered);
  }
}

// The directory dialog starts in the folder the field names; the process's
// current folder stays as it is (modules are never looked for there, but a
// host's relative paths would be). The chosen folder keeps its letter case:
// this host's file names are case-sensitive.
void CMailSetupDlg::OnBrowse() {
  CDirDlg dialog(this);
  CString folder;
  GetDlgItemText(IDC_POST_OFFICE, folder);
  if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() == IDOK) SetDlgItemText(IDC_POST_OFFICE, dialog.GetPathName());
}

void CMailSetupDlg::OnHelp() {
  if (m_pHostApp) m_pHostApp->WinHelp(HID_BASE_RESOURCE + IDD_MAIL_SETUP, HELP_CONTEXT);
}

// With the conduit switched on, the values are saved once a logon with them
// worked (or the person wants them saved anyway); "mapi" is saved without a
// test. A value that breaks its limit keeps the dialog open, with the focus
// on it, so that nothing typed is lost.
void CMailSetupDlg::OnOK() {
  BeginWaitCursor();
  const CMailSystemEntry* entry = SelectedEntry();
  if (!entry) {
    EndWaitCursor();
    EndDialog(IDCANCEL);
    return;
  }
  if (!UpdateData(TRUE)) {
    EndWaitCursor();
    return;
  }
  MailSystems().GetWindowText(m_strSystem);
  Profiles().GetWindowText(m_strProfile);

  if (IsDlgButtonChecked(IDC_ACTIVATE) == BST_CHECKED) {
    const eMailSystem system = ChooseMailSystem(entry->m_strInterface);
    if (system == eMailSystem::Mapi16) {
      WriteDialogValues();
    } else if (std::unique_ptr<CMailSync> adapter = MakeTestAdapter(system)) {
      if (!TestLogonOrAsk(*adapter)) return;
      WriteDialogValues();
    }
    m_pConfig->preferenceKind = m_bDesktopOverwrites ? PREFERENCES_DESKTOP_OVERWRITES : PREFERENCES_NORMAL;
    m_pConfig->syncType = m_bDesktopOverwrites ? SYNC_TYPE_DESKTOP_OVERWRITES : SYNC_TYPE_FAST;
  } else {
    m_pConfig->preferenceKind = PREFERENCES_NORMAL;
    m_pConfig->syncType = SYNC_TYPE_DO_NOTHING;
    WriteDialogValues();
  }
  EndWaitCursor();
  EndDialog(IDOK);
}

// The adapter logs on with the values on screen. True when it worked or the
// person wants the values saved anyway; false sends them back to the dialog.
bool CMailSetupDlg::TestLogonOrAsk(CMailSync& adapter) {
  SaveToSettings();
  adapter.SetSettings(&m_Settings);
  const LONG status = adapter.OpenMailSystem();
  EndWaitCursor();
  adapter.CloseMailSystem();
  if (status == 0) return true;
  return MessageBox(ConduitString(IDS_LOGON_TEST_FAILED), kMessageTitle, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void CMailSetupDlg::SaveToSettings() {
  const CMailSystemEntry* entry = SelectedEntry();
  m_Settings.SetActivate(1);
  m_Settings.SetSystem(m_strSystem);
  m_Settings.SetInterface(entry ? entry->m_strInterface : CString());
  m_Settings.SetProfile(m_strProfile);
  m_Settings.SetUserAccount(m_strUserAccount);
  m_Settings.SetPassword(m_strPassword);
  m_Settings.SetPostOffice(m_strPostOffice);
  m_Settings.SetGateway(m_strGateway);
  m_Settings.SetDesktopToHandheld(m_bDesktopOverwrites);
}

// Section [Mail] of the user's "sync.ini", in the settings' order, with the
// password scrambled by the library's key and "No corresponde" never stored.
// A failed write is not reported.
void CMailSetupDlg::WriteDialogValues() {
  for (CString* member : {&m_strProfile, &m_strPostOffice, &m_strGateway})
    if (IsNotApplicable(*member)) member->Empty();
  const CMailSystemEntry* entry = SelectedEntry();
  CMailSettings values;
  values.SetScrambleKey(m_Settings.GetScrambleKey());
  values.SetActivate(m_bActivate);
  values.SetDesktopToHandheld(m_bDesktopOverwrites);
  values.SetSystem(m_strSystem);
  values.SetInterface(entry ? entry->m_strInterface : CString());
  values.SetProfile(m_strProfile);
  values.SetUserAccount(m_strUserAccount);
  values.SetPostOffice(m_strPostOffice);
  values.SetGateway(m_strGateway);
  values.SetPassword(m_strPassword);
  values.Save(UserSyncIni());
}

void CMailSetupDlg::OnDestroy() {
  CComboBox& list = MailSystems();
  for (int i = 0; i < list.GetCount(); ++i) list.SetItemDataPtr(i, nullptr);
  m_entries.clear();
  CDialog::OnDestroy();
}

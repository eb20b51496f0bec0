/*
 * Moves the mail settings between memory and the user's profile file. Load and Save both turn the
 * given folder into the file's path and reach the keys through CMailSection. The password passes
 * through the scrambler in both directions, so a key other than the built-in one has to be set
 * before either call. CreatePrivateProfile comes before the first write, because the profile call
 * would otherwise make a missing file itself, without the owner-only access.
 */
#include "settings/mail_settings.h"

#include "log/sync_log.h"
#include "os/host_ext.h"
#include "os/win32.h"
#include "resources/conduit_strings.h"
#include "settings/settings_paths.h"

namespace {

// Profile texts are read through a buffer of this size: longer values are cut.
constexpr DWORD kTextSize = 256;

class CMailSection {
 public:
  explicit CMailSection(const CString& path) : m_path(path), m_section(ConduitString(IDS_SECTION_MAIL)) {}

  LONG Int(UINT keyId) const {
    // A missing key reads as 0, which for Activate makes Load return -1.
    return static_cast<LONG>(GetPrivateProfileIntA(m_section, ConduitString(keyId), 0, m_path));
  }
  CString Text(UINT keyId) const {
    char buffer[kTextSize];
    GetPrivateProfileStringA(m_section, ConduitString(keyId), "", buffer, kTextSize, m_path);
    return CString(buffer);
  }
  // Tries every write; Failed() tells whether one of them failed.
  void Write(UINT keyId, const char* value) {
    // A failure stays recorded: later writes that succeed do not clear it.
    if (!WritePrivateProfileStringA(m_section, ConduitString(keyId), value, m_path)) m_failed = true;
  }
  void Write(UINT keyId, LONG value) {
    CString text;
    text.Format("%d", static_cast<int>(value));
    Write(keyId, text);
  }
  bool Failed() const { return m_failed; }

 private:
  CString m_path;
  CString m_section;
  bool m_failed = false;
};

// Fields that do not apply to the chosen mail system show "No corresponde"
// in the setup dialog; that marker is never stored.
void DropNotApplicable(CString& value) {
  if (value == ConduitString(IDS_NOT_APPLICABLE)) value.Empty();
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

bool CreatePrivateProfile(const char* path) {
  if (Exists(path)) return true;
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CREATE_NEW also fails when another process made the file after the check above; the file is
  // then there, and that counts as success.
  if (file == INVALID_HANDLE_VALUE) return Exists(path);
  CloseHandle(file);
  return os_files::RestrictToOwner(path) != FALSE;
}

LONG CMailSettings::Load(const char* directory) {
  const CString path = SyncIniPath(directory);
  if (!Exists(path)) {
    LogSettingsMissing();
    CMailSection section(path);
    // LONG{0} picks the number overload; a bare 0 could also be a null text pointer, and the call
    // would be ambiguous.
    if (CreatePrivateProfile(path)) section.Write(IDS_KEY_ACTIVATE, LONG{0});
    return -1;
  }
  const CMailSection section(path);
  m_nActivate = section.Int(IDS_KEY_ACTIVATE);
  m_nDesktopToHandheld = section.Int(IDS_KEY_DESKTOP_TO_HANDHELD);
  m_strSystem = section.Text(IDS_KEY_SYSTEM);
  m_strInterface = section.Text(IDS_KEY_INTERFACE);
  m_strUserAccount = section.Text(IDS_KEY_USER_ACCOUNT);
  m_strProfile = section.Text(IDS_KEY_PROFILE);
  m_strPassword = UnscramblePassword(section.Text(IDS_KEY_PASSWORD), m_ScrambleKey);
  m_strPostOffice = section.Text(IDS_KEY_POST_OFFICE);
  m_strGateway = section.Text(IDS_KEY_GATEWAY);
  // The values are in place even when the result is -1, so a caller can still show or change them.
  return m_nActivate == 0 ? -1 : 0;
}

LONG CMailSettings::Save(const char* directory) {
  const CString path = SyncIniPath(directory);
  // A new file is private before the password goes into it.
  CreatePrivateProfile(path);
  CMailSection section(path);
  section.Write(IDS_KEY_ACTIVATE, m_nActivate);
  section.Write(IDS_KEY_DESKTOP_TO_HANDHELD, m_nDesktopToHandheld);
  section.Write(IDS_KEY_SYSTEM, m_strSystem);
  section.Write(IDS_KEY_INTERFACE, m_strInterface);
  // This empties the member itself, so after Save the getter gives the empty text too.
  DropNotApplicable(m_strProfile);
  section.Write(IDS_KEY_PROFILE, m_strProfile);
  section.Write(IDS_KEY_USER_ACCOUNT, m_strUserAccount);
  DropNotApplicable(m_strPostOffice);
  section.Write(IDS_KEY_POST_OFFICE, m_strPostOffice);
  DropNotApplicable(m_strGateway);
  section.Write(IDS_KEY_GATEWAY, m_strGateway);
  section.Write(IDS_KEY_PASSWORD, ScramblePassword(m_strPassword, m_ScrambleKey));
  return section.Failed() ? -1 : 0;
}

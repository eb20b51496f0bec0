/*
 * Reaches the host program through functions looked up by name in its executable and wraps them in
 * a CHostApp. HostProgramApp does the lookup and hands out one shared object, whose methods
 * forward to the stored pointers.
 */
#include "ui/host_app.h"

#include "classlib/entry_point.h"
#include "os/win32.h"
#include "resources/conduit_strings.h"
#include "settings/settings_paths.h"
#include "sync_host.h"

namespace {

class CProgramHostApp : public CHostApp {
 public:
  CProgramHostApp(HostAppGetHelpFilePathFn get, HostAppSetHelpFilePathFn set, HostAppGetProfileStringFn profile,
                  HostAppWinHelpFn help)
      : m_get(get), m_set(set), m_profile(profile), m_help(help) {}

  CString GetHelpFilePath() const override { return CString(m_get()); }
  void SetHelpFilePath(const CString& path) override { m_set(path); }
  CString GetProfileString(const char* section, const char* key, const char* fallback) const override {
    // The value is copied into a CString before this local buffer goes away; its size, passed
    // along, limits what the host may write.
    char buffer[MAX_PATH * 2];
    m_profile(section, key, fallback, buffer, sizeof buffer);
    return CString(buffer);
  }
  void WinHelp(DWORD dwData, UINT nCmd) override {
    if (m_help) m_help(dwData, nCmd);
  }

 private:
  HostAppGetHelpFilePathFn m_get;
  HostAppSetHelpFilePathFn m_set;
  HostAppGetProfileStringFn m_profile;
  HostAppWinHelpFn m_help;  // optional: a program may have no help viewer
};

}  // namespace

CHostApp* HostProgramApp() {
  // A null name gives the module of the process's executable, not the library this code is in, and
  // adds no reference to release.
  HMODULE program = GetModuleHandleA(nullptr);
  const auto get = kd::EntryAs<HostAppGetHelpFilePathFn>(GetProcAddress(program, HOST_APP_GET_HELP_FILE_PATH));
  const auto set = kd::EntryAs<HostAppSetHelpFilePathFn>(GetProcAddress(program, HOST_APP_SET_HELP_FILE_PATH));
  const auto profile =
      kd::EntryAs<HostAppGetProfileStringFn>(GetProcAddress(program, HOST_APP_GET_PROFILE_STRING));
  const auto help = kd::EntryAs<HostAppWinHelpFn>(GetProcAddress(program, HOST_APP_WIN_HELP));
  if (!get || !set || !profile) return nullptr;
  // Built on the first successful lookup and kept until the process ends, so callers must not
  // delete it. A failed lookup is not remembered; the next call tries again.
  static CProgramHostApp app(get, set, profile, help);
  return &app;
}

CString HostMailInfPath(const CHostApp& app) {
  return MailInfPath(app.GetProfileString(ConduitString(IDS_SECTION_CORE), ConduitString(IDS_KEY_KELVANE_PATH), ""));
}

// What lives as long as the conduit library is loaded: the version-asked
// flag, the settings, the attach count and the library's module handle; and
// the four entry points that the sync manager calls, which work on it.
#pragma once
#include "classlib/cstring.h"
#include "os/win32.h"
#include "settings/mail_settings.h"
#include "sync_host.h"
#include "ui/host_app.h"

constexpr LONG CONDUIT_VERSION = 0x101;

class CConduitLibrary {
 public:
  // Counts one attach of the library; the first remembers the module.
  BOOL Attach(HMODULE hModule);
  // Counts one detach; the last releases what the library holds.
  void Detach();
  int GetAttachCount() const { return m_nAttachCount; }
  HMODULE GetModule() const { return m_hModule; }

  // Marks the version as asked (OpenConduit needs that) and gives it.
  LONG GetConduitVersion();
  // Copies "Correo" into the buffer, cut to maxLength - 1 characters and a
  // terminator: 0; -1 without touching the buffer when it holds nothing.
  LONG GetConduitName(char* buffer, std::int16_t maxLength) const;
  // One synchronisation run; see the steps in the definition.
  LONG OpenConduit(SyncProgressFn progress, const CSyncProperties* properties);
  // Shows the setup dialog with the conduit's help file as the host's help
  // file, and gives the host's back afterwards. Always 0; without a
  // configuration record nothing is shown.
  LONG ConfigureConduit(CConduitConfig* config);

  CMailSettings& Settings() { return m_Settings; }
  // The host's application object (HostProgramApp() unless set; null: none).
  void SetHostApp(CHostApp* app) { m_pHostApp = app; m_bHostAppSet = true; }

  // The help file that ConfigureConduit gives the host while the dialog is
  // up: "mevo20.hlp" in the folder of the host's help file, or in the
  // conduit's own folder when the host's path has no folder.
  CString ConduitHelpPath(const CString& hostHelpPath) const;

 private:
  CHostApp* HostApp() const { return m_bHostAppSet ? m_pHostApp : HostProgramApp(); }
  // Takes the scrambling key of the stored password from the setting beside
  // the library ("mevo20.ini"), or the built-in one.
  void LoadScrambleKey();
  CString ModuleFolder() const;

  bool m_bVersionAsked = false;
  CMailSettings m_Settings;
  int m_nAttachCount = 0;
  HMODULE m_hModule = nullptr;
  CHostApp* m_pHostApp = nullptr;
  bool m_bHostAppSet = false;
};

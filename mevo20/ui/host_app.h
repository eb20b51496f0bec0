// The application object of the program that loaded the conduit: its help
// file, its help viewer and its application profile. The sync manager's program offers them
// as exports of its own module (see sync_host.h).
#pragma once
#include "classlib/cstring.h"
#include "os/win32.h"

class CHostApp {
 public:
  virtual ~CHostApp() = default;
  virtual CString GetHelpFilePath() const = 0;
  virtual void SetHelpFilePath(const CString& path) = 0;
  virtual CString GetProfileString(const char* section, const char* key, const char* fallback) const = 0;
  // Shows the help of its current help file (HELP_CONTEXT with a context
  // number); nothing when the program has no help viewer.
  virtual void WinHelp(DWORD dwData, UINT nCmd) = 0;
};

// The application object of this process's program, or null when the
// program offers none.
CHostApp* HostProgramApp();

// "mail.inf" in the folder of the sync manager's program, whose full path
// is the entry KelvanePath of section [Core] of the host's profile.
CString HostMailInfPath(const CHostApp& app);

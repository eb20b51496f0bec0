// Which desktop mail system a run talks to, chosen by the Interface setting.
#pragma once
#include "classlib/cstring.h"

enum class eMailSystem {
  None,    // no known mail system: no run
  Mapi16,  // "mapi": 16-bit Simple MAPI through the thunk
  Mapi32,  // "mapi32": 32-bit Simple MAPI
  Vim,     // "vim" or "vim32"
};

// Compares the Interface setting with the known names, ignoring case.
eMailSystem ChooseMailSystem(const CString& strInterface);
// Whether the Interface setting names the 16-bit MAPI system, after whose
// run the conduit must stay loaded.
bool NeedsToStayLoaded(const CString& strInterface);

// The desktop mail systems the conduit talks to: the Interface setting names
// one, and each is reached through its adapter. A new adapter is added here,
// beside its own files.
#pragma once
#include <memory>

#include "classlib/cstring.h"
#include "engine/mail_sync.h"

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

// The adapter of one sync run (its run constructor, given the host's
// progress callback and the run's sync properties); null for no mail system.
// Throws std::bad_alloc.
std::unique_ptr<CMailSync> MakeRunAdapter(eMailSystem system, ProgressCallback pfnProgress,
                                          const void* pSyncProperties);
// The adapter through which the setup dialog tests a logon (its default
// constructor); null for "mapi", which is saved without a test, and for no
// mail system. Throws std::bad_alloc.
std::unique_ptr<CMailSync> MakeTestAdapter(eMailSystem system);

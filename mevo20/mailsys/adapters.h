// The adapter classes, one per desktop mail system. Their operations come
// with each mail system's own code; until then every one of them answers
// with the defaults of CMailSync.
#pragma once
#include "mailsys/mail_sync.h"

// Message conversion shared by both Simple MAPI adapters.
class CMapiCommon : public CMailSync {
 protected:
  using CMailSync::CMailSync;
};

// Simple MAPI through the 32-bit MAPI library (interface "mapi32").
class CMapi32Sync : public CMapiCommon {
 public:
  CMapi32Sync(ProgressCallback pfnProgress, const void* pSyncProperties);
  // For the setup dialog's logon test.
  CMapi32Sync();

 protected:
  // Built by the default constructor; changes the logon flags.
  bool m_bSetupLogon = false;
};

// Simple MAPI through the 16-bit thunk (interface "mapi").
class CMapi16Sync : public CMapiCommon {
 public:
  CMapi16Sync(ProgressCallback pfnProgress, const void* pSyncProperties);
};

// VIM date conversion.
class CVimCommon : public CMailSync {
 protected:
  using CMailSync::CMailSync;
};

// VIM through "vim32.dll" (interface "vim" or "vim32").
class CVimSync : public CVimCommon {
 public:
  CVimSync(ProgressCallback pfnProgress, const void* pSyncProperties);
  CVimSync();
};

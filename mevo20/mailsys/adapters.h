// The adapter classes, one per desktop mail system. The Simple MAPI ones
// live in their own files; the others answer with the defaults of CMailSync
// until their mail system's code comes.
#pragma once
#include "engine/mail_sync.h"
#include "mailsys/mapi16_sync.h"
#include "mailsys/mapi32_sync.h"
#include "mailsys/mapi_common.h"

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

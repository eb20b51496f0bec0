// The adapter classes, one per desktop mail system. The Simple MAPI and VIM
// ones live in their own files; the others answer with the defaults of
// CMailSync until their mail system's code comes.
#pragma once
#include "engine/mail_sync.h"
#include "mailsys/mapi32_sync.h"
#include "mailsys/mapi_common.h"
#include "mailsys/vim_sync.h"

// Simple MAPI through the 16-bit thunk (interface "mapi").
class CMapi16Sync : public CMapiCommon {
 public:
  CMapi16Sync(ProgressCallback pfnProgress, const void* pSyncProperties);
};

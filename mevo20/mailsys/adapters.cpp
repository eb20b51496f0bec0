#include "mailsys/adapters.h"

CMapi16Sync::CMapi16Sync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CMapiCommon(pfnProgress, pSyncProperties) {}

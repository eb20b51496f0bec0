#include "mailsys/adapters.h"

CMapi16Sync::CMapi16Sync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CMapiCommon(pfnProgress, pSyncProperties) {}

CVimSync::CVimSync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CVimCommon(pfnProgress, pSyncProperties) {}

CVimSync::CVimSync() = default;

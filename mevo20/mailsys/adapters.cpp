#include "mailsys/adapters.h"

CMapi32Sync::CMapi32Sync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CMapiCommon(pfnProgress, pSyncProperties) {}

CMapi32Sync::CMapi32Sync() : m_bSetupLogon(true) {}

CMapi16Sync::CMapi16Sync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CMapiCommon(pfnProgress, pSyncProperties) {}

CVimSync::CVimSync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CVimCommon(pfnProgress, pSyncProperties) {}

CVimSync::CVimSync() = default;

/*
 * Defines CVimSync's two constructors, which leave the work to CVimCommon.
 */
#include "mailsys/adapters.h"

CVimSync::CVimSync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CVimCommon(pfnProgress, pSyncProperties) {}

CVimSync::CVimSync() = default;

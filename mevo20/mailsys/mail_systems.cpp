#include "mailsys/mail_systems.h"

#include "mailsys/mapi16_sync.h"
#include "mailsys/mapi32_sync.h"
#include "mailsys/vim_sync.h"

eMailSystem ChooseMailSystem(const CString& strInterface) {
  if (strInterface.CompareNoCase("mapi") == 0) return eMailSystem::Mapi16;
  if (strInterface.CompareNoCase("mapi32") == 0) return eMailSystem::Mapi32;
  if (strInterface.CompareNoCase("vim") == 0 || strInterface.CompareNoCase("vim32") == 0) return eMailSystem::Vim;
  return eMailSystem::None;
}

bool NeedsToStayLoaded(const CString& strInterface) { return ChooseMailSystem(strInterface) == eMailSystem::Mapi16; }

std::unique_ptr<CMailSync> MakeRunAdapter(eMailSystem system, ProgressCallback pfnProgress,
                                          const void* pSyncProperties) {
  switch (system) {
    case eMailSystem::Mapi16: return std::make_unique<CMapi16Sync>(pfnProgress, pSyncProperties);
    case eMailSystem::Mapi32: return std::make_unique<CMapi32Sync>(pfnProgress, pSyncProperties);
    case eMailSystem::Vim: return std::make_unique<CVimSync>(pfnProgress, pSyncProperties);
    case eMailSystem::None: break;
  }
  return nullptr;
}

std::unique_ptr<CMailSync> MakeTestAdapter(eMailSystem system) {
  switch (system) {
    case eMailSystem::Mapi32: return std::make_unique<CMapi32Sync>();
    case eMailSystem::Vim: return std::make_unique<CVimSync>();
    case eMailSystem::Mapi16:
    case eMailSystem::None: break;
  }
  return nullptr;
}

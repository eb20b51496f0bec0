/*
 * Maps the Interface setting to a mail system by comparing whole names.
 */
#include "entry/mail_system_choice.h"

eMailSystem ChooseMailSystem(const CString& strInterface) {
  if (strInterface.CompareNoCase("mapi") == 0) return eMailSystem::Mapi16;
  if (strInterface.CompareNoCase("mapi32") == 0) return eMailSystem::Mapi32;
  if (strInterface.CompareNoCase("vim") == 0 || strInterface.CompareNoCase("vim32") == 0) return eMailSystem::Vim;
  return eMailSystem::None;
}

// Goes through ChooseMailSystem so that both answers agree: "MAPI" gives true, "mapi32" gives
// false.
bool NeedsToStayLoaded(const CString& strInterface) { return ChooseMailSystem(strInterface) == eMailSystem::Mapi16; }

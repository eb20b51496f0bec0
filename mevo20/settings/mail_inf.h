// "mail.inf", the list of desktop mail systems that the setup dialog
// offers: sections [MailSystem0], [MailSystem1], ... up to the first one
// without a System name.
#pragma once
#include <vector>

#include "classlib/cstring.h"

struct CMailSystemEntry {
  CString m_strSystem;     // shown in the dialog, stored as System
  CString m_strInterface;  // stored as Interface; chooses the adapter
  int m_nWin31 = 0;        // offered on Win32s
  int m_nWin95 = 0;        // offered on the Windows 95 family
  int m_nWinNT = 0;        // offered on the Windows NT family
  int m_nEnabledFields = 0;
};

// Every entry of the file, in file order (none when the file is missing).
std::vector<CMailSystemEntry> ReadMailSystems(const char* mailInfPath);
// Whether the entry is offered on this host, which counts as the Windows NT family.
bool IsOfferedHere(const CMailSystemEntry& entry);

/*
 * Reads the numbered mail-system sections of a profile file into entries, through ReadText and
 * ReadInt, and tells by the WinNT number alone whether an entry is offered on this host.
 */
#include "settings/mail_inf.h"

#include "os/win32.h"
#include "resources/conduit_strings.h"

namespace {

constexpr int kTextSize = 256;

CString ReadText(const char* section, UINT keyId, const char* path) {
  char buffer[kTextSize];
  GetPrivateProfileStringA(section, ConduitString(keyId), "", buffer, sizeof buffer, path);
  return CString(buffer);
}

int ReadInt(const char* section, UINT keyId, const char* path) {
  // A missing key counts as 0, so an entry without a WinNT key is not offered.
  return static_cast<int>(GetPrivateProfileIntA(section, ConduitString(keyId), 0, path));
}

}  // namespace

std::vector<CMailSystemEntry> ReadMailSystems(const char* mailInfPath) {
  std::vector<CMailSystemEntry> entries;
  // The numbering must have no gap: with sections 0, 1 and 3, the empty System name read for 2
  // ends the list after two entries. A missing file ends it at 0 in the same way.
  for (int i = 0;; ++i) {
    CString section;
    section.Format("%s%d", "MailSystem", i);
    CMailSystemEntry entry;
    entry.m_strSystem = ReadText(section, IDS_INF_SYSTEM, mailInfPath);
    if (entry.m_strSystem.IsEmpty()) return entries;
    entry.m_strInterface = ReadText(section, IDS_INF_INTERFACE, mailInfPath);
    entry.m_nWin31 = ReadInt(section, IDS_INF_WIN31, mailInfPath);
    entry.m_nWin95 = ReadInt(section, IDS_INF_WIN95, mailInfPath);
    entry.m_nWinNT = ReadInt(section, IDS_INF_WINNT, mailInfPath);
    entry.m_nEnabledFields = ReadInt(section, IDS_INF_ENABLED_FIELDS, mailInfPath);
    entries.push_back(entry);
  }
}

bool IsOfferedHere(const CMailSystemEntry& entry) { return entry.m_nWinNT != 0; }

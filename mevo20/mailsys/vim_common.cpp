/*
 * Converts between a CTime and the two packed DWORDs m_dwVimDate and m_dwVimTime, the state shared
 * with derived classes. A reader fills both fields and then calls GetMailTime; SetMailTime leaves
 * its result in them. Both directions use local time, and time 0 stands for a missing date.
 */
#include "mailsys/vim_common.h"

#include <ctime>

#include "os/win32.h"

CVimCommon::CVimCommon(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CMailSync(pfnProgress, pSyncProperties) {}

CVimCommon::CVimCommon() = default;

CVimCommon::~CVimCommon() = default;

int CVimCommon::KeepsMailIds() { return 0; }

void CVimCommon::GetMailTime(CTime* pTime) {
  // 0 is what SetMailTime writes for a message without a date; read back, it
  // must stay without one rather than become a day of year 0.
  if (m_dwVimDate == VIM_NO_DATE || m_dwVimDate == 0) {
    *pTime = CTime(0);
    return;
  }
  // 0x07CD0C1F gives year 0x07CD = 1997, month 0x0C = 12 and day 0x1F = 31.
  const int year = static_cast<int>(m_dwVimDate >> 16);
  const int month = static_cast<int>((m_dwVimDate >> 8) & 0xFF);
  const int day = static_cast<int>(m_dwVimDate & 0xFF);
  int hour = 0, minute = 0, second = 0;
  if (m_dwVimTime != VIM_NO_TIME) {
    hour = static_cast<int>(m_dwVimTime >> 24);
    minute = static_cast<int>((m_dwVimTime >> 16) & 0xFF);
    second = static_cast<int>((m_dwVimTime >> 8) & 0xFF);
  }
  *pTime = CTime(year, month, day, hour, minute, second);
}

void CVimCommon::SetMailTime(const CTime* pTime) {
  m_dwVimDate = 0;
  m_dwVimTime = 0;
  struct tm local {};
  if (pTime->GetTime() == 0 || !pTime->GetLocalTm(&local)) return;
  // tm_year counts from 1900 and tm_mon from 0: 97 and 11 are packed as 1997 and 12.
  m_dwVimDate = (static_cast<DWORD>(local.tm_year + 1900) << 16) | (static_cast<DWORD>(local.tm_mon + 1) << 8) |
                static_cast<DWORD>(local.tm_mday);
  m_dwVimTime = (static_cast<DWORD>(local.tm_hour) << 24) | (static_cast<DWORD>(local.tm_min) << 16) |
                (static_cast<DWORD>(local.tm_sec) << 8);
}

// CVimCommon: what does not depend on how VIM is reached: the packed date
// and time VIM hands over, and the answer that message references do not
// last from one run to the next.
#pragma once
#include "engine/mail_sync.h"

class CVimCommon : public CMailSync {
 public:
  int KeepsMailIds() override;

 protected:
  CVimCommon(ProgressCallback pfnProgress, const void* pSyncProperties);
  CVimCommon();
  ~CVimCommon() override;

  // The local moment of m_dwVimDate and m_dwVimTime; a date with all bits
  // set (or 0, what SetMailTime writes for no date) gives time 0, a time
  // with all bits set midnight.
  void GetMailTime(CTime* pTime) override;
  // Writes the local date and time of the moment; time 0 gives 0 in both.
  void SetMailTime(const CTime* pTime) override;

  DWORD m_dwVimDate = 0;  // year << 16 | month << 8 | day
  DWORD m_dwVimTime = 0;  // hour << 24 | minute << 16 | second << 8
};

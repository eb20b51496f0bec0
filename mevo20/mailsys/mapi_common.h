// CMapiCommon: what both Simple MAPI adapters share whatever way they reach
// Simple MAPI: a CMessage turned into the outgoing MapiMessage and a read
// MapiMessage turned back into a CMessage, the date text conversions, and the
// release of what the build allocated.
#pragma once
#include <memory>
#include <vector>

#include "engine/mail_sync.h"
#include "os/win32.h"

class CMailSettings;

// Room for the date text "YYYY/MM/DD HH:MM" and its terminator, and more.
constexpr std::size_t MAIL_DATE_SIZE = 80;
// Subjects handed to Simple MAPI are cut to this many characters.
constexpr int MAPI_SUBJECT_LENGTH = 256;

class CMapiCommon : public CMailSync {
 public:
  int KeepsMailIds() override;

 protected:
  CMapiCommon(ProgressCallback pfnProgress, const void* pSyncProperties);
  CMapiCommon();
  ~CMapiCommon() override;

  void BuildDesktopMail(CMessage* pMessage) override;
  void ConvertDesktopMail(CMessage* pMessage) override;
  // Reads m_szMailDate ("YYYY/MM/DD HH:MM", local time) by its fixed
  // positions. A text shorter than those 16 characters gives no date (0).
  void GetMailTime(CTime* pTime) override;
  // Writes the time into m_szMailDate; time 0 gives the empty text.
  void SetMailTime(const CTime* pTime) override;
  void ReleaseDesktopMail() override;

  // The credentials the logon reads: from the library's settings object
  // during a run, from the values being edited in the setup dialog; empty
  // without either.
  CString Profile();
  CString Password();

  // The end of a find-next step with the 512-byte result: the end of the
  // inbox (MAPI_E_NO_MESSAGES) gives 0 and no current message; a found id
  // becomes the current message only when it ends inside the buffer (cut,
  // it would name another message or none); any other outcome is reported
  // as 5015 and leaves the current message as it was.
  LONG TakeFoundMailId(LONG status, const char (&found)[CUR_MAIL_ID_SIZE]);
  // Deletes the temporary file of every attachment of the read message.
  void DeleteAttachmentFiles();
  // A resolution found m_pResolvedRecip: sets m_bRecipResolved and gives
  // copies of its display name (by the adapter's rule) and of its address,
  // null where it has none.
  void TakeResolvedRecipient(CString (*pfnDisplayName)(const char*), std::unique_ptr<CString>& rpDisplayName,
                             std::unique_ptr<CString>& rpAddress);

  HMODULE m_hMapiLib = nullptr;                 // the loaded "Mapi32.dll"
  LHANDLE m_hMapiSession = 0;                   // set by the logon
  MapiMessage m_OutMessage{};                   // filled between BuildDesktopMail and ReleaseDesktopMail
  lpMapiMessage m_pReadMessage = nullptr;       // the mail system's, until FreeMail
  lpMapiRecipDesc m_pResolvedRecip = nullptr;   // the mail system's, within ResolveName only
  char m_szMailDate[MAIL_DATE_SIZE] = {};       // hand-over of the date conversions
  int m_bSetupTest = 0;                         // 1: made for the setup dialog's logon test
  // Whether the last ResolveName found a recipient. The recipient itself is
  // freed before ResolveName returns, so its pointer is never the sign.
  bool m_bRecipResolved = false;

 private:
  LPSTR OutText(const CString& text);
  void AddOutRecipient(const CRecipient& recipient);

  // What m_OutMessage points to, owned here until ReleaseDesktopMail.
  std::vector<std::unique_ptr<char[]>> m_OutTexts;
  std::unique_ptr<MapiRecipDesc> m_pOutOriginator;
  std::unique_ptr<MapiRecipDesc[]> m_pOutRecips;
};

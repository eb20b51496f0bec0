// CMapi16Sync: the desktop mail system through a 16-bit Simple MAPI
// (interface "mapi"), reached through the thunk of mapi_thunk.h. Every
// operation is one numbered request whose argument block carries the
// Simple MAPI arguments; the 16-bit side holds the session. The message
// conversions are those of CMapiCommon.
#pragma once
#include <cstddef>
#include <initializer_list>

#include "mailsys/mapi_common.h"
#include "mailsys/mapi_thunk.h"

class CMapi16Sync : public CMapiCommon {
 public:
  // Announces the object to the 16-bit side (request 8) when the thunk is
  // registered. There is no default constructor: the setup dialog never
  // tries a logon through the thunk.
  CMapi16Sync(ProgressCallback pfnProgress, const void* pSyncProperties);
  // Takes leave of the 16-bit side (request 9) when the thunk is registered.
  ~CMapi16Sync() override;

  LONG SendMail(CMessage* pMessage) override;
  LONG FindNextMail() override;
  LONG DeleteMail() override;
  LONG MarkMailRead() override;
  LONG ReadMail() override;
  // Request 10; MAIL_LIBRARY_MISSING, unreported, without the thunk.
  LONG MailControl(void* pData, LONG nValue) override;
  // Logs on with the UserAccount and Password settings (no profile).
  LONG OpenMailSystem() override;
  LONG CloseMailSystem() override;

 protected:
  // Deletes the read message's attachment files, then has the 16-bit side
  // free the message.
  LONG FreeMail() override;
  LONG ResolveName(const CString& strName, std::unique_ptr<CString>& rpDisplayName,
                   std::unique_ptr<CString>& rpAddress) override;

 private:
  // Sends one request: the block (null for none) and the list of the block
  // words, by position, that hold flat addresses (none: no list at all).
  static LONG Request(eThunkRequest nRequest, ThunkWord* pBlock, std::initializer_list<std::size_t> translated);
  CString UserAccount();
};

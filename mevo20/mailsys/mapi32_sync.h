// CMapi32Sync: the desktop mail system through the 32-bit Simple MAPI
// library "Mapi32.dll" (interface "mapi32"), loaded at run time. Every
// operation is one Simple MAPI call, looked up by its published name at the
// moment of the call; a missing library or entry point gives
// MAIL_LIBRARY_MISSING. No call lets Simple MAPI show a dialog.
#pragma once
#include "mailsys/mapi_common.h"

// The module name the library is loaded by.
constexpr const char* MAPI32_LIBRARY = "Mapi32.dll";
// Logon flags: a sync run asks for a new session and the newest mail; the
// setup dialog's logon test passes only the conduit's own flag. That flag
// has no published Simple MAPI meaning: every logon of the conduit has
// always passed it, and it is passed unchanged.
constexpr FLAGS MAPI_CONDUIT_LOGON_FLAG = 0x10;
constexpr FLAGS MAPI_RUN_LOGON_FLAGS = MAPI_FORCE_DOWNLOAD | MAPI_NEW_SESSION | MAPI_CONDUIT_LOGON_FLAG;
constexpr FLAGS MAPI_SETUP_LOGON_FLAGS = MAPI_CONDUIT_LOGON_FLAG;

class CMapi32Sync : public CMapiCommon {
 public:
  CMapi32Sync(ProgressCallback pfnProgress, const void* pSyncProperties);
  // For the setup dialog's logon test.
  CMapi32Sync();
  ~CMapi32Sync() override;

  LONG SendMail(CMessage* pMessage) override;
  LONG FindNextMail() override;
  LONG DeleteMail() override;
  LONG MarkMailRead() override;
  LONG ReadMail() override;
  LONG MailControl(void* pData, LONG nValue) override;
  // Loads the library and logs on, or finds it loaded and does nothing. A
  // failed logon leaves the library loaded: only CloseMailSystem unloads it.
  LONG OpenMailSystem() override;
  // Logs off and unloads the library.
  LONG CloseMailSystem() override;

 protected:
  // Deletes the read message's attachment files, then frees the message.
  LONG FreeMail() override;
  LONG ResolveName(const CString& strName, std::unique_ptr<CString>& rpDisplayName,
                   std::unique_ptr<CString>& rpAddress) override;

 private:
  // The entry point of that name in the loaded library; null when the
  // library is not loaded or does not export it.
  template <typename Fn>
  Fn Entry(const char* pszName) const;
};

// CVimSync: the desktop mail system through VIM, the library "vim32.dll"
// (interfaces "vim" and "vim32"), loaded at run time. Every VIM function is
// looked up by name when it is needed; a missing library or function gives
// MAIL_LIBRARY_MISSING. VIM names a message by an 8-byte reference, so this
// adapter works with m_CurMailRef alone and leaves m_szCurMailId empty.
#pragma once
#include "classlib/entry_point.h"
#include "mailsys/vim_common.h"
#include "os/win32.h"

// The module name the library is loaded by.
constexpr const char* VIM32_LIBRARY = "vim32.dll";
// Message references fetched per enumeration call.
constexpr WORD ENUM_BATCH = 10;
// Message text is read in chunks of at most this many bytes.
constexpr DWORD VIM_TEXT_CHUNK = 8192;

class CVimSync : public CVimCommon {
 public:
  CVimSync(ProgressCallback pfnProgress, const void* pSyncProperties);
  // For the setup dialog's logon test.
  CVimSync();
  ~CVimSync() override;

  // Creates the message, builds it and sends it; a message that could not
  // be built whole or sent is closed, reported and kept on the handheld.
  LONG SendMail(CMessage* pMessage) override;
  // The next message of the inbox, from a batch of up to ENUM_BATCH
  // references; the start of the inbox when m_CurMailRef is zero.
  LONG FindNextMail() override;
  LONG DeleteMail() override;
  LONG MarkMailRead() override;
  LONG ReadMail() override;
  LONG MailControl(void* pData, LONG nValue) override;
  // Loads the library, initialises VIM, opens the session and the inbox, or
  // finds the library loaded and does nothing. A failed open leaves the
  // library loaded: only CloseMailSystem unloads it.
  LONG OpenMailSystem() override;
  // Closes the inbox and the session, ends VIM and unloads the library.
  LONG CloseMailSystem() override;

 protected:
  // Writes the headers, the recipients and the text into m_hVimMessage.
  // m_nBuildStatus tells whether the recipients and the text got there.
  void BuildDesktopMail(CMessage* pMessage) override;
  // Fills the message from the open m_hVimMessage.
  void ConvertDesktopMail(CMessage* pMessage) override;
  // Looks the address up in the post office's address books: 0 when a book
  // knows it (the record then names that book), -1 otherwise.
  int FindInAddressBooks(const CString& strAddress, VIMRECIPIENT& rRecipient);

  HMODULE m_hVimLib = nullptr;      // the loaded "vim32.dll"
  VIMSESSION m_hVimSession = 0;
  VIMMESSAGE m_hVimMessage = 0;     // being sent, or opened for reading
  VIMCONTAINER m_hVimContainer = 0; // the inbox
  VIMREF m_EnumPos{};               // where the next batch starts; 0 at the start
  WORD m_wEnumCount = 0;            // references asked for, then delivered
  WORD m_wEnumMore = 0;             // set by VIM when more messages follow the batch
  VIMREF m_EnumRefs[ENUM_BATCH] = {};
  WORD m_wEnumUnread[ENUM_BATCH] = {};
  VIMATTRDESC m_EnumAttrs[2] = {};
  WORD m_wEnumIndex = 0;            // the current message in the batch
  // 0 when BuildDesktopMail wrote every recipient and the text; else the
  // status of the write that failed, or MAIL_LIBRARY_MISSING.
  LONG m_nBuildStatus = 0;

 private:
  // The entry point of that name in the loaded library; null when the
  // library is not loaded or does not export it.
  template <typename Fn>
  Fn Entry(const char* pszName) const;

  LONG FetchBatch();
  void CloseVimMessage();
  // MarkMailRead and DeleteMail: one call on the current reference.
  LONG OnCurrentMail(const char* pszFunction, UINT nFailureString);
  LONG WriteRecipient(const CRecipient& recipient);
  LONG WriteText(const CMessage& message);
  // The recipient address as VIM is given it: an Internet address goes
  // through the gateway of the settings (string 5027 when there is none).
  CString GatewayAddress(const CString& strAddress);
  void ReadHeaders(CMessage& message);
  void ReadItems(CMessage& message);
  CString ReadText(const VIMREF& item);
  void ReadRecipients(CMessage& message);
};

template <typename Fn>
Fn CVimSync::Entry(const char* pszName) const {
  return m_hVimLib ? kd::EntryAs<Fn>(GetProcAddress(m_hVimLib, pszName)) : nullptr;
}

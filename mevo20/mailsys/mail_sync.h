// CMailSync: the conduit object of one sync run. It carries the sync engine
// and the seventeen operations through which the engine reaches the desktop
// mail system; one adapter class per mail system overrides them. Each
// public operation reports its own failure to the sync log and returns a
// status (0 success). The defaults here report the failure and return the
// number of the string they logged, so an adapter that supplies nothing
// fails cleanly at the first operation.
#pragma once
#include <array>
#include <cstddef>
#include <memory>

#include "classlib/cstring.h"
#include "classlib/ctime.h"
#include "handheld/hh_converter.h"
#include "os/win_types.h"
#include "prefs/filter.h"
#include "store/message.h"
#include "store/message_mgr.h"

// The mail library, the thunk or one of the library's entry points is not
// available.
constexpr LONG MAIL_LIBRARY_MISSING = 0x1100;

// The host's progress callback, kept with the run.
using ProgressCallback = void (*)(const char* pszText);

// The part of the host's sync-properties block that the conduit copies.
constexpr std::size_t SYNC_PROPERTIES_SIZE = 1198;
// Room for the current desktop message id and its terminator.
constexpr std::size_t CUR_MAIL_ID_SIZE = 512;

class CMailSync {
 public:
  // Slots 0-16, in this order.
  virtual LONG SendMail(CMessage* pMessage);
  virtual LONG FindNextMail();
  virtual LONG DeleteMail();
  virtual LONG MarkMailRead();
  virtual LONG ReadMail();

 protected:
  virtual LONG FreeMail();
  // On success the resolved name and address, newly allocated (null where
  // the mail system gave none); the caller owns them.
  virtual LONG ResolveName(const CString& strName, std::unique_ptr<CString>& rpDisplayName,
                           std::unique_ptr<CString>& rpAddress);

 public:
  virtual LONG MailControl(void* pData, LONG nValue);
  // Nonzero when desktop message ids stay valid from one run to the next.
  virtual int KeepsMailIds();

 protected:
  virtual void BuildDesktopMail(CMessage* pMessage);
  virtual void ConvertDesktopMail(CMessage* pMessage);
  virtual void GetMailTime(CTime* pTime);
  virtual void SetMailTime(const CTime* pTime);
  virtual void ReleaseDesktopMail();

 public:
  virtual ~CMailSync();
  virtual LONG OpenMailSystem();
  virtual LONG CloseMailSystem();

  CMailSync(const CMailSync&) = delete;
  CMailSync& operator=(const CMailSync&) = delete;

  // The sync-properties block as copied at construction (zeros when built
  // without one).
  const std::array<BYTE, SYNC_PROPERTIES_SIZE>& SyncProperties() const { return m_SyncProps; }
  ProgressCallback Progress() const { return m_pfnProgress; }

 protected:
  // Keeps the callback and a copy of the block, and makes the converter;
  // the store and the preferences come with the run.
  CMailSync(ProgressCallback pfnProgress, const void* pSyncProperties);
  CMailSync() : CMailSync(nullptr, nullptr) {}

  std::unique_ptr<CHHMailConverter> m_pConverter;
  ProgressCallback m_pfnProgress = nullptr;
  std::array<BYTE, SYNC_PROPERTIES_SIZE> m_SyncProps{};
  BYTE m_nDbHandle = 0;

  std::unique_ptr<CMessageMgr> m_pMessageMgr;  // "mail.dat", from LoadMessageStore on
  CMessage* m_pCurMessage = nullptr;            // not owned
  std::unique_ptr<CFilter> m_pMailPrefs;        // the handheld's mail preferences
  MailRef m_CurMailRef;                         // current desktop message (VIM)
  char m_szCurMailId[CUR_MAIL_ID_SIZE] = {};    // current desktop message (Simple MAPI)
};

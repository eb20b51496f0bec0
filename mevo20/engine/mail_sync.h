// CMailSync: the conduit object of one sync run. It declares the seventeen
// operations through which the sync engine (CSyncEngine, sync_engine.h)
// reaches the desktop mail system, and the members they share with it; one
// adapter class per mail system overrides them. RunSync runs the engine over
// the adapter. Each public operation reports its own failure to the sync log
// and returns a status (0 success). The defaults here report the failure and
// return the number of the string they logged, so an adapter that supplies
// nothing fails cleanly at the first operation.
#pragma once
#include <array>
#include <cstddef>
#include <memory>

#include "classlib/cstring.h"
#include "classlib/ctime.h"
#include "engine/engine_status.h"
#include "os/win32.h"
#include "prefs/filter.h"
#include "store/message.h"
#include "store/message_mgr.h"

class CMailSettings;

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

  // One sync run (CSyncEngine::Run): the registration status when the sync
  // manager refuses the run, else 0 (the outcome goes to the sync log).
  LONG RunSync();
  // The settings the run loads, and saves after overwriting the handheld:
  // the library-wide object, given before RunSync. Without one the run
  // keeps its own.
  void SetSettings(CMailSettings* pSettings) { m_pSettings = pSettings; }

  // The sync-properties block as copied at construction (zeros when built
  // without one).
  const std::array<BYTE, SYNC_PROPERTIES_SIZE>& SyncProperties() const { return m_SyncProps; }
  ProgressCallback Progress() const { return m_pfnProgress; }

 protected:
  // Keeps the callback and a copy of the block; the store, the converter
  // and the preferences come with the run.
  CMailSync(ProgressCallback pfnProgress, const void* pSyncProperties);
  CMailSync() : CMailSync(nullptr, nullptr) {}

  CMailSettings& Settings();

  // What the operations share with the engine: the message in hand (made by
  // the engine from a handheld record, or by ReadMail from the desktop, and
  // owned by the engine until the store adopts it or it is dropped), the
  // handheld's mail preferences (their signature ends outgoing mail) and the
  // current desktop message.
  std::unique_ptr<CMessage> m_pCurMessage;
  std::unique_ptr<CFilter> m_pMailPrefs;
  MailRef m_CurMailRef;                       // current desktop message (VIM)
  char m_szCurMailId[CUR_MAIL_ID_SIZE] = {};  // current desktop message (Simple MAPI)

  // How the run makes its message store; null when it cannot be made.
  using MessageStoreMaker = CMessageMgr* (*)();
  MessageStoreMaker m_pfnMakeMessageStore;

 private:
  // The run itself: everything else of it is the engine's, out of the
  // adapters' reach.
  friend class CSyncEngine;

  ProgressCallback m_pfnProgress = nullptr;
  std::array<BYTE, SYNC_PROPERTIES_SIZE> m_SyncProps{};
  CMailSettings* m_pSettings = nullptr;
  std::unique_ptr<CMailSettings> m_pOwnSettings;
};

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
#include <set>
#include <span>

#include "classlib/cstring.h"
#include "classlib/ctime.h"
#include "engine/engine_status.h"
#include "engine/handheld_link.h"
#include "handheld/hh_converter.h"
#include "os/win32.h"
#include "prefs/filter.h"
#include "store/message.h"
#include "store/message_mgr.h"

class CHandheldIds;
class CMailSettings;
class CRecordBuffer;
class CSentOutbox;
class CSyncPropertiesCopy;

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

  // However fast mail keeps arriving, a walk through the desktop inbox ends:
  // it meets at most this many messages besides those the store already
  // knew. What it did not reach waits for the next run, which walks past the
  // mail it knows and goes as far again.
  static constexpr std::size_t kNewMailPerWalk = 1000;

  // One sync run, told step by step in its definition: the registration
  // status when the sync manager refuses the run, else 0 (the outcome goes
  // to the sync log).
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
  // Keeps the callback and a copy of the block, and makes the converter;
  // the store and the preferences come with the run.
  CMailSync(ProgressCallback pfnProgress, const void* pSyncProperties);
  CMailSync() : CMailSync(nullptr, nullptr) {}

  // Steps of the run.
  LONG LoadMessageStore();
  LONG OpenMailDb();
  void ReadMailPrefs();
  LONG SendOutbox();
  // True when the store was saved (or there is none to save).
  bool SaveMessageStore();
  // Writes the message to its handheld record (a new one while it has no
  // record id), with the desktop's read state.
  LONG WriteRecord(CMessage& message);

  // The mail exchange (sync types 0 and 1), the desktop-overwrites-handheld
  // pass (sync type 3), and the passes they chain.
  LONG ExchangeMail();
  LONG OverwriteHandheld();
  using Pass = LONG (CMailSync::*)();
  LONG RunPasses(std::span<const Pass> passes, UINT nStepString);
  LONG DeleteAllRecords();
  LONG MarkHandheldRecords();
  LONG ForgetRecordsGoneFromHandheld();
  LONG FetchDesktopInbox();
  LONG ApplyHandheldChanges();
  LONG RemoveGoneRecords();
  LONG PushReadStates();
  LONG CopyNewMail();
  // What a changed handheld record in hand (m_pCurMessage) does to its
  // stored message.
  LONG OnHandheldDeleted();
  LONG OnHandheldChanged();
  // Whether the mail preferences let a desktop message reach the handheld.
  bool PassesFilter(const CMessage& message) const;

  CMailSettings& Settings();

  std::unique_ptr<CHHMailConverter> m_pConverter;
  ProgressCallback m_pfnProgress = nullptr;
  std::array<BYTE, SYNC_PROPERTIES_SIZE> m_SyncProps{};
  BYTE m_nDbHandle = 0;

  std::unique_ptr<CMessageMgr> m_pMessageMgr;  // "mail.dat", from LoadMessageStore on
  std::unique_ptr<CMessage> m_pCurMessage;      // the message in hand, until stored or dropped
  std::unique_ptr<CFilter> m_pMailPrefs;        // the handheld's mail preferences
  MailRef m_CurMailRef;                         // current desktop message (VIM)
  char m_szCurMailId[CUR_MAIL_ID_SIZE] = {};    // current desktop message (Simple MAPI)

  // How LoadMessageStore makes the store; null when it cannot be made.
  using MessageStoreMaker = CMessageMgr* (*)();
  MessageStoreMaker m_pfnMakeMessageStore;

 private:
  CSyncPropertiesCopy Properties() const;
  CString StorePath() const;
  const CFilter& MailPrefs() const;

  // The message in hand, made by a step or by ReadMail, is held by the
  // engine until the store adopts it or it is dropped; m_pCurMessage is
  // null afterwards. HoldNewMessage gives the new message it holds.
  CMessage* HoldNewMessage();
  void DropCurMessage();
  void StoreCurMessage();
  // The message in hand takes the place of the stored message with this
  // number, which is deleted.
  void ReplaceWithCurMessage(int nIndex);

  // Names the stored message as the current desktop message: false, with
  // nothing named, when its id does not fit m_szCurMailId (an id is never
  // cut: a cut id would name another message).
  bool SelectDesktopMail(const CMessage& stored);
  void ClearCurMail();
  bool NoCurMail() const;
  CString CurMailId() const;
  // MarkMailRead / DeleteMail on a stored message; a successful mark sets
  // m_bRead on it and on the message in hand.
  LONG MarkStoredMailRead(CMessage& stored);
  LONG DeleteStoredMail(CMessage& stored);

  // The handheld's record ids: the status of the count or of the position
  // map, whichever failed (rCountFailed tells which).
  LONG ReadRecordIds(CHandheldIds& rIds, bool& rCountFailed);
  LONG ApplyChangedRecord(HHRecordRequest& request, CHandheldIds& rIds);
  LONG AdoptUnseenRecord(DWORD nRecordId, CRecordBuffer& buffer);
  // The stored inbox message that the record is, as if it were in the inbox.
  CMessage* MatchAsInbox(CMessage& record);
  LONG PurgeHandheld();
  bool StillInInbox(int nIndex, CRecordBuffer& buffer, HHRecordRequest& request);
  // One outbox record in the request: sent (unless an earlier run sent it)
  // and deleted from the handheld.
  LONG SendOutboxRecord(HHRecordRequest& request, CSentOutbox& sent);
  // A record larger than the record buffer cannot be read: it is named in
  // the log (once a run) and left on the handheld untouched, and the step
  // that met it goes on with the next record.
  static bool IsOversized(LONG status) { return status == CM_TOO_BIG; }
  void SkipOversizedRecord(const HHRecordRequest& request);

  CHandheldLink m_Link;
  bool m_bChangesTaken = false;  // the exchange took every handheld change into the store
  std::set<DWORD> m_OversizedRecords;  // named in the log this run
  CMailSettings* m_pSettings = nullptr;
  std::unique_ptr<CMailSettings> m_pOwnSettings;
};

// CSyncEngine: one sync run over the adapter of a desktop mail system. The
// run's order (run_sync.cpp), the exchange passes (mail_exchange.cpp) and the
// message in hand (current_mail.cpp) are the engine's; it reaches the mail
// system only through the adapter's operations and the members they share
// (CMailSync). The engine's own state (the store, the converter, the link
// to the handheld, its database) lives here, where no adapter can write it.
#pragma once
#include <cstddef>
#include <memory>
#include <set>
#include <span>

#include "engine/handheld_link.h"
#include "engine/mail_sync.h"
#include "handheld/hh_converter.h"

class CHandheldIds;
class CRecordBuffer;
class CSentOutbox;
class CSyncPropertiesCopy;

class CSyncEngine {
 public:
  explicit CSyncEngine(CMailSync& mail);
  CSyncEngine(const CSyncEngine&) = delete;
  CSyncEngine& operator=(const CSyncEngine&) = delete;

  // The run, told step by step in its definition: the registration status
  // when the sync manager refuses the run, MAIL_SYNC_BUSY when another run of
  // the user held the conduit's folder for longer than a run waits, else 0.
  LONG Run();

  // However fast mail keeps arriving, a walk through the desktop inbox ends.
  // It reads all the mail that was there when it began, and stops once it
  // has taken this many new messages delivered since (dated from the walk's
  // start on); what it did not reach waits for the next run, which knows
  // what this one took and goes as far again.
  static constexpr std::size_t kLaterMailPerWalk = 1000;
  // A mail system that dates nothing cannot tell later mail apart: a walk
  // takes at most this many messages new to the store, whatever their date.
  static constexpr std::size_t kNewMailPerWalk = 100000;

 private:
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
  using Pass = LONG (CSyncEngine::*)();
  LONG RunPasses(std::span<const Pass> passes, UINT nStepString);
  LONG DeleteAllRecords();
  LONG MarkHandheldRecords();
  LONG ForgetRecordsGoneFromHandheld();
  LONG FetchDesktopInbox();
  LONG ApplyHandheldChanges();
  LONG RemoveGoneRecords();
  LONG PushReadStates();
  LONG CopyNewMail();
  // What a changed handheld record, the message in hand, does to its
  // stored message.
  LONG OnHandheldDeleted(CMessage& record);
  LONG OnHandheldChanged(CMessage& record);
  // Whether the mail preferences let a desktop message reach the handheld.
  bool PassesFilter(const CMessage& message) const;

  CMailSettings& Settings();
  CSyncPropertiesCopy Properties() const;
  CString StorePath() const;
  const CFilter& MailPrefs() const;

  // The message in hand (the adapter's m_pCurMessage), made by a step or by
  // ReadMail, is held until the store adopts it or it is dropped; it is
  // null afterwards. HoldNewMessage gives the new message it holds;
  // ReadDesktopMail reads the current desktop message into it.
  CMessage* HoldNewMessage();
  LONG ReadDesktopMail();
  CMessage& CurMessage();
  void DropCurMessage();
  void StoreCurMessage();
  // The message in hand takes the place of the stored message with this
  // number, which is deleted.
  void ReplaceWithCurMessage(int nIndex);

  // Names the stored message as the current desktop message: false, with
  // nothing named, when its id does not fit the adapter's id buffer (an id
  // is never cut: a cut id would name another message).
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
  // Reads the record of stored inbox message nIndex into the request and
  // tells where it is: still in the handheld inbox (or deleted category);
  // elsewhere, filed or written over by the user since, in which case the
  // record (when it can be unpacked) takes the stored message's place; or
  // not readable.
  enum class eInboxRecord { InInbox, Elsewhere, Unreadable };
  eInboxRecord LocateInboxRecord(int nIndex, CRecordBuffer& buffer, HHRecordRequest& request);
  // One outbox record in the request: sent (unless an earlier run sent it)
  // and deleted from the handheld.
  LONG SendOutboxRecord(HHRecordRequest& request, CSentOutbox& sent);
  // A record larger than the record buffer cannot be read: it is named in
  // the log (once a run) and left on the handheld untouched, and the step
  // that met it goes on with the next record.
  static bool IsOversized(LONG status) { return status == CM_TOO_BIG; }
  void SkipOversizedRecord(const HHRecordRequest& request);

  CMailSync& m_Mail;
  std::unique_ptr<CHHMailConverter> m_pConverter;
  std::unique_ptr<CMessageMgr> m_pMessageMgr;  // "mail.dat", from LoadMessageStore on
  BYTE m_nDbHandle = 0;
  CHandheldLink m_Link;
  bool m_bChangesTaken = false;        // the exchange took every handheld change into the store
  std::set<DWORD> m_OversizedRecords;  // named in the log this run
};

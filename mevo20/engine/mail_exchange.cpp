// The mail exchange: the desktop inbox mirrored onto the handheld's inbox
// category, and the user's handheld actions (read, filed, deleted) carried
// back to the desktop. The message store pairs each desktop message with its
// handheld record between runs.
#include <algorithm>
#include <memory>
#include <new>
#include <unordered_set>

#include "engine/handheld_ids.h"
#include "engine/sync_engine.h"
#include "engine/record_buffer.h"
#include "handheld/hh_categories.h"
#include "log/sync_log.h"
#include "prefs/filter_decision.h"
#include "resources/conduit_strings.h"

namespace {

constexpr WORD YIELD_PER_MESSAGE = 100;
// A position-map request delivers at most this many ids (four bytes each
// in a buffer counted in 16 bits).
constexpr std::size_t kIdsPerMap = 0xFFFF / 4;

bool IsKeptOnHandheld(LONG nCategory) {
  return nCategory == CATEGORY_OUTBOX || nCategory == CATEGORY_FILED || nCategory == CATEGORY_DRAFT;
}

bool IsDeletedRecord(const CMessage& record) {
  return record.m_nRecState == RECSTATE_DELETED || record.m_nCategory == CATEGORY_DELETED;
}

// Calls fn(message) for every stored message, in store order.
template <typename Fn>
void ForEachStored(const CMessageMgr& store, Fn fn) {
  for (int i = 0; i < store.GetCount(); ++i) fn(*store.GetAt(i));
}

}  // namespace

LONG CSyncEngine::ExchangeMail() {
  if (MailPrefs().m_nFilterMode == FILTER_SEND_ONLY) return 0;
  static constexpr Pass kPasses[] = {
      &CSyncEngine::MarkHandheldRecords, &CSyncEngine::ForgetRecordsGoneFromHandheld,
      &CSyncEngine::FetchDesktopInbox,   &CSyncEngine::ApplyHandheldChanges,
      &CSyncEngine::RemoveGoneRecords,   &CSyncEngine::PushReadStates,
      &CSyncEngine::CopyNewMail,
  };
  if (const LONG status = RunPasses(kPasses, IDS_STEP_EXCHANGE)) return status;
  // The handheld forgets its change marks once the store that took the
  // changes is saved (RunSync).
  m_bChangesTaken = true;
  return 0;
}

// The handheld is emptied and refilled from the desktop inbox and from the
// stored outbox, filed and draft messages.
LONG CSyncEngine::OverwriteHandheld() {
  if (MailPrefs().m_nFilterMode == FILTER_SEND_ONLY) return 0;
  static constexpr Pass kPasses[] = {&CSyncEngine::DeleteAllRecords, &CSyncEngine::FetchDesktopInbox,
                                     &CSyncEngine::MarkHandheldRecords, &CSyncEngine::CopyNewMail};
  return RunPasses(kPasses, IDS_STEP_OVERWRITE);
}

// The first pass that fails ends the chain with its status; one that did not
// say why in the log is named there.
LONG CSyncEngine::RunPasses(std::span<const Pass> passes, UINT nStepString) {
  for (const Pass pass : passes)
    if (const LONG status = RunExplained(nStepString, [&] { return (this->*pass)(); })) return status;
  return 0;
}

LONG CSyncEngine::DeleteAllRecords() { return m_Link.Call(CmDeleteAll, m_nDbHandle); }

// m_bOnHandheld stays set only where the handheld still has the record.
// When the ids cannot be read the marks stay as they are: clearing them would
// be saved with the store and lose which messages have a record.
LONG CSyncEngine::MarkHandheldRecords() {
  CHandheldIds ids;
  bool bCountFailed = false;
  const LONG status = ReadRecordIds(ids, bCountFailed);
  if (status != 0) return status;
  ForEachStored(*m_pMessageMgr, [&](CMessage& m) {
    if (m.m_bOnHandheld) m.m_bOnHandheld = ids.Contains(static_cast<DWORD>(m.m_nRecordId.Get()));
  });
  return 0;
}

// Mail the handheld made (outbox, filed, draft) lives on the handheld alone:
// once its record is gone (sent, deleted by the user, or gone since a save of
// mail.dat was lost) the stored copy goes too, rather than be written back
// to the handheld, and an outbox message sent again.
LONG CSyncEngine::ForgetRecordsGoneFromHandheld() {
  ForEachStored(*m_pMessageMgr, [](CMessage& m) {
    if (IsKeptOnHandheld(m.m_nCategory) && !m.m_bOnHandheld) m.m_bRemove = 1;
  });
  return 0;
}

// Reads the desktop inbox into the store: a message already stored is found
// again (its twin takes its id and read state), a new one is added. Stored
// inbox messages that the inbox no longer holds keep m_bRemove.
LONG CSyncEngine::FetchDesktopInbox() {
  const bool bKeepsIds = m_Mail.KeepsMailIds() != 0;
  std::vector<CMessage*> stored;
  std::vector<CMessage*> unconfirmed;
  ForEachStored(*m_pMessageMgr, [&](CMessage& m) {
    stored.push_back(&m);
    if ((m.m_nCategory == CATEGORY_INBOX || m.m_nCategory == CATEGORY_DELETED) && !m.m_bRemove) {
      m.m_bRemove = 1;
      unconfirmed.push_back(&m);
    }
  });
  // Unless they stay valid between runs, desktop ids and references hold
  // for this run only: every stored message the inbox shows takes them
  // anew, and the others lose theirs when the pass ends. (Taking an
  // unchanged id again costs nothing; clearing every id first would make
  // the store move each message in its indexes twice.)
  std::unordered_set<const CMessage*> shown;
  const auto endPass = [&](LONG status, bool bWholeInbox = true) {
    if (!bKeepsIds)
      for (CMessage* m : stored)
        if (!shown.count(m)) {
          m->m_strMailId.Empty();
          m->m_MailRef = MailRef();
        }
    // An inbox not read to its end says nothing about the messages not yet
    // met: they stay in the store.
    if (status != 0 || !bWholeInbox)
      for (CMessage* m : unconfirmed) m->m_bRemove = 0;
    return status;
  };

  // The messages this walk took into the store, and those of them that
  // arrived after it began.
  const CTime walkStart = CTime::GetCurrentTime();
  std::size_t nNew = 0, nLater = 0;
  ClearCurMail();
  SyncYieldCycles(YIELD_PER_MESSAGE);
  LONG status = m_Mail.FindNextMail();
  while (status == 0) {
    if (NoCurMail()) return endPass(0);
    if (nLater >= kLaterMailPerWalk || nNew >= kNewMailPerWalk) return endPass(0, false);
    SyncYieldCycles(YIELD_PER_MESSAGE);
    status = ReadDesktopMail();
    SyncYieldCycles(YIELD_PER_MESSAGE);
    if (status != 0) return endPass(status);
    const CMessage& read = CurMessage();
    CMessage* pTwin = bKeepsIds ? m_pMessageMgr->FindByMailId(read.m_strMailId) : m_pMessageMgr->Match(read);
    if (pTwin) {
      shown.insert(pTwin);
      pTwin->m_strMailId = CurMailId();
      pTwin->m_MailRef = m_Mail.m_CurMailRef;
      pTwin->m_bRead = read.m_bRead;
      pTwin->m_bRemove = 0;
      DropCurMessage();
    } else {
      ++nNew;
      if (read.m_Date.GetTime() != 0 && read.m_Date >= walkStart) ++nLater;
      StoreCurMessage();
    }
    SyncYieldCycles(YIELD_PER_MESSAGE);
    status = m_Mail.FindNextMail();
  }
  return endPass(status);
}

// Carries the records the handheld user changed back to the desktop, pairs
// the other records with the store, and purges what the handheld deleted.
LONG CSyncEngine::ApplyHandheldChanges() {
  CHandheldIds ids;
  bool bCountFailed = false;
  LONG status = ReadRecordIds(ids, bCountFailed);
  if (status != 0) {
    if (bCountFailed && status != CM_NOT_FOUND) LogRecordUnreadable();
    return status;
  }
  CRecordBuffer buffer;
  if (!buffer) return MAIL_NO_MEMORY;

  // The changed records. A failed read (other than the end) is logged.
  status = m_Link.Call(SyncResetRecordIndex, m_nDbHandle);
  while (status == 0) {
    buffer.Zero();
    HHRecordRequest request = buffer.RecordRequest(m_nDbHandle);
    status = m_Link.Call(CmFetchNextChanged, &request);
    if (IsOversized(status)) {
      SkipOversizedRecord(request);
      ids.MarkSeen(request.recordId);
      status = 0;
      continue;
    }
    if (status != 0) break;
    if (const LONG handled = ApplyChangedRecord(request, ids)) return handled;
  }
  if (status != CM_NOT_FOUND) {
    LogRecordUnreadable();
    return status;
  }
  status = 0;

  // The records not met among the changed ones.
  for (std::size_t n = 0; n < ids.GetCount() && status == 0; ++n)
    if (!ids.IsSeen(n)) status = AdoptUnseenRecord(ids.GetAt(n), buffer);

  if (status == 0) status = PurgeHandheld();
  return status;
}

// One changed record: its stored twin learns its id and read state, the
// desktop copy is marked read when the user read, filed or deleted it, and
// the record goes on to the handler of its category.
LONG CSyncEngine::ApplyChangedRecord(HHRecordRequest& request, CHandheldIds& rIds) {
  CMessage* pRecord = HoldNewMessage();
  if (m_pConverter->UnpackMail(m_Mail.m_pMailPrefs.get(), pRecord, &request) != 0) {
    DropCurMessage();
    return MAIL_UNPACK_FAILED;
  }
  pRecord->m_bOnHandheld = 1;

  CMessage* pTwin = nullptr;
  if (m_pMessageMgr->FindByRecordId(pRecord->m_nRecordId, &pTwin) < 0) pTwin = m_pMessageMgr->Match(*pRecord);
  // A filed record the store cannot name (the save that paired it was lost)
  // is inbox mail the user filed: found again as the inbox message it was.
  if (!pTwin && pRecord->m_nCategory == CATEGORY_FILED) pTwin = MatchAsInbox(*pRecord);
  LONG markStatus = 0;
  if (pTwin) {
    pTwin->m_nRecordId = pRecord->m_nRecordId.Get();
    pTwin->m_bOnHandheld = 1;
    if (pRecord->m_bHHRead) pTwin->m_bHHRead = 1;
    const bool bLeftUnread = pRecord->m_bHHRead || IsDeletedRecord(*pRecord) || pRecord->m_nCategory == CATEGORY_FILED;
    if (!pTwin->m_bRemove && !pTwin->m_bRead && bLeftUnread) markStatus = MarkStoredMailRead(*pTwin);
    rIds.MarkSeen(static_cast<DWORD>(pTwin->m_nRecordId.Get()));
  }

  if (IsDeletedRecord(*pRecord)) return OnHandheldDeleted(*pRecord);
  if (IsKeptOnHandheld(pRecord->m_nCategory)) return OnHandheldChanged(*pRecord);
  DropCurMessage();
  return markStatus;
}

CMessage* CSyncEngine::MatchAsInbox(CMessage& record) {
  const LONG nCategory = record.m_nCategory;
  record.m_nCategory = CATEGORY_INBOX;
  CMessage* pTwin = m_pMessageMgr->Match(record);
  record.m_nCategory = nCategory;
  return pTwin;
}

// A record the changes did not reach: paired with its stored message, or
// adopted when the handheld made it in a category it keeps, or deleted when
// it is inbox mail that the desktop does not know.
LONG CSyncEngine::AdoptUnseenRecord(DWORD nRecordId, CRecordBuffer& buffer) {
  if (m_pMessageMgr->FindByRecordId(static_cast<LONG>(nRecordId)) >= 0) return 0;
  buffer.Zero();
  HHRecordRequest request = buffer.RecordRequest(m_nDbHandle, nRecordId);
  if (const LONG status = m_Link.Call(CmFetchById, &request)) {
    if (!IsOversized(status)) return status;
    SkipOversizedRecord(request);
    return 0;
  }

  CMessage* pRecord = HoldNewMessage();
  if (m_pConverter->UnpackMail(m_Mail.m_pMailPrefs.get(), pRecord, &request) != 0) {
    DropCurMessage();
    return MAIL_UNPACK_FAILED;
  }
  // A record deleted on the handheld is left to the purge: adopting it
  // would bring it back, empty, on a later run.
  if (pRecord->m_nRecState == RECSTATE_DELETED) {
    DropCurMessage();
    return 0;
  }
  LONG status = 0;
  if (CMessage* pTwin = m_pMessageMgr->Match(*pRecord)) {
    // It learns the record's read bit too, so that a record whose pairing
    // was lost with a save gets the desktop's read state again.
    pTwin->m_nRecordId = pRecord->m_nRecordId.Get();
    pTwin->m_bOnHandheld = 1;
    pTwin->m_bHHRead = pRecord->m_bHHRead;
  } else if (IsKeptOnHandheld(pRecord->m_nCategory)) {
    pRecord->m_bOnHandheld = 1;
    StoreCurMessage();
    return 0;
  } else if (pRecord->m_nCategory == CATEGORY_INBOX || pRecord->m_nCategory == CATEGORY_DELETED) {
    status = m_Link.Call(CmDeleteRecord, &request);
  }
  DropCurMessage();
  return status;
}

LONG CSyncEngine::PurgeHandheld() {
  LONG status = m_Link.Call(CmPurgeDeleted, m_nDbHandle);
  if (status == 0)
    status = m_Link.Call(SyncPurgeAllRecsInCategory, m_nDbHandle, static_cast<std::int16_t>(CATEGORY_DELETED));
  if (status != 0) LogPurgeFailed();
  return status;
}

// The record (the message in hand) was deleted on the handheld (or moved to
// its deleted category): its desktop copy is marked read and, from the
// inbox, deleted.
LONG CSyncEngine::OnHandheldDeleted(CMessage& record) {
  CMessage* pStored = nullptr;
  LONG status = 0;
  if (m_pMessageMgr->FindByRecordId(record.m_nRecordId, &pStored) >= 0 && !pStored->m_bRemove) {
    pStored->m_bRemove = 1;
    if (!pStored->m_bRead) status = MarkStoredMailRead(*pStored);
    if (pStored->m_nCategory == CATEGORY_INBOX) status = DeleteStoredMail(*pStored);
  }
  DropCurMessage();
  return status;
}

// The record (the message in hand) is in the outbox, filed or draft
// category: it takes the place of its stored message, whose desktop copy is
// marked read and, when it left the inbox, deleted.
LONG CSyncEngine::OnHandheldChanged(CMessage& record) {
  CMessage* pRecord = &record;
  CMessage* pStored = nullptr;
  const int nIndex = m_pMessageMgr->FindByRecordId(pRecord->m_nRecordId, &pStored);
  if (nIndex < 0) {
    pRecord->m_bRead = 1;
    StoreCurMessage();
    return 0;
  }
  if (pRecord->m_nRecState == RECSTATE_DELETED) {
    pStored->m_bRemove = 1;
    DropCurMessage();
    return 0;
  }

  LONG markStatus = 0;
  if (!pStored->m_bRemove && !pStored->m_bRead)
    markStatus = MarkStoredMailRead(*pStored);
  else
    pRecord->m_bRead = 1;

  // While the desktop still holds the message in its inbox, the stored
  // message keeps pairing the two, as it was. One that already left the
  // inbox has nothing left to delete there: the record takes its place.
  const bool bInDesktopInbox = pStored->m_nCategory == CATEGORY_INBOX && !pStored->m_bRemove;
  // When the desktop keeps it, its record goes back to the handheld inbox,
  // where the user can file it again, rather than stay filed on one side
  // and in the inbox on the other for good.
  const LONG deleteStatus = bInDesktopInbox ? DeleteStoredMail(*pStored) : 0;
  if (deleteStatus == 0) {
    ReplaceWithCurMessage(nIndex);
  } else {
    DropCurMessage();
    WriteRecord(*pStored);
  }
  return markStatus;
}

// Handheld records of messages that left the desktop inbox (or were
// refused) are deleted; whether each deletion succeeds does not decide the
// pass. Only a record still in the inbox (or deleted) category goes.
LONG CSyncEngine::RemoveGoneRecords() {
  CRecordBuffer buffer;
  if (!buffer) return MAIL_NO_MEMORY;
  for (int i = 0; i < m_pMessageMgr->GetCount() && !m_Link.IsLost(); ++i) {
    const CMessage& m = *m_pMessageMgr->GetAt(i);
    if (!m.m_bRemove || !m.m_bOnHandheld) continue;
    HHRecordRequest request{};
    if (LocateInboxRecord(i, buffer, request) != eInboxRecord::InInbox) continue;
    m_Link.Call(CmDeleteRecord, &request);
  }
  return 0;
}

// Records whose read bit differs from the desktop's are written again (a
// record no longer in the inbox is not written back there). A failed write
// is logged and does not end the pass.
LONG CSyncEngine::PushReadStates() {
  CRecordBuffer buffer;
  if (!buffer) return MAIL_NO_MEMORY;
  for (int i = 0; i < m_pMessageMgr->GetCount() && !m_Link.IsLost(); ++i) {
    CMessage& m = *m_pMessageMgr->GetAt(i);
    if (!m.m_bOnHandheld || m.m_bRemove || m.m_bHHRead == m.m_bRead) continue;
    HHRecordRequest request{};
    if (m.m_nCategory != CATEGORY_INBOX || LocateInboxRecord(i, buffer, request) == eInboxRecord::InInbox)
      WriteRecord(m);
  }
  return 0;
}

// A record the user has since filed or written over, which a store older
// than the handheld (its last save was lost, and with it the change) still
// takes for inbox mail, takes the place of the stored message, as a changed
// record does (OnHandheldChanged), and is left alone.
CSyncEngine::eInboxRecord CSyncEngine::LocateInboxRecord(int nIndex, CRecordBuffer& buffer, HHRecordRequest& request) {
  const CMessage& stored = *m_pMessageMgr->GetAt(nIndex);
  buffer.Zero();
  request = buffer.RecordRequest(m_nDbHandle, static_cast<DWORD>(stored.m_nRecordId.Get()));
  if (m_Link.Call(CmFetchById, &request) != 0) return eInboxRecord::Unreadable;
  if (request.category == CATEGORY_INBOX || request.category == CATEGORY_DELETED) return eInboxRecord::InInbox;
  if (m_pConverter->UnpackMail(m_Mail.m_pMailPrefs.get(), HoldNewMessage(), &request) == 0) {
    CMessage& record = CurMessage();
    record.m_bOnHandheld = 1;
    record.m_bRead = 1;
    ReplaceWithCurMessage(nIndex);
  }
  DropCurMessage();
  return eInboxRecord::Elsewhere;
}

// Stored messages not on the handheld go there when the filter lets them;
// the others are dropped from the store.
LONG CSyncEngine::CopyNewMail() {
  for (int i = 0; i < m_pMessageMgr->GetCount() && !m_Link.IsLost(); ++i) {
    CMessage& m = *m_pMessageMgr->GetAt(i);
    if (m.m_bOnHandheld || m.m_bRemove) continue;
    if (!PassesFilter(m)) {
      m.m_bRemove = 1;
      continue;
    }
    if (WriteRecord(m) == 0 && m.m_bTruncated) LogNote(IDS_MESSAGE_TRUNCATED, &m);
  }
  return 0;
}

bool CSyncEngine::PassesFilter(const CMessage& message) const { return MessagePassesFilter(MailPrefs(), message); }

// The ids of every record, in position order. The position map is read in
// pieces no larger than one request can deliver.
LONG CSyncEngine::ReadRecordIds(CHandheldIds& rIds, bool& rCountFailed) {
  WORD nCount = 0;
  rCountFailed = false;
  if (const LONG status = m_Link.Call(SyncGetDBRecordCount, m_nDbHandle, &nCount)) {
    rCountFailed = true;
    return status;
  }
  if (nCount == 0) return 0;
  std::unique_ptr<BYTE[]> pMap(new (std::nothrow) BYTE[std::min<std::size_t>(nCount, kIdsPerMap) * 4]);
  if (!pMap) return MAIL_NO_MEMORY;
  for (std::size_t first = 0; first < nCount;) {
    CmPositionMapRequest request{};
    request.handle = m_nDbHandle;
    request.firstPosition = static_cast<WORD>(first);
    request.idsWanted = static_cast<WORD>(std::min<std::size_t>(nCount - first, kIdsPerMap));
    request.bufferBytes = static_cast<WORD>(request.idsWanted * 4);
    request.buffer = pMap.get();
    if (const LONG status = m_Link.Call(SyncReadPositionXMap, &request)) return status;
    if (request.idsDelivered == 0) break;
    const std::size_t delivered = std::min<std::size_t>(request.idsDelivered, request.idsWanted);
    rIds.AddBigEndian(pMap.get(), delivered);
    first += delivered;
  }
  return 0;
}

// The message in hand and the current desktop message: what the engine
// works on between its calls of the mail-system operations. The message in
// hand is adopted by the store in two places only, StoreCurMessage and
// ReplaceWithCurMessage.
#include <cstring>
#include <memory>

#include "engine/sync_engine.h"

CMessage* CSyncEngine::HoldNewMessage() {
  m_Mail.m_pCurMessage = std::make_unique<CMessage>();
  return m_Mail.m_pCurMessage.get();
}

// The adapter's ReadMail makes the message in hand; a read that reports
// success without making one fails as a failed read does.
LONG CSyncEngine::ReadDesktopMail() {
  LONG status = m_Mail.ReadMail();
  if (status == 0 && !m_Mail.m_pCurMessage) status = m_Mail.CMailSync::ReadMail();
  if (status != 0) DropCurMessage();
  return status;
}

CMessage& CSyncEngine::CurMessage() { return *m_Mail.m_pCurMessage; }

void CSyncEngine::DropCurMessage() { m_Mail.m_pCurMessage.reset(); }

void CSyncEngine::StoreCurMessage() { m_pMessageMgr->Add(m_Mail.m_pCurMessage.release()); }

// The store adopts the message only when the number is there; otherwise it
// is dropped.
void CSyncEngine::ReplaceWithCurMessage(int nIndex) {
  if (m_pMessageMgr->SetAt(nIndex, m_Mail.m_pCurMessage.get())) m_Mail.m_pCurMessage.release();
  m_Mail.m_pCurMessage.reset();
}

bool CSyncEngine::SelectDesktopMail(const CMessage& stored) {
  const CString& id = stored.m_strMailId.Get();
  if (static_cast<std::size_t>(id.GetLength()) >= sizeof m_Mail.m_szCurMailId) {
    ClearCurMail();
    return false;
  }
  std::memcpy(m_Mail.m_szCurMailId, id.str().c_str(), static_cast<std::size_t>(id.GetLength()) + 1);
  m_Mail.m_CurMailRef = stored.m_MailRef;
  return true;
}

void CSyncEngine::ClearCurMail() {
  std::memset(m_Mail.m_szCurMailId, 0, sizeof m_Mail.m_szCurMailId);
  m_Mail.m_CurMailRef = MailRef();
}

bool CSyncEngine::NoCurMail() const { return m_Mail.m_szCurMailId[0] == '\0' && m_Mail.m_CurMailRef.IsZero(); }

// The id as the mail system left it, read within its buffer.
CString CSyncEngine::CurMailId() const {
  return CString(m_Mail.m_szCurMailId, static_cast<int>(strnlen(m_Mail.m_szCurMailId, sizeof m_Mail.m_szCurMailId)));
}

// A message whose id cannot be named fails as the operation itself fails,
// with its usual report.
LONG CSyncEngine::MarkStoredMailRead(CMessage& stored) {
  const LONG status = SelectDesktopMail(stored) ? m_Mail.MarkMailRead() : m_Mail.CMailSync::MarkMailRead();
  if (status == 0) {
    stored.m_bRead = 1;
    if (m_Mail.m_pCurMessage) m_Mail.m_pCurMessage->m_bRead = 1;
  }
  return status;
}

LONG CSyncEngine::DeleteStoredMail(CMessage& stored) {
  return SelectDesktopMail(stored) ? m_Mail.DeleteMail() : m_Mail.CMailSync::DeleteMail();
}

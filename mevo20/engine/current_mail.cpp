// The message in hand and the current desktop message: what the engine
// works on between its calls of the mail-system operations.
#include <cstring>
#include <memory>

#include "engine/mail_sync.h"

CMessage* CMailSync::HoldNewMessage() {
  m_pCurMessage = std::make_unique<CMessage>();
  return m_pCurMessage.get();
}

void CMailSync::DropCurMessage() { m_pCurMessage.reset(); }

void CMailSync::StoreCurMessage() { m_pMessageMgr->Add(m_pCurMessage.release()); }

// The store adopts the message only when the number is there; otherwise it
// is dropped.
void CMailSync::ReplaceWithCurMessage(int nIndex) {
  if (m_pMessageMgr->SetAt(nIndex, m_pCurMessage.get())) m_pCurMessage.release();
  m_pCurMessage.reset();
}

bool CMailSync::SelectDesktopMail(const CMessage& stored) {
  const CString& id = stored.m_strMailId.Get();
  if (static_cast<std::size_t>(id.GetLength()) >= sizeof m_szCurMailId) {
    ClearCurMail();
    return false;
  }
  std::memcpy(m_szCurMailId, id.str().c_str(), static_cast<std::size_t>(id.GetLength()) + 1);
  m_CurMailRef = stored.m_MailRef;
  return true;
}

void CMailSync::ClearCurMail() {
  std::memset(m_szCurMailId, 0, sizeof m_szCurMailId);
  m_CurMailRef = MailRef();
}

bool CMailSync::NoCurMail() const { return m_szCurMailId[0] == '\0' && m_CurMailRef.IsZero(); }

// The id as the mail system left it, read within its buffer.
CString CMailSync::CurMailId() const {
  return CString(m_szCurMailId, static_cast<int>(strnlen(m_szCurMailId, sizeof m_szCurMailId)));
}

// A message whose id cannot be named fails as the operation itself fails,
// with its usual report.
LONG CMailSync::MarkStoredMailRead(CMessage& stored) {
  const LONG status = SelectDesktopMail(stored) ? MarkMailRead() : CMailSync::MarkMailRead();
  if (status == 0) {
    stored.m_bRead = 1;
    if (m_pCurMessage) m_pCurMessage->m_bRead = 1;
  }
  return status;
}

LONG CMailSync::DeleteStoredMail(CMessage& stored) {
  return SelectDesktopMail(stored) ? DeleteMail() : CMailSync::DeleteMail();
}

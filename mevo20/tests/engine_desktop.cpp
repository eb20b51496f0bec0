/*
 * An in-memory desktop mail system that the engine tests run against. A test fills the inbox and
 * arranges failures in CDesktopState; CMemoryDesktop answers the sync operations from that state
 * and logs most of them in its call list. FindNextMail sets the current id, ReadMail turns the
 * inbox entry with that id into the message in hand, and MarkMailRead and DeleteMail act on the
 * same id. An operation told to fail is handed to the CMailSync version, whose result it returns.
 */
#include "engine_desktop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Every question counts as a call, so an operation asks once per run of its code. With after 1 and
// times 2, call 1 succeeds, calls 2 and 3 fail, and call 4 succeeds again.
bool CDesktopState::Fails(const std::string& operation) {
  const auto it = m_failures.find(operation);
  if (it == m_failures.end()) return false;
  Failure& f = it->second;
  const int call = ++f.calls;
  return call > f.after && call - f.after <= f.times;
}

// Gives the inbox size when no message has the id. The last index is only a hint, tried with its
// successor because a walk asks for neighbours; the id is compared each time, so a changed inbox
// merely costs a full search.
std::size_t CDesktopState::IndexOf(const std::string& strId) const {
  for (const std::size_t hint : {m_nLastIndex, m_nLastIndex + 1})
    if (hint < inbox.size() && inbox[hint].strId == strId) return m_nLastIndex = hint;
  const auto it = std::find_if(inbox.begin(), inbox.end(), [&](const CDesktopMail& m) { return m.strId == strId; });
  m_nLastIndex = static_cast<std::size_t>(it - inbox.begin());
  return m_nLastIndex;
}

// The pointer goes into the inbox vector and holds only until the inbox changes.
CDesktopMail* CDesktopState::Find(const std::string& strId) {
  const std::size_t n = IndexOf(strId);
  return n < inbox.size() ? &inbox[n] : nullptr;
}

std::vector<std::string> CDesktopState::Inbox() const {
  std::vector<std::string> lines;
  for (const CDesktopMail& mail : inbox)
    lines.push_back(mail.strId + " " + mail.strSubject + (mail.bRead ? " read" : " unread"));
  return lines;
}

void CMemoryDesktop::Called(const std::string& operation) {
  std::string call = operation + " " + CurrentId();
  call += m_pCurMessage ? " [" + m_pCurMessage->m_strSubject.Get().str() + "]" : std::string(" [-]");
  m_State.calls.push_back(call);
}

LONG CMemoryDesktop::SendMail(CMessage* pMessage) {
  m_State.calls.push_back("SendMail " + pMessage->m_strSubject.Get().str());
  if (m_State.Fails("SendMail")) return CMailSync::SendMail(pMessage);
  std::string line = pMessage->m_strSubject.Get().str() + " ->";
  int position = 0;
  // The position stays on the recipient found, so it must be stepped past before the next search.
  for (const CRecipient* r = pMessage->m_pRecipients->FindNextOfType(position, RECIPIENT_TO); r;
       r = pMessage->m_pRecipients->FindNextOfType(++position, RECIPIENT_TO))
    line += " " + r->m_strAddress.str();
  m_State.sent.push_back(line);
  return 0;
}

LONG CMemoryDesktop::FindNextMail() {
  if (m_State.arrivals) m_State.arrivals();
  if (m_State.Fails("FindNextMail")) return CMailSync::FindNextMail();
  std::size_t next = 0;
  // An empty id starts at 0 and an id at index 2 leads to 3. An id no longer in the inbox gives
  // the size plus one, cut back to the size, which ends the walk with an empty id and status 0.
  if (!CurrentId().empty()) next = std::min(m_State.IndexOf(CurrentId()) + 1, m_State.inbox.size());
  std::memset(m_szCurMailId, 0, sizeof m_szCurMailId);
  m_CurMailRef = MailRef();
  if (next < m_State.inbox.size()) {
    const CDesktopMail& mail = m_State.inbox[next];
    // A mail system names its messages within the buffer it is given.
    if (mail.strId.size() >= sizeof m_szCurMailId) std::abort();
    std::memcpy(m_szCurMailId, mail.strId.c_str(), mail.strId.size() + 1);
    m_CurMailRef = mail.ref;
  }
  return 0;
}

LONG CMemoryDesktop::ReadMail() {
  if (m_State.Fails("ReadMail") || !m_State.Find(CurrentId())) return CMailSync::ReadMail();
  m_pCurMessage = std::make_unique<CMessage>();
  ConvertDesktopMail(m_pCurMessage.get());
  return 0;
}

// The current id must be in the inbox, as ReadMail checks first. The message must be new, since
// recipients and counts are added to what it holds.
void CMemoryDesktop::ConvertDesktopMail(CMessage* pMessage) {
  const CDesktopMail& mail = *m_State.Find(CurrentId());
  pMessage->m_strMailId = CString(m_szCurMailId);
  pMessage->m_MailRef = m_CurMailRef;
  pMessage->m_bRead = mail.bRead;
  pMessage->m_Date = CTime(mail.nDate);
  pMessage->m_strSubject = CString(mail.strSubject);
  pMessage->m_strFromName = CString(mail.strFromName);
  pMessage->m_strFromAddr = CString(mail.strFromAddr);
  pMessage->m_strBody = CString(mail.strBody);
  pMessage->m_nPriority = mail.nPriority;
  for (const CDesktopRecipient& r : mail.recipients) {
    auto* recipient = new CRecipient;
    recipient->m_nType = r.nType;
    recipient->m_strName = CString(r.strName);
    recipient->m_strAddress = CString(r.strAddress);
    pMessage->m_pRecipients->Add(recipient);
    // Any type other than To and Cc counts as Bcc.
    LONG& count = r.nType == RECIPIENT_TO   ? pMessage->m_nToCount
                  : r.nType == RECIPIENT_CC ? pMessage->m_nCcCount
                                            : pMessage->m_nBccCount;
    ++count;
  }
}

LONG CMemoryDesktop::MarkMailRead() {
  // Logged before the outcome is known, so failed attempts show up too.
  Called("MarkMailRead");
  CDesktopMail* mail = m_State.Find(CurrentId());
  if (m_State.Fails("MarkMailRead") || !mail) return CMailSync::MarkMailRead();
  mail->bRead = true;
  return 0;
}

LONG CMemoryDesktop::DeleteMail() {
  Called("DeleteMail");
  CDesktopMail* mail = m_State.Find(CurrentId());
  if (m_State.Fails("DeleteMail") || !mail) return CMailSync::DeleteMail();
  m_State.inbox.erase(m_State.inbox.begin() + (mail - m_State.inbox.data()));
  return 0;
}

LONG CMemoryDesktop::OpenMailSystem() {
  m_State.calls.push_back("OpenMailSystem");
  return m_State.Fails("OpenMailSystem") ? CMailSync::OpenMailSystem() : 0;
}

LONG CMemoryDesktop::CloseMailSystem() {
  m_State.calls.push_back("CloseMailSystem");
  return m_State.Fails("CloseMailSystem") ? CMailSync::CloseMailSystem() : 0;
}

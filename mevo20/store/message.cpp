/*
 * Stores and loads messages with their recipients, and keeps a store's index in step with the key
 * fields. Each Serialize hands the object to an exchange routine with a writer or a reader, and
 * loading empties the recipient list first so that old entries do not mix with those read. The two
 * StoreKey functions do nothing for a message that no store holds.
 */
#include "store/message.h"

#include "store/message_layout.h"
#include "store/message_mgr.h"

IMPLEMENT_SERIAL(CRecipient, CObject, 1)
IMPLEMENT_SERIAL(CRecipientMgr, CObject, 1)
IMPLEMENT_SERIAL(CMessage, CObject, 1)

void CRecipient::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CStoreWriter writer(ar);
    ExchangeRecipient(writer, *this);
  } else {
    CStoreReader reader(ar);
    ExchangeRecipient(reader, *this);
  }
}

void CRecipientMgr::Add(CRecipient* pRecipient) { m_Map.emplace_back(pRecipient); }

CRecipient* CRecipientMgr::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  return m_Map[static_cast<std::size_t>(nIndex)].get();
}

// To go on, a caller must add 1 to rPosition, or the same recipient is found again: with types 1,
// 2, 1 a search for 1 from 0 stops at 0, from 1 at 2, and from 3 gives null.
CRecipient* CRecipientMgr::FindNextOfType(int& rPosition, LONG nType) const {
  for (int i = rPosition < 0 ? 0 : rPosition; i < GetCount(); ++i) {
    if (m_Map[static_cast<std::size_t>(i)]->m_nType == nType) {
      rPosition = i;
      return m_Map[static_cast<std::size_t>(i)].get();
    }
  }
  rPosition = GetCount();
  return nullptr;
}

void CRecipientMgr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CStoreWriter(ar).Recipients(*this);
  } else {
    RemoveAll();
    CStoreReader(ar).Recipients(*this);
  }
}

CMessage::CMessage() : m_pRecipients(std::make_unique<CRecipientMgr>()) {}

CMessage::~CMessage() = default;

void CMessage::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CStoreWriter writer(ar);
    ExchangeMessage(writer, *this);
  } else {
    m_pRecipients->RemoveAll();
    CStoreReader reader(ar);
    ExchangeMessage(reader, *this);
    // The archive does not carry these two, so a loaded message starts as unchanged and not marked
    // for removal.
    m_nRecState = RECSTATE_UNCHANGED;
    m_bRemove = 0;
  }
}

// Belongs before the change, while the key still has the value it was indexed under;
// StoreKeyChanged then enters the message under the new one.
void StoreKeyChanging(CMessage* pMessage) {
  if (pMessage->m_pStore) pMessage->m_pStore->Unindex(*pMessage);
}

void StoreKeyChanged(CMessage* pMessage) {
  if (pMessage->m_pStore) pMessage->m_pStore->Index(*pMessage);
}

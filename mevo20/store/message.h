// The message of the mail conduit: one mail with its recipients, as the
// handheld converter, the mail-system adapters and the message store
// "mail.dat" share it.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "classlib/archive.h"
#include "classlib/cstring.h"
#include "classlib/ctime.h"
#include "classlib/object.h"
#include "store/store_key.h"

class CMessageMgr;

// Recipient types (CRecipient::m_nType).
enum : LONG { RECIPIENT_TO = 1, RECIPIENT_CC = 2, RECIPIENT_BCC = 3 };

// States of the handheld record a message came from (CMessage::m_nRecState).
enum : BYTE { RECSTATE_UNCHANGED = 0, RECSTATE_MODIFIED = 2, RECSTATE_DELETED = 4 };

// Priorities (CMessage::m_nPriority).
enum : LONG { PRIORITY_HIGH = 0, PRIORITY_NORMAL = 1, PRIORITY_LOW = 2 };

// The desktop mail system's numeric reference of a message (two words).
struct MailRef {
  DWORD dwLow = 0;
  DWORD dwHigh = 0;
  bool IsZero() const { return dwLow == 0 && dwHigh == 0; }
  friend bool operator==(const MailRef&, const MailRef&) = default;
};

class CRecipient : public CObject {
  DECLARE_SERIAL(CRecipient)
 public:
  CRecipient() = default;
  void Serialize(CArchive& ar) override;

  LONG m_nType = 0;
  CString m_strName;
  CString m_strAddress;  // lowercased
};

// The recipients of one message, numbered 0 to count - 1 in the order added.
class CRecipientMgr : public CObject {
  DECLARE_SERIAL(CRecipientMgr)
 public:
  CRecipientMgr() = default;
  void Serialize(CArchive& ar) override;

  // Takes ownership; the recipient gets the next number.
  void Add(CRecipient* pRecipient);
  CRecipient* GetAt(int nIndex) const;
  int GetCount() const { return static_cast<int>(m_Map.size()); }
  // The first recipient of the type at or after rPosition, with rPosition set
  // to its number; null with rPosition set to the count when none is left.
  CRecipient* FindNextOfType(int& rPosition, LONG nType) const;
  void RemoveAll() { m_Map.clear(); }

 private:
  std::vector<std::unique_ptr<CRecipient>> m_Map;
};

class CMessage : public CObject {
  DECLARE_SERIAL(CMessage)
 public:
  CMessage();
  ~CMessage() override;
  CMessage(const CMessage&) = delete;
  CMessage& operator=(const CMessage&) = delete;

  void Serialize(CArchive& ar) override;

  BYTE m_nRecState = RECSTATE_UNCHANGED;  // not stored
  CStoreKey<LONG> m_nRecordId{this};      // 0: not on the handheld yet
  CStoreKey<CString> m_strMailId{this};
  MailRef m_MailRef;  // not stored
  LONG m_nCategory = 0;
  BOOL m_bRead = 0;
  BOOL m_bHHRead = 0;
  BOOL m_bRemove = 0;  // transient; never stored
  BOOL m_bOnHandheld = 0;
  CTime m_Date;  // 0: no date
  CStoreKey<CString> m_strSubject{this};
  CString m_strFromName;
  CStoreKey<CString> m_strFromAddr{this};  // lowercased
  CString m_strBody;                       // lines end in CR LF
  LONG m_nPriority = PRIORITY_NORMAL;
  BOOL m_bConfirmRead = 0;
  BOOL m_bConfirmDelivery = 0;
  BOOL m_bSignature = 0;
  BOOL m_bTruncated = 0;
  CString m_strConversationId;
  LONG m_nToCount = 0;
  LONG m_nCcCount = 0;
  LONG m_nBccCount = 0;
  LONG m_nReserved1 = 0;  // always 0
  LONG m_nReserved2 = 0;  // always 0
  std::unique_ptr<CRecipientMgr> m_pRecipients;

 private:
  friend class CMessageMgr;
  friend void StoreKeyChanging(CMessage*);
  friend void StoreKeyChanged(CMessage*);

  // The store that holds the message and its number there, while held.
  CMessageMgr* m_pStore = nullptr;
  std::size_t m_nStoreIndex = 0;
};

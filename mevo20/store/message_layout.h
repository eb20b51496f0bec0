// The stored form of a message in "mail.dat", written once: the order and
// width of every field. Saving, loading and the support dump all walk it.
//
//   record id; mail id; category, read, handheld read, on handheld, date;
//   subject, sender name, sender address, body; priority, read receipt,
//   delivery receipt, signature, truncated; conversation id; To, Cc and Bcc
//   counts and two reserved counts; recipient count, then per recipient:
//   type, name, address.
//
// Numbers are 32-bit little-endian, texts the archive's counted strings.
#pragma once
#include <memory>
#include <utility>

#include "classlib/archive.h"
#include "store/message.h"

template <typename Io>
void ExchangeRecipient(Io& io, CRecipient& r) {
  io.Long("m_nType", r.m_nType);
  io.Text("m_strName", r.m_strName);
  io.Text("m_strAddress", r.m_strAddress);
}

template <typename Io>
void ExchangeMessage(Io& io, CMessage& m) {
  io.Long("m_nRecordId", m.m_nRecordId);
  io.Text("m_strMailId", m.m_strMailId);
  io.Long("m_nCategory", m.m_nCategory);
  io.Long("m_bRead", m.m_bRead);
  io.Long("m_bHHRead", m.m_bHHRead);
  io.Long("m_bOnHandheld", m.m_bOnHandheld);
  io.Time("m_Date", m.m_Date);
  io.Text("m_strSubject", m.m_strSubject);
  io.Text("m_strFromName", m.m_strFromName);
  io.Text("m_strFromAddr", m.m_strFromAddr);
  io.Text("m_strBody", m.m_strBody);
  io.Long("m_nPriority", m.m_nPriority);
  io.Long("m_bConfirmRead", m.m_bConfirmRead);
  io.Long("m_bConfirmDelivery", m.m_bConfirmDelivery);
  io.Long("m_bSignature", m.m_bSignature);
  io.Long("m_bTruncated", m.m_bTruncated);
  io.Text("m_strConversationId", m.m_strConversationId);
  io.Long("m_nToCount", m.m_nToCount);
  io.Long("m_nCcCount", m.m_nCcCount);
  io.Long("m_nBccCount", m.m_nBccCount);
  io.Long("reserved", m.m_nReserved1);
  io.Long("reserved", m.m_nReserved2);
  io.Recipients(*m.m_pRecipients);
}

// Told about every field as it is read; the dump prints them, so that a
// damaged file shows everything up to the byte where it breaks.
class CStoreFieldObserver {
 public:
  virtual ~CStoreFieldObserver() = default;
  virtual void OnLong(const char* pszName, LONG value) = 0;
  virtual void OnText(const char* pszName, const CString& value) = 0;
  virtual void OnTime(const char* pszName, const CTime& value) = 0;
  virtual void OnRecipientCount(DWORD nCount) = 0;
  virtual void OnRecipient(DWORD nNumber) = 0;
};

class CStoreWriter {
 public:
  explicit CStoreWriter(CArchive& ar) : m_ar(ar) {}
  template <typename F>
  void Long(const char*, const F& field) {
    m_ar << static_cast<LONG>(field);
  }
  template <typename F>
  void Text(const char*, const F& field) {
    m_ar << static_cast<const CString&>(field);
  }
  void Time(const char*, const CTime& t) { m_ar << t; }
  void Recipients(const CRecipientMgr& recipients) {
    m_ar << static_cast<DWORD>(recipients.GetCount());
    for (int i = 0; i < recipients.GetCount(); ++i) ExchangeRecipient(*this, *recipients.GetAt(i));
  }

 private:
  CArchive& m_ar;
};

// Reads into the fields. A count is never trusted for an allocation: each
// recipient is created only when its bytes are there, and a short file ends
// the read with the archive's end-of-file exception.
class CStoreReader {
 public:
  explicit CStoreReader(CArchive& ar, CStoreFieldObserver* pObserver = nullptr) : m_ar(ar), m_pObserver(pObserver) {}
  template <typename F>
  void Long(const char* pszName, F& field) {
    LONG value;
    m_ar >> value;
    field = value;
    if (m_pObserver) m_pObserver->OnLong(pszName, value);
  }
  template <typename F>
  void Text(const char* pszName, F& field) {
    CString value;
    m_ar >> value;
    if (m_pObserver) m_pObserver->OnText(pszName, value);
    field = std::move(value);
  }
  void Time(const char* pszName, CTime& t) {
    m_ar >> t;
    if (m_pObserver) m_pObserver->OnTime(pszName, t);
  }
  void Recipients(CRecipientMgr& recipients) {
    DWORD count;
    m_ar >> count;
    if (m_pObserver) m_pObserver->OnRecipientCount(count);
    for (DWORD i = 0; i < count; ++i) {
      m_ar.EnsureAvailable(kMinRecipientBytes);
      if (m_pObserver) m_pObserver->OnRecipient(i + 1);
      auto recipient = std::make_unique<CRecipient>();
      ExchangeRecipient(*this, *recipient);
      recipients.Add(recipient.release());
    }
  }

  // Smallest stored recipient: type and two empty texts.
  static constexpr int kMinRecipientBytes = 4 + 1 + 1;

 private:
  CArchive& m_ar;
  CStoreFieldObserver* m_pObserver;
};

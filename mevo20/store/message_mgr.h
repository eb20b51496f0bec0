// CMessageMgr: the message store. It holds the messages mirrored from the
// desktop inbox between sync runs (saved as "mail.dat") and any message a
// run adopts, numbered 0 to count - 1 in store order.
//
// Lookups answer as a walk of the store from number 0 would (the first
// match wins) but go through indexes: by record id, by mail id, and by
// subject with sender address for Match. The indexes follow Add, SetAt,
// RemoveAll, Load and the drop on Save, and every assignment to an indexed
// field of a held message (see CStoreKey).
#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "classlib/archive.h"
#include "classlib/object.h"
#include "store/message.h"
#include "store/store_numbers.h"
#include "store/store_status.h"

class CMessageMgr : public CObject {
  DECLARE_SERIAL(CMessageMgr)
 public:
  CMessageMgr();
  ~CMessageMgr() override;
  CMessageMgr(const CMessageMgr&) = delete;
  CMessageMgr& operator=(const CMessageMgr&) = delete;

  // Count, then each message; loading replaces what the store held and keeps
  // the messages read before a failure.
  void Serialize(CArchive& ar) override;

  // Appends; the store takes ownership.
  void Add(CMessage* pMessage);
  // The message with this number, or null.
  CMessage* GetAt(int nIndex) const;
  int GetCount() const { return static_cast<int>(m_Map.size()); }
  // Replaces (and deletes) the message with this number: 1; 0 when there is
  // no such number, and the caller keeps pMessage.
  BOOL SetAt(int nIndex, CMessage* pMessage);

  // Number of the first message with the record id, or -1; *ppMessage gets
  // the message or null.
  int FindByRecordId(LONG nRecordId, CMessage** ppMessage = nullptr) const;
  // The first message whose mail id equals the text exactly, or null.
  CMessage* FindByMailId(const CString& strMailId) const;
  // The first stored message that is the same mail as the probe: dated less
  // than 60 seconds after it (or any time earlier), same subject, sender
  // address and category, and the same body (or, for a stored message whose
  // handheld copy was truncated, the probe's body starts with the stored one).
  CMessage* Match(const CMessage& probe) const;

  // Deletes every message.
  void RemoveAll();

  // 0; MAIL_STORE_MISSING (store unchanged) when the file does not exist; or
  // the cause number of the failure, with the messages read before it kept.
  LONG Load(const char* pszPath);
  // Drops the messages marked m_bRemove, then writes the rest to a new file
  // beside pszPath that replaces it only once complete. 0, or the cause
  // number of the failure with the old file left as it was.
  LONG Save(const char* pszPath);

  // Smallest stored message: its numbers and empty texts.
  static constexpr int kMinMessageBytes = 74;

 private:
  friend void StoreKeyChanging(CMessage*);
  friend void StoreKeyChanged(CMessage*);

  // Texts are indexed by their hash; a lookup checks the texts of the
  // messages it finds.
  static std::size_t MailIdKey(const CString& mailId);
  static std::size_t MatchKey(const CMessage& message);

  void Append(std::unique_ptr<CMessage> pMessage);
  void Index(CMessage& message);
  void Unindex(CMessage& message);
  void Reindex();
  void DropRemoved();

  std::vector<std::unique_ptr<CMessage>> m_Map;
  std::unordered_map<LONG, CStoreNumbers> m_byRecordId;
  std::unordered_map<std::size_t, CStoreNumbers> m_byMailId;
  std::unordered_map<std::size_t, CStoreNumbers> m_byMatchKey;
};

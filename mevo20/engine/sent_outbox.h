// The handheld outbox records this conduit has sent to the desktop mail
// system but could not yet delete from the handheld. A record stays in the
// outbox until its deletion succeeds; without this memory a later run would
// send it a second time. The memory is a small side file beside the message
// store ("mail.dat.sent"), so mail.dat keeps its layout: one line per record,
// "<record id> <fingerprint>", the fingerprint telling a record that was sent
// from one the user has since changed (which is a new message to send).
#pragma once
#include <cstdint>
#include <set>
#include <utility>

#include "classlib/cstring.h"
#include "handheld/hh_requests.h"
#include "os/win32.h"

struct CSentRecord {
  DWORD nRecordId = 0;
  std::uint64_t nFingerprint = 0;

  // The record in the request's buffer, as it was read.
  static CSentRecord Of(const HHRecordRequest& request);
  auto operator<=>(const CSentRecord&) const = default;
};

class CSentOutbox {
 public:
  // The side file of the message store at this path.
  explicit CSentOutbox(const CString& strStorePath);

  // A missing or unreadable file knows no record; lines that make no sense
  // are skipped.
  void Load();
  bool Contains(const CSentRecord& record) const { return m_Records.count(record) != 0; }
  void Add(const CSentRecord& record) { m_bChanged |= m_Records.insert(record).second; }
  void Remove(const CSentRecord& record) { m_bChanged |= m_Records.erase(record) != 0; }
  // After a walk through the whole outbox: records it no longer holds were
  // deleted (by the user or by a run) and are forgotten.
  void KeepOnly(const std::set<DWORD>& recordIds);

  // Writes the file when something changed (and removes it once it knows
  // no record): true when the file holds what is known.
  bool Save();

 private:
  CString m_strPath;
  std::set<CSentRecord> m_Records;
  bool m_bChanged = false;
};

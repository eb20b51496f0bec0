// The handheld outbox records this conduit has sent to the desktop mail
// system but could not yet delete from the handheld. A record stays in the
// outbox until its deletion succeeds; without this memory a later run would
// send it a second time. The memory is a small side file beside the message
// store ("mail.dat.sent"), so mail.dat keeps its layout: one line per record,
// "<record id> <fingerprint>", the fingerprint telling a record that was sent
// from one the user has since changed (which is a new message to send). A
// sending is appended to the file as it happens; the file is rewritten whole
// (replaced) only when records are forgotten.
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
  ~CSentOutbox();
  CSentOutbox(const CSentOutbox&) = delete;
  CSentOutbox& operator=(const CSentOutbox&) = delete;

  // A missing or unreadable file knows no record; lines that make no sense
  // (a line cut short by a power cut among them) are skipped.
  void Load();
  bool Contains(const CSentRecord& record) const { return m_Records.count(record) != 0; }

  // Gets the file ready, before a message is sent, for remembering the
  // sending in one write: made (empty) when missing and held open at its
  // end. False when it cannot be; Remember then rewrites the file whole.
  bool PrepareToRemember();
  // Remembers a record that was just sent: its line is appended and flushed
  // to the disk before this returns, the one write between the mail system
  // taking a message and the conduit knowing it did. True when the record
  // is on the disk.
  bool Remember(const CSentRecord& record);

  void Remove(const CSentRecord& record) { m_bChanged |= m_Records.erase(record) != 0; }
  // After a walk through the whole outbox: records it no longer holds were
  // deleted (by the user or by a run) and are forgotten.
  void KeepOnly(const std::set<DWORD>& recordIds);

  // Writes the file whole when it does not hold what is known (and removes
  // it once it knows no record): true when the file holds what is known.
  bool Save();

 private:
  void CloseJournal();

  CString m_strPath;
  std::set<CSentRecord> m_Records;
  bool m_bChanged = false;
  // The file open for appending, from PrepareToRemember to Save.
  HANDLE m_hJournal = INVALID_HANDLE_VALUE;
};

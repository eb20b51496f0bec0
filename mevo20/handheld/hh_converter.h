// Converters between the handheld's mail records and preference blocks and
// the conduit's objects.
//
// Mail record (numbers big-endian):
//   0  date   bits 15-9 year - 1904, 8-5 month, 4-0 day; 0 = no date
//   2  hour   3 minute
//   4  flags  15 read, 14 signature, 13 read receipt, 12 delivery receipt,
//             11-10 priority, 9-8 how the user is addressed (0 To, 1 Cc, 2 Bcc)
//   6  eight zero-ended texts: subject, from, to, cc, bcc, reply-to,
//      sent-to, body; the size given to the sync manager counts one more
//      zero byte after them
//
// Preference block 1 (or 2): sync mode, high-priority flag, filter sense,
// unused, truncation size (16-bit), then three zero-ended word lists (To,
// From, Subject). Block 3: the signature text.
//
// Device bytes are never trusted: reads stay inside the bytes received, and
// nothing is written past the request's buffer.
#pragma once
#include "classlib/cstring.h"
#include "handheld/hh_requests.h"
#include "os/win32.h"

class CFilter;
class CMessage;

class CHHConverter {
 public:
  virtual LONG UnpackMail(CFilter* pPrefs, CMessage* pMessage, HHRecordRequest* pRequest) = 0;
  virtual LONG PackMail(CFilter* pPrefs, CMessage* pMessage, HHRecordRequest* pRequest) = 0;
  virtual LONG UnpackPrefs(CFilter* pPrefs, HHPrefRequest* pRequest);
  virtual CString UnpackSignature(HHPrefRequest* pRequest) = 0;
  virtual ~CHHConverter() = default;
};

class CHHMailConverter : public CHHConverter {
 public:
  // Fills the message from the record; always 0. A deleted record gives
  // only its id, category and state.
  LONG UnpackMail(CFilter* pPrefs, CMessage* pMessage, HHRecordRequest* pRequest) override;
  // Writes the message as a record: 0, or -1 when the request has no buffer
  // or the record would not fit even with an empty body. A body longer than
  // the preferences' truncation size, or too long for the buffer, is cut in
  // the record and the message marked m_bTruncated.
  LONG PackMail(CFilter* pPrefs, CMessage* pMessage, HHRecordRequest* pRequest) override;
  // Fills the preferences from block 1 or 2: 0, or -1 when the block is too
  // short for its fixed part (the preferences are then left as they were).
  LONG UnpackPrefs(CFilter* pPrefs, HHPrefRequest* pRequest) override;
  // The text of block 3; empty without a buffer.
  CString UnpackSignature(HHPrefRequest* pRequest) override;

  // A filter word longer than this is cut.
  static constexpr int kMaxFilterWord = 1023;

 private:
  [[maybe_unused]] LONG m_nReserved = 0;  // always 0
};

// The buffer of one step's record or preference transfers: RECORD_BUFFER_SIZE
// bytes, zero-filled, owned by the step. It is empty when the memory could
// not be had, which the step reports as its own failure.
#pragma once
#include <memory>

#include "handheld/hh_requests.h"
#include "os/win32.h"

class CRecordBuffer {
 public:
  CRecordBuffer();

  explicit operator bool() const { return m_pBytes != nullptr; }
  // Zero-fills the buffer again before a further read into it.
  void Zero();

  // A record request over the buffer.
  HHRecordRequest RecordRequest(BYTE dbHandle, DWORD recordId = 0, WORD category = 0) const;
  // A preference request over the buffer: the whole block of the creator's
  // preference, as backed up.
  HHPrefRequest PrefRequest(DWORD creator, WORD prefId) const;

 private:
  std::unique_ptr<BYTE[]> m_pBytes;
};

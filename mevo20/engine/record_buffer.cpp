/*
 * Allocates one zeroed transfer buffer and builds record and preference requests that borrow its
 * pointer, so the buffer must outlive the requests made from it.
 */
#include "engine/record_buffer.h"

#include <algorithm>
#include <new>

// A failed allocation leaves a null pointer instead of throwing; the trailing parentheses zero the
// bytes.
CRecordBuffer::CRecordBuffer() : m_pBytes(new (std::nothrow) BYTE[RECORD_BUFFER_SIZE]()) {}

void CRecordBuffer::Zero() {
  if (m_pBytes) std::fill_n(m_pBytes.get(), RECORD_BUFFER_SIZE, BYTE{0});
}

HHRecordRequest CRecordBuffer::RecordRequest(BYTE dbHandle, DWORD recordId, WORD category) const {
  HHRecordRequest request{};
  request.handle = dbHandle;
  request.recordId = recordId;
  request.category = static_cast<std::int16_t>(category);
  // RECORD_BUFFER_SIZE must fit in 16 bits, or this cast would understate it.
  request.bufferSize = static_cast<WORD>(RECORD_BUFFER_SIZE);
  request.buffer = m_pBytes.get();
  return request;
}

HHPrefRequest CRecordBuffer::PrefRequest(DWORD creator, WORD prefId) const {
  HHPrefRequest request{};
  request.creator = creator;
  request.preferenceId = prefId;
  request.bytesWanted = 0xFFFF;
  request.backedUp = 1;
  request.bufferSize = static_cast<DWORD>(RECORD_BUFFER_SIZE);
  request.buffer = m_pBytes.get();
  return request;
}

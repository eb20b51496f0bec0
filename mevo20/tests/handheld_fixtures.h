// Record and preference requests over buffers of an exact size, so that any
// read or write past the bytes given shows under AddressSanitizer.
#pragma once
#include <string>
#include <vector>

#include "handheld/hh_requests.h"
#include "test_support/bytes.h"

class RecordRequest {
 public:
  explicit RecordRequest(const std::string& bytes, BYTE attributes = 0, WORD category = 0)
      : m_buffer(bytes.begin(), bytes.end()) {
    m_request.recordId = 42;
    m_request.attributes = attributes;
    m_request.category = category;
    m_request.recordSize = static_cast<DWORD>(bytes.size());
    m_request.bufferSize = static_cast<WORD>(bytes.size());
    m_request.buffer = m_buffer.empty() ? nullptr : m_buffer.data();
  }
  // An empty buffer of the given size for packing.
  static RecordRequest Empty(std::size_t size = RECORD_BUFFER_SIZE) { return RecordRequest(std::string(size, '\0')); }

  HHRecordRequest* operator->() { return &m_request; }
  HHRecordRequest* get() { return &m_request; }
  // What a pack reported as the record, including its final zero.
  std::string Record() const {
    return std::string(reinterpret_cast<const char*>(m_buffer.data()), m_request.recordSize);
  }

 private:
  std::vector<BYTE> m_buffer;
  HHRecordRequest m_request{};
};

class PrefRequest {
 public:
  explicit PrefRequest(const std::string& bytes) : m_buffer(bytes.begin(), bytes.end()) {
    m_request.bufferSize = static_cast<DWORD>(bytes.size());
    m_request.buffer = m_buffer.empty() ? nullptr : m_buffer.data();
  }
  // The block as the library delivers it: at the start of a larger buffer
  // whose other bytes are not zero, with its size in the request.
  PrefRequest(const std::string& bytes, std::size_t bufferSize) : PrefRequest(bytes + std::string(bufferSize - bytes.size(), 'x')) {
    m_request.blockSize = static_cast<DWORD>(bytes.size());
  }
  HHPrefRequest* get() { return &m_request; }

 private:
  std::vector<BYTE> m_buffer;
  HHPrefRequest m_request{};
};

// A mail record: date, hour, minute, flags, then the eight texts with their
// terminators.
inline std::string MailRecord(unsigned date, int hour, int minute, unsigned flags, const std::vector<std::string>& texts) {
  std::string record = Be16(date) + static_cast<char>(hour) + static_cast<char>(minute) + Be16(flags);
  for (std::size_t i = 0; i < 8; ++i) record += (i < texts.size() ? texts[i] : std::string()) + '\0';
  return record;
}

// The request blocks through which records and preference blocks travel
// between the sync manager's library and the conduit: packed, little-endian,
// in the library's field order. The buffer address is 32 bits on the
// documented platform and pointer-sized on a 64-bit host.
#pragma once
#include <cstddef>

#include "os/win_types.h"

// Every record and preference buffer holds this many bytes.
constexpr std::size_t RECORD_BUFFER_SIZE = 32767;

// Record attributes.
enum : BYTE { RECORD_ATTR_MODIFIED = 0x40, RECORD_ATTR_DELETED = 0x80 };

#pragma pack(push, 1)
struct HHRecordRequest {
  BYTE dbHandle;
  DWORD recordId;  // 0: a new record
  WORD index;
  BYTE attributes;
  WORD category;
  DWORD reserved1;
  DWORD recordSize;  // bytes of the record in the buffer
  WORD bufferSize;
  BYTE* buffer;
  DWORD reserved2;
};

struct HHPrefRequest {
  WORD reserved0;
  DWORD creator;
  WORD prefId;
  WORD version;  // 0xFFFF
  DWORD reserved1;
  DWORD one;  // 1
  DWORD bufferSize;
  BYTE* buffer;
  DWORD reserved2;
};
#pragma pack(pop)

static_assert(offsetof(HHRecordRequest, recordId) == 1);
static_assert(offsetof(HHRecordRequest, category) == 8);
static_assert(offsetof(HHRecordRequest, recordSize) == 14);
static_assert(offsetof(HHRecordRequest, buffer) == 20);
static_assert(offsetof(HHPrefRequest, creator) == 2);
static_assert(offsetof(HHPrefRequest, prefId) == 6);
static_assert(offsetof(HHPrefRequest, bufferSize) == 18);
static_assert(offsetof(HHPrefRequest, buffer) == 22);
static_assert(sizeof(void*) != 4 || sizeof(HHRecordRequest) == 28);
static_assert(sizeof(void*) != 4 || sizeof(HHPrefRequest) == 30);

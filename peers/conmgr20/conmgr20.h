// The sync manager's library for conduits, as a conduit reaches it: calls
// that return a 32-bit status (0 = success) and the packed request blocks
// they take. This stand-in keeps the handheld in a SQLite file (see
// handheld_file.h); the host side names that file before a run.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define CONMGR_API __declspec(dllexport)
#else
#define CONMGR_API __attribute__((visibility("default")))
#endif

// Statuses. A status with CM_LINK_ERROR_BIT means the link to the handheld is
// gone; a conduit stops talking to the handheld after one.
enum : std::int32_t {
  CM_OK = 0,
  CM_LINK_ERROR_BIT = 0x2000,
  CM_NOT_CONNECTED = 0x2001,  // no handheld file named, or it cannot be opened
  CM_BAD_ARGUMENT = 0x4001,   // null request or buffer, or a size the buffer cannot hold
  CM_NOT_OPEN = 0x4002,       // the database handle is not open
  CM_NOT_FOUND = 0x4003,      // no such database or record, or no further record
  CM_ALREADY_EXISTS = 0x4004, // a database of that name exists
  CM_TOO_BIG = 0x4005,        // the record or block does not fit the caller's buffer
  CM_STORAGE_FAILED = 0x4006, // the handheld file could not be read or written
  CM_NO_RUN = 0x4007,         // called outside CmBeginRun ... CmEndRun
  CM_TOO_MANY_OPEN = 0x4008,  // every database handle is in use
};

// Record attributes.
enum : std::uint8_t {
  CM_ATTR_DELETED = 0x80,
  CM_ATTR_MODIFIED = 0x40,
};

constexpr std::uint16_t CM_RECORD_BUFFER_SIZE = 32767;

// The blocks are packed, in the field order conduits expect. Fields that hold
// an address are pointer-sized, so the sizes conduits expect hold on 32-bit builds
// and every field after an address moves by the extra pointer width here.
#pragma pack(push, 1)

struct CmRecordRequest {
  std::uint8_t handle;        // database handle
  std::uint32_t recordId;     // 0 = new record (CmWriteRecord sets the id)
  std::uint16_t index;        // position of the record (out)
  std::uint8_t attributes;    // CM_ATTR_* (out; written as 0)
  std::int16_t category;
  std::uint32_t reserved1;
  std::uint32_t recordSize;   // bytes of the record in the buffer
  std::uint16_t bufferSize;   // bytes the buffer holds
  std::uint8_t* buffer;
  std::uint32_t reserved2;
};

struct CmPositionMapRequest {
  std::uint8_t handle;
  std::uint16_t firstPosition;  // left 0 by conduits: the map starts at the first record
  std::uint16_t idsWanted;
  std::uint16_t idsDelivered;   // out
  std::uint16_t bufferBytes;    // 4 per id
  std::uint8_t* buffer;         // ids in big-endian byte order (out)
};

struct CmPreferenceRequest {
  std::uint16_t reserved1;
  std::uint32_t creator;
  std::uint16_t preferenceId;
  std::uint16_t bytesWanted;    // 0xFFFF: the whole block
  std::uint32_t blockSize;      // size of the block (out)
  std::uint32_t backedUp;       // 1: the backed-up preferences
  std::uint32_t bufferSize;
  std::uint8_t* buffer;
  std::uint32_t reserved2;
};

struct CmCreateRequest {
  std::uint8_t handle;          // out
  std::uint32_t creator;
  std::uint32_t flags;
  std::uint8_t card;
  char name[32];                // null-padded, at most 31 characters
  std::uint32_t type;
  std::uint8_t reserved[6];
};

#pragma pack(pop)

namespace cm_layout {
// How much farther every field after an address lies than on a 32-bit build.
constexpr std::size_t kAddressGrowth = sizeof(void*) - 4;
}

static_assert(offsetof(CmRecordRequest, recordId) == 1);
static_assert(offsetof(CmRecordRequest, index) == 5);
static_assert(offsetof(CmRecordRequest, attributes) == 7);
static_assert(offsetof(CmRecordRequest, category) == 8);
static_assert(offsetof(CmRecordRequest, reserved1) == 10);
static_assert(offsetof(CmRecordRequest, recordSize) == 14);
static_assert(offsetof(CmRecordRequest, bufferSize) == 18);
static_assert(offsetof(CmRecordRequest, buffer) == 20);
static_assert(offsetof(CmRecordRequest, reserved2) == 24 + cm_layout::kAddressGrowth);
static_assert(sizeof(CmRecordRequest) == 28 + cm_layout::kAddressGrowth);

static_assert(offsetof(CmPositionMapRequest, firstPosition) == 1);
static_assert(offsetof(CmPositionMapRequest, idsWanted) == 3);
static_assert(offsetof(CmPositionMapRequest, idsDelivered) == 5);
static_assert(offsetof(CmPositionMapRequest, bufferBytes) == 7);
static_assert(offsetof(CmPositionMapRequest, buffer) == 9);
static_assert(sizeof(CmPositionMapRequest) == 13 + cm_layout::kAddressGrowth);

static_assert(offsetof(CmPreferenceRequest, creator) == 2);
static_assert(offsetof(CmPreferenceRequest, preferenceId) == 6);
static_assert(offsetof(CmPreferenceRequest, bytesWanted) == 8);
static_assert(offsetof(CmPreferenceRequest, backedUp) == 14);
static_assert(offsetof(CmPreferenceRequest, bufferSize) == 18);
static_assert(offsetof(CmPreferenceRequest, buffer) == 22);
static_assert(sizeof(CmPreferenceRequest) == 30 + cm_layout::kAddressGrowth);

static_assert(offsetof(CmCreateRequest, creator) == 1);
static_assert(offsetof(CmCreateRequest, flags) == 5);
static_assert(offsetof(CmCreateRequest, card) == 9);
static_assert(offsetof(CmCreateRequest, name) == 10);
static_assert(offsetof(CmCreateRequest, type) == 42);
static_assert(sizeof(CmCreateRequest) == 52);

extern "C" {

// Lets the sync manager run for a while during long work.
CONMGR_API std::int32_t SyncYieldCycles(std::uint16_t cycles);
CONMGR_API std::int32_t SyncGetDBRecordCount(std::uint8_t handle, std::uint16_t* count);
// The ids of the records, in position order, from firstPosition on.
CONMGR_API std::int32_t SyncReadPositionXMap(CmPositionMapRequest* request);
// Restarts the record iteration of SyncReadNextRecInCategory and CmFetchNextChanged.
CONMGR_API std::int32_t SyncResetRecordIndex(std::uint8_t handle);
// The next record of the request's category that is not deleted.
CONMGR_API std::int32_t SyncReadNextRecInCategory(CmRecordRequest* request);
CONMGR_API std::int32_t SyncReadAppPreference(CmPreferenceRequest* request);
CONMGR_API std::int32_t SyncPurgeAllRecsInCategory(std::uint8_t handle, std::int16_t category);

// Registers a run; every other call but SyncYieldCycles needs one.
CONMGR_API std::int32_t CmBeginRun(std::uint32_t* runHandle);
// Ends the run and closes the databases it left open.
CONMGR_API std::int32_t CmEndRun(std::uint32_t runHandle);
CONMGR_API std::int32_t CmOpenDatabase(const char* name, std::int32_t card, std::uint8_t* handle, std::uint8_t mode);
CONMGR_API std::int32_t CmCreateDatabase(CmCreateRequest* request);
CONMGR_API std::int32_t CmCloseDatabase(std::uint8_t handle);
// Clears the modified mark of every record: a later CmFetchNextChanged finds
// only what the handheld changes after this.
CONMGR_API std::int32_t CmClearChanges(std::uint8_t handle);
// Writes recordSize bytes of the buffer; a new record (id 0) gets an id,
// which is set in the request. What the desktop writes is not marked changed.
CONMGR_API std::int32_t CmWriteRecord(CmRecordRequest* request);
// Removes the record for good.
CONMGR_API std::int32_t CmDeleteRecord(CmRecordRequest* request);
CONMGR_API std::int32_t CmFetchById(CmRecordRequest* request);
// The next record, deleted ones included, whose modified mark is set.
CONMGR_API std::int32_t CmFetchNextChanged(CmRecordRequest* request);
// Removes every record marked deleted.
CONMGR_API std::int32_t CmPurgeDeleted(std::uint8_t handle);
CONMGR_API std::int32_t CmDeleteAll(std::uint8_t handle);

// Host side, not used by conduits.
// Names the handheld file that later runs use (null: none).
CONMGR_API void CmSetHandheldFile(const char* path);
// Host side: what SyncYieldCycles gives the time to (the host's own message
// loop); null for nothing.
CONMGR_API void CmSetYieldHandler(void (*handler)());
// Host side: told after every record the conduit wrote to the handheld
// (sent) or read from it (received), with the counts of the run so far;
// null for nothing.
CONMGR_API void CmSetTransferHandler(void (*handler)(std::uint32_t sent, std::uint32_t received));
// Host side: what the run is doing, for a display of its progress: the
// phase and its count so far in this run (of `total` where known, else 0).
// Checking counts the handheld records read and the ids mapped, writing the
// records written; reading the desktop comes from the mail library.
enum : std::uint8_t { CM_PHASE_DESKTOP = 1, CM_PHASE_CHECKING = 2, CM_PHASE_WRITING = 3 };
CONMGR_API void CmSetPhaseHandler(void (*handler)(std::uint8_t phase, std::uint32_t done, std::uint32_t total));
// Told by the desktop mail library stand-ins of this process after each
// inbox message they read: how many of the walk's listing so far. (The real
// libraries have no such channel; the conduit may not report it either.)
CONMGR_API void CmNoteDesktopRead(std::uint32_t read, std::uint32_t total);
// From the (after + 1)-th call of the named function on, every call returns
// the status without doing anything, until CmClearFailures.
CONMGR_API void CmInjectFailure(const char* function, std::int32_t status, std::int32_t after);
CONMGR_API void CmClearFailures();

// For another connection to the handheld file in this process that waits
// for the run's lock: commits the run's open batch of new records unless
// the waiting connection is the run's own. Nonzero when it committed.
CONMGR_API int CmCommitForOther(const void* waitingConnection);

}  // extern "C"

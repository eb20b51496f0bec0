// The conduit calls over the simulated handheld. One run at a time: the
// handheld file is opened by CmBeginRun and closed by CmEndRun. New records
// written one after another share one transaction, committed by the next
// call of any other kind: a conduit learns nothing from the handheld, and
// records nothing of its own (its store is saved after a call to the
// manager), before the records it counts as written are on disk. Every
// other write goes to the file at once. While a batch is open the file is
// locked; another connection of this process that waits for it has the
// batch committed first (CmCommitForOther), one of another process waits.
#include "conmgr20.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "handheld_file.h"

namespace {

// One open handle. Both kinds of iteration, by category and by modified mark, move the same
// cursor, so a caller that changes from one to the other goes on from there unless it calls
// SyncResetRecordIndex.
struct OpenDatabase {
  std::int64_t key = 0;
  // Position of the record the iteration gave last; none: from the start.
  std::optional<std::int64_t> cursor;
};

// A status to return in place of doing the call; calls counts the calls of that function since the
// injection was set.
struct Failure {
  std::int32_t status = 0;
  std::int32_t after = 0;
  std::int32_t calls = 0;
};

struct Manager {
  std::string handheldPath;
  std::unique_ptr<CHandheldFile> file;
  std::uint32_t runHandle = 0;
  std::uint32_t runsStarted = 0;
  std::map<std::uint8_t, OpenDatabase> open;
  std::map<std::string, Failure> failures;
  // A transaction of new records is open; once one fails to commit, the
  // link is lost for the rest of the run.
  bool batchOpen = false;
  bool lost = false;
  // Records written to and read from the handheld in this run.
  std::uint32_t sent = 0;
  std::uint32_t received = 0;
  std::uint32_t checked = 0;  // records read and ids mapped
  void (*transferHandler)(std::uint32_t, std::uint32_t) = nullptr;
  void (*phaseHandler)(std::uint8_t, std::uint32_t, std::uint32_t) = nullptr;
};


Manager& TheManager() {
  static Manager manager;
  return manager;
}

void Phase(std::uint8_t phase, std::uint32_t done, std::uint32_t total = 0) {
  if (const auto handler = TheManager().phaseHandler) handler(phase, done, total);
}

void Transferred(bool bSent) {
  Manager& manager = TheManager();
  ++(bSent ? manager.sent : manager.received);
  if (!bSent) ++manager.checked;
  if (manager.transferHandler) manager.transferHandler(manager.sent, manager.received);
  if (bSent) Phase(CM_PHASE_WRITING, manager.sent);
  else Phase(CM_PHASE_CHECKING, manager.checked);
}

// The injected status for this call of the function, if any.
std::optional<std::int32_t> Injected(const char* function) {
  auto& failures = TheManager().failures;
  const auto it = failures.find(function);
  if (it == failures.end()) return std::nullopt;
  // With after = 2, calls 1 and 2 go through and call 3 gets the status, as does each later one;
  // with after = 0 the first call is already refused.
  if (++it->second.calls > it->second.after) return it->second.status;
  return std::nullopt;
}

// Commits the open batch of new records. When that fails they are lost,
// and so is the link: the conduit must not go on as if they were there.
std::optional<std::int32_t> Settle() {
  Manager& manager = TheManager();
  if (manager.lost) return CM_NOT_CONNECTED;
  if (!manager.batchOpen) return std::nullopt;
  manager.batchOpen = false;
  if (manager.file->Commit()) return std::nullopt;
  manager.lost = true;
  return CM_NOT_CONNECTED;
}

// The common start of every call but SyncYieldCycles: an injected failure,
// or no run; then the open batch is committed, unless the call adds to it.
std::optional<std::int32_t> Refused(const char* function, bool bBatched = false) {
  if (auto status = Injected(function)) return status;
  if (!TheManager().file) return CM_NO_RUN;
  if (!bBatched) return Settle();
  return TheManager().lost ? std::optional<std::int32_t>(CM_NOT_CONNECTED) : std::nullopt;
}

// The pointer leads into the map and holds until this handle is closed or the run ends; opening
// other databases does not move it.
OpenDatabase* Find(std::uint8_t handle) {
  auto& open = TheManager().open;
  const auto it = open.find(handle);
  return it == open.end() ? nullptr : &it->second;
}

// Needs an open run: call it only after Refused has returned nothing.
CHandheldFile& File() { return *TheManager().file; }

// Tells "nothing there" from "could not read" by the last error. That works only right after a
// file method that clears the error at its start, as the lookups, the record walk and RemoveRecord
// do.
std::int32_t StorageStatus() { return File().LastError().empty() ? CM_NOT_FOUND : CM_STORAGE_FAILED; }

// Copies a record into the request; the buffer is never written past its size.
std::int32_t Deliver(const CmRecord& record, CmRecordRequest* request) {
  // The header fields are filled before the size test, so a caller that gets CM_TOO_BIG still
  // learns the id and the size: a record of 40000 bytes against a buffer of 32767 sets recordSize
  // to 40000, copies nothing and is not counted as received.
  request->recordId = record.id;
  request->index = record.index;
  request->attributes = record.attributes;
  request->category = record.category;
  request->recordSize = static_cast<std::uint32_t>(record.data.size());
  if (record.data.size() > request->bufferSize) return CM_TOO_BIG;
  if (!record.data.empty()) std::memcpy(request->buffer, record.data.data(), record.data.size());
  Transferred(false);
  return CM_OK;
}

bool UsableBuffer(const CmRecordRequest* request) { return request && request->buffer && request->bufferSize > 0; }

// The record request's database, or the status that refuses the call.
std::int32_t Check(const char* function, const CmRecordRequest* request, OpenDatabase** db, bool needsBuffer,
                   bool bBatched = false) {
  if (auto status = Refused(function, bBatched)) return *status;
  if (!request || (needsBuffer && !UsableBuffer(request))) return CM_BAD_ARGUMENT;
  *db = Find(request->handle);
  return *db ? CM_OK : CM_NOT_OPEN;
}

std::int32_t Check(const char* function, std::uint8_t handle, OpenDatabase** db) {
  if (auto status = Refused(function)) return *status;
  *db = Find(handle);
  return *db ? CM_OK : CM_NOT_OPEN;
}

std::int32_t Result(bool done) { return done ? CM_OK : CM_STORAGE_FAILED; }

std::int32_t ReadNext(OpenDatabase* db, CHandheldFile::eWhich which, CmRecordRequest* request) {
  const auto record = File().NextRecord(db->key, db->cursor, which, request->category);
  if (!record) return StorageStatus();
  // The cursor moves before delivery, so a record refused as too big is not offered again by the
  // next call; its id is in the request for CmFetchById.
  db->cursor = record->position;
  return Deliver(*record, request);
}

// Gives the lowest free number from 1 to 255; with 1 and 3 in use the next is 2. A database opened
// twice gets two handles, each with its own cursor.
std::int32_t OpenHandle(std::int64_t key, std::uint8_t* handle) {
  auto& open = TheManager().open;
  // The counter is wider than the handle: an 8-bit one would wrap from 255 to 0 and never end the
  // loop.
  for (unsigned h = 1; h <= 255; ++h) {
    if (open.count(static_cast<std::uint8_t>(h))) continue;
    open[static_cast<std::uint8_t>(h)] = OpenDatabase{key, std::nullopt};
    *handle = static_cast<std::uint8_t>(h);
    return CM_OK;
  }
  return CM_TOO_MANY_OPEN;
}

}  // namespace

namespace {
void (*g_yieldHandler)() = nullptr;
}  // namespace

extern "C" {

void CmSetYieldHandler(void (*handler)()) { g_yieldHandler = handler; }

void CmSetTransferHandler(void (*handler)(std::uint32_t, std::uint32_t)) { TheManager().transferHandler = handler; }

void CmSetPhaseHandler(void (*handler)(std::uint8_t, std::uint32_t, std::uint32_t)) {
  TheManager().phaseHandler = handler;
}

void CmNoteDesktopRead(std::uint32_t read, std::uint32_t total) {
  if (TheManager().file) Phase(CM_PHASE_DESKTOP, read, total);
}

// A yield commits the open batch even when its own status is injected: a
// conduit saves its store after one.
std::int32_t SyncYieldCycles(std::uint16_t) {
  const auto settled = TheManager().file ? Settle() : std::nullopt;
  if (auto status = Injected("SyncYieldCycles")) return *status;
  if (settled) return *settled;
  if (g_yieldHandler) g_yieldHandler();
  return CM_OK;
}

std::int32_t SyncGetDBRecordCount(std::uint8_t handle, std::uint16_t* count) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("SyncGetDBRecordCount", handle, &db)) return status;
  if (!count) return CM_BAD_ARGUMENT;
  const auto records = File().RecordCount(db->key);
  if (!records) return CM_STORAGE_FAILED;
  *count = static_cast<std::uint16_t>(*records);
  return CM_OK;
}

std::int32_t SyncReadPositionXMap(CmPositionMapRequest* request) {
  if (auto status = Refused("SyncReadPositionXMap")) return *status;
  if (!request || !request->buffer) return CM_BAD_ARGUMENT;
  OpenDatabase* db = Find(request->handle);
  if (!db) return CM_NOT_OPEN;
  const auto ids = File().RecordIds(db->key, request->firstPosition,
                                    std::min<std::size_t>(request->idsWanted, request->bufferBytes / 4u));
  // No ids because the file could not be read is a failure, not an empty map.
  if (!File().LastError().empty()) {
    request->idsDelivered = 0;
    return CM_STORAGE_FAILED;
  }
  std::size_t n = 0;
  for (; n < ids.size(); ++n) {
    const std::uint32_t id = ids[n];
    std::uint8_t* out = request->buffer + 4 * n;
    out[0] = static_cast<std::uint8_t>(id >> 24);
    out[1] = static_cast<std::uint8_t>(id >> 16);
    out[2] = static_cast<std::uint8_t>(id >> 8);
    out[3] = static_cast<std::uint8_t>(id);
  }
  request->idsDelivered = static_cast<std::uint16_t>(n);
  TheManager().checked += static_cast<std::uint32_t>(n);
  Phase(CM_PHASE_CHECKING, TheManager().checked);
  return CM_OK;
}

std::int32_t SyncResetRecordIndex(std::uint8_t handle) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("SyncResetRecordIndex", handle, &db)) return status;
  // Without a cursor the next read takes the record with the lowest position.
  db->cursor.reset();
  return CM_OK;
}

std::int32_t SyncReadNextRecInCategory(CmRecordRequest* request) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("SyncReadNextRecInCategory", request, &db, true)) return status;
  // Deliver writes the record's category back into the request; here it equals the one asked for,
  // so the same request can be passed again for the next record.
  return ReadNext(db, CHandheldFile::eWhich::NotDeletedInCategory, request);
}

std::int32_t SyncReadAppPreference(CmPreferenceRequest* request) {
  if (auto status = Refused("SyncReadAppPreference")) return *status;
  if (!request || !request->buffer) return CM_BAD_ARGUMENT;
  const auto block = File().Preference(request->creator, request->preferenceId);
  if (!block) return StorageStatus();
  // The full size is reported even when only a part is wanted: a block of 100 bytes with
  // bytesWanted 20 copies 20 and sets blockSize to 100.
  request->blockSize = static_cast<std::uint32_t>(block->size());
  std::size_t n = block->size();
  if (request->bytesWanted != 0xFFFF && request->bytesWanted < n) n = request->bytesWanted;
  // Tests the bytes to be copied, not the whole block, so a short read of a long block succeeds in
  // a small buffer.
  if (n > request->bufferSize) return CM_TOO_BIG;
  if (n) std::memcpy(request->buffer, block->data(), n);
  return CM_OK;
}

std::int32_t SyncPurgeAllRecsInCategory(std::uint8_t handle, std::int16_t category) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("SyncPurgeAllRecsInCategory", handle, &db)) return status;
  return Result(File().PurgeCategory(db->key, category));
}

std::int32_t CmBeginRun(std::uint32_t* runHandle) {
  if (auto status = Injected("CmBeginRun")) return *status;
  Manager& manager = TheManager();
  if (!runHandle || manager.file) return CM_BAD_ARGUMENT;
  if (manager.handheldPath.empty()) return CM_NOT_CONNECTED;
  manager.file = CHandheldFile::Open(manager.handheldPath, false);
  if (!manager.file) return CM_NOT_CONNECTED;
  manager.runHandle = ++manager.runsStarted;
  *runHandle = manager.runHandle;
  manager.batchOpen = manager.lost = false;
  manager.sent = manager.received = manager.checked = 0;
  return CM_OK;
}

// The run ends even when the last batch cannot be committed; the status
// says it was lost.
std::int32_t CmEndRun(std::uint32_t runHandle) {
  if (auto status = Injected("CmEndRun")) return *status;
  Manager& manager = TheManager();
  if (!manager.file || runHandle != manager.runHandle) return CM_NO_RUN;
  const auto settled = Settle();
  manager.open.clear();
  manager.file.reset();
  manager.runHandle = 0;
  return settled ? *settled : CM_OK;
}

// Card and mode are accepted but play no part: a database is found by name alone.
std::int32_t CmOpenDatabase(const char* name, std::int32_t, std::uint8_t* handle, std::uint8_t) {
  if (auto status = Refused("CmOpenDatabase")) return *status;
  if (!name || !handle) return CM_BAD_ARGUMENT;
  // At most 31 characters are read, so a longer name is cut and a name filling 31 bytes needs no
  // terminator.
  const auto db = File().FindDatabase(std::string(name, strnlen(name, 31)));
  if (!db) return StorageStatus();
  return OpenHandle(db->key, handle);
}

std::int32_t CmCreateDatabase(CmCreateRequest* request) {
  if (auto status = Refused("CmCreateDatabase")) return *status;
  if (!request) return CM_BAD_ARGUMENT;
  // The name field holds at most 31 characters and its terminator.
  const std::string name(request->name, strnlen(request->name, sizeof request->name - 1));
  if (name.empty()) return CM_BAD_ARGUMENT;
  // A failed lookup also finds nothing here; the UNIQUE name in the table then still keeps the
  // insert from making a duplicate.
  if (File().FindDatabase(name)) return CM_ALREADY_EXISTS;
  const auto db = File().CreateDatabase(name, request->creator, request->type, request->card);
  if (!db) return CM_STORAGE_FAILED;
  return OpenHandle(db->key, &request->handle);
}

std::int32_t CmCloseDatabase(std::uint8_t handle) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("CmCloseDatabase", handle, &db)) return status;
  // Forgets the handle only; the records were written as the calls came. The number is free for
  // the next open.
  TheManager().open.erase(handle);
  return CM_OK;
}

std::int32_t CmClearChanges(std::uint8_t handle) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("CmClearChanges", handle, &db)) return status;
  return Result(File().ClearModified(db->key));
}

// A new record (id 0) joins the open batch: should it be lost before the
// commit, the conduit has not recorded it yet. A write over a record the
// handheld has goes to the file at once.
std::int32_t CmWriteRecord(CmRecordRequest* request) {
  OpenDatabase* db = nullptr;
  const bool bNew = request && request->recordId == 0;
  if (const std::int32_t status = Check("CmWriteRecord", request, &db, false, bNew)) return status;
  if (request->recordSize > request->bufferSize || (request->recordSize > 0 && !request->buffer))
    return CM_BAD_ARGUMENT;
  const CmBytes data(request->buffer, request->buffer + request->recordSize);
  std::uint32_t id = request->recordId;
  Manager& manager = TheManager();
  if (bNew && !manager.batchOpen) {
    if (!File().Begin()) return CM_STORAGE_FAILED;
    manager.batchOpen = true;
  }
  if (!File().WriteRecord(db->key, id, request->category, request->attributes, data)) {
    // Some failures take the whole transaction back with them, and the
    // batch's records with it.
    if (!manager.batchOpen || File().InTransaction()) return CM_STORAGE_FAILED;
    manager.batchOpen = false;
    manager.lost = true;
    return CM_NOT_CONNECTED;
  }
  request->recordId = id;
  Transferred(true);
  return CM_OK;
}

std::int32_t CmDeleteRecord(CmRecordRequest* request) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("CmDeleteRecord", request, &db, false)) return status;
  // False without an error means no such record, which StorageStatus turns into CM_NOT_FOUND.
  return File().RemoveRecord(db->key, request->recordId) ? CM_OK : StorageStatus();
}

std::int32_t CmFetchById(CmRecordRequest* request) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("CmFetchById", request, &db, true)) return status;
  // Leaves the cursor alone, so it can be used in the middle of an iteration.
  const auto record = File().RecordById(db->key, request->recordId);
  if (!record) return StorageStatus();
  return Deliver(*record, request);
}

std::int32_t CmFetchNextChanged(CmRecordRequest* request) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("CmFetchNextChanged", request, &db, true)) return status;
  return ReadNext(db, CHandheldFile::eWhich::Modified, request);
}

std::int32_t CmPurgeDeleted(std::uint8_t handle) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("CmPurgeDeleted", handle, &db)) return status;
  // The cursor is a position value, not an index, so removing records does not make a running
  // iteration skip or repeat others.
  return Result(File().PurgeDeleted(db->key));
}

std::int32_t CmDeleteAll(std::uint8_t handle) {
  OpenDatabase* db = nullptr;
  if (const std::int32_t status = Check("CmDeleteAll", handle, &db)) return status;
  return Result(File().RemoveAll(db->key));
}

// Takes effect at the next CmBeginRun; a run already going keeps its open file.
void CmSetHandheldFile(const char* path) { TheManager().handheldPath = path ? path : ""; }

void CmInjectFailure(const char* function, std::int32_t status, std::int32_t after) {
  // Replaces an earlier injection for this function and starts counting anew. The name must be
  // spelled as the call itself passes it to Injected, Refused or Check.
  if (function) TheManager().failures[function] = Failure{status, after, 0};
}

void CmClearFailures() { TheManager().failures.clear(); }

int CmCommitForOther(const void* waitingConnection) {
  Manager& manager = TheManager();
  if (!manager.batchOpen || !manager.file || manager.file->IsConnection(waitingConnection)) return 0;
  Settle();
  return 1;
}

}  // extern "C"

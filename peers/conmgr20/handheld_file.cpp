/*
 * Keeps a handheld's databases, records and preferences in one SQLite file and gives the rest of
 * the library typed calls on it. Open makes the connection and the tables; queries and changes
 * then go through CStatement, which borrows prepared statements from a cache the file object owns.
 * Records are kept in order by a stored position, and the index a conduit sees is counted from it
 * when a record is read: NextRecord finds the next id and RecordById loads that record and works
 * out its index. Lookups clear the last error first, so an empty result with no error text means
 * "nothing there" and one with text means the read failed. Callers that want several changes to
 * stand or fall together put them between Begin and Commit.
 */
#include "handheld_file.h"

#include <sys/stat.h>

#include "conmgr20.h"

namespace {

// Run at each opening; IF NOT EXISTS leaves the tables of an existing file as they are. Positions
// only order the records and may have gaps after deletions.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS databases(key INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
    " creator INTEGER NOT NULL, type INTEGER NOT NULL, card INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS records(db INTEGER NOT NULL REFERENCES databases(key), id INTEGER NOT NULL,"
    " position INTEGER NOT NULL, category INTEGER NOT NULL, attributes INTEGER NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY(db, id));"
    // Records are walked and appended in position order.
    "CREATE INDEX IF NOT EXISTS records_by_position ON records(db, position);"
    // What the walks look at (ids, categories, marks) without reading a
    // record's page: every run walks all records more than once.
    "CREATE INDEX IF NOT EXISTS records_walked ON records(db, position, id, category, attributes);"
    "CREATE TABLE IF NOT EXISTS preferences(creator INTEGER NOT NULL, id INTEGER NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY(creator, id));";

// CStatement::Record reads these by number, 0 to 4, so the order here and there must agree.
// RecordById appends its count as column 5.
constexpr const char* kRecordColumns = "id, position, category, attributes, data";

// How long a connection waits for another's lock: 5 ms at a time, 5 s in all.
constexpr int kBusyWaitMs = 5;
constexpr int kBusyWaits = 1000;

}  // namespace

// The sync manager's library of this process, when the program has one: the
// run it serves may hold the file's lock for a batch of new records.
extern "C" __attribute__((weak)) int CmCommitForOther(const void* waitingConnection);

// A connection that finds the file locked first lets this process's run
// commit its batch (a handheld user's change, in the tests, comes between
// two calls of the run); otherwise it waits, as long as it always did.
int CHandheldFile::OnBusy(void* file, int attempt) {
  // The weak symbol is null when the program does not define it, so it is tested before the call.
  // Returning 1 makes SQLite try the lock again, here at once without a sleep; returning 0 lets
  // the waiting call fail as busy.
  if (CmCommitForOther && CmCommitForOther(static_cast<CHandheldFile*>(file)->m_db)) return 1;
  if (attempt >= kBusyWaits) return 0;
  sqlite3_sleep(kBusyWaitMs);
  return 1;
}

// One use of a prepared statement. The file keeps what it prepared (a run
// makes the same few statements for every record, and preparing one cost
// more than running it); a statement already in use is prepared afresh.
class CHandheldFile::CStatement {
 public:
  // The SQL text is the cache key. The address of the cache entry is kept while other statements
  // may add entries, so m_prepared must be a container whose elements stay in place on insertion.
  CStatement(CHandheldFile* file, const char* sql) {
    CPrepared& prepared = file->m_prepared[sql];
    if (!prepared.inUse && prepared.stmt) {
      m_stmt = prepared.stmt;
    } else if (!prepared.inUse && sqlite3_prepare_v3(file->m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared.stmt,
                                                     nullptr) == SQLITE_OK) {
      m_stmt = prepared.stmt;
    } else {
      // Reached when the cached statement is in use, as when RecordById calls itself with its own
      // query still open, or when preparing failed. m_pCached stays null, so the destructor
      // finalizes this statement instead of returning it to the cache.
      m_ok = sqlite3_prepare_v2(file->m_db, sql, -1, &m_stmt, nullptr) == SQLITE_OK;
      return;
    }
    m_pCached = &prepared;
    prepared.inUse = true;
    m_ok = m_stmt != nullptr;
  }
  ~CStatement() {
    if (!m_pCached) {
      sqlite3_finalize(m_stmt);
      return;
    }
    // The reset ends a query that was left on a row; without it the read would stay open and keep
    // its lock on the file. Clearing the bindings frees the copied text and blobs, which could
    // otherwise remain for the life of the cache.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_pCached->inUse = false;
  }
  CStatement(const CStatement&) = delete;
  CStatement& operator=(const CStatement&) = delete;

  // Parameters count from 1, the columns read below from 0. A failed bind sticks in m_ok: later
  // binds are skipped and Row() returns false, so a chain needs only one check at its end.
  // Unsigned 32-bit ids and creators widen to 64 bits and stay positive.
  CStatement& Bind(int index, std::int64_t value) {
    if (m_ok) m_ok = sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK;
    return *this;
  }
  CStatement& Bind(int index, const std::string& text) {
    if (m_ok) m_ok = sqlite3_bind_text(m_stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  CStatement& Bind(int index, const CmBytes& bytes) {
    // A zero-length blob must still be a blob, not NULL.
    static const std::uint8_t kNothing = 0;
    if (m_ok)
      m_ok = sqlite3_bind_blob(m_stmt, index, bytes.empty() ? &kNothing : bytes.data(), static_cast<int>(bytes.size()),
                               SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  // True while a row is there; failures end the rows and show in Ok().
  bool Row() {
    if (!m_ok) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    m_ok = rc == SQLITE_DONE;
    return false;
  }
  // One step is enough for statements that return no rows. A change that matched no record still
  // counts as success; callers that care ask sqlite3_changes.
  bool Run() {
    Row();
    return m_ok;
  }
  bool Ok() const { return m_ok; }

  std::int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
  std::string Text(int column) const {
    // The text is fetched before its length, because the fetch may convert the value and the
    // length must be that of the converted form.
    const auto* text = sqlite3_column_text(m_stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
                : std::string();
  }
  CmBytes Blob(int column) const {
    // SQLite gives a null pointer for a zero-length blob, so an empty record comes back as empty
    // bytes.
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt, column));
    return data ? CmBytes(data, data + sqlite3_column_bytes(m_stmt, column)) : CmBytes();
  }
  CmRecord Record() const {
    CmRecord record;
    record.id = static_cast<std::uint32_t>(Int(0));
    record.position = Int(1);
    record.category = static_cast<std::int16_t>(Int(2));
    record.attributes = static_cast<std::uint8_t>(Int(3));
    record.data = Blob(4);
    return record;
  }
  // Expects the columns key, name, creator, type, card, in that order.
  CmDatabaseInfo Database() const {
    return {Int(0), Text(1), static_cast<std::uint32_t>(Int(2)), static_cast<std::uint32_t>(Int(3)),
            static_cast<std::uint8_t>(Int(4))};
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
  CPrepared* m_pCached = nullptr;
  bool m_ok = false;
};

// Returns null on failure, with the reason in error if the caller passed one. The connection is
// opened without SQLite's own mutex, so two threads must not use it at the same time.
std::unique_ptr<CHandheldFile> CHandheldFile::Open(const std::string& path, bool create, std::string* error) {
  struct stat st {};
  if (!create && stat(path.c_str(), &st) != 0) {
    if (error) *error = "no existe el archivo de handheld " + path;
    return nullptr;
  }
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : "sin memoria";
    // SQLite usually hands back a connection even when opening fails, and it has to be closed;
    // closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // From here the object owns the connection, so the early return below closes it too. The busy
  // handler keeps this object's address, and must be set before the schema runs, since that may
  // already meet a lock.
  std::unique_ptr<CHandheldFile> file(new CHandheldFile(db));
  sqlite3_busy_handler(db, &CHandheldFile::OnBusy, file.get());
  // SQLite does not read the file's content on opening, so a file that is no database is first
  // noticed here.
  if (!file->Exec(kSchema)) {
    if (error) *error = "no es un archivo de handheld: " + file->LastError();
    return nullptr;
  }
  return file;
}

CHandheldFile::~CHandheldFile() {
  // The statements go first: sqlite3_close refuses to close a connection that still has any.
  for (auto& [sql, prepared] : m_prepared) sqlite3_finalize(prepared.stmt);
  sqlite3_close(m_db);
}

bool CHandheldFile::Exec(const char* sql) {
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  return Fail();
}

// Takes the lock at the start, so waiting for another connection happens here and not halfway
// through the batch.
bool CHandheldFile::Begin() { return Exec("BEGIN EXCLUSIVE"); }

bool CHandheldFile::Commit() {
  // Exec keeps the message of the failed commit. The rollback below goes to SQLite directly, so
  // its own result does not replace that message.
  if (Exec("COMMIT")) return true;
  // A commit that failed may leave the transaction open; it must not take
  // later changes with it.
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

// Always returns false, so callers can end with "|| Fail()". The message belongs to the
// connection's latest call, so this must come right after the one that failed.
bool CHandheldFile::Fail() {
  m_lastError = sqlite3_errmsg(m_db);
  return false;
}

std::vector<CmDatabaseInfo> CHandheldFile::Databases() {
  m_lastError.clear();
  std::vector<CmDatabaseInfo> list;
  CStatement q(this, "SELECT key, name, creator, type, card FROM databases ORDER BY name");
  while (q.Row()) list.push_back(q.Database());
  // After a failure partway, the list holds the rows read so far; only the error text shows that
  // it is incomplete.
  if (!q.Ok()) Fail();
  return list;
}

std::optional<CmDatabaseInfo> CHandheldFile::FindDatabase(const std::string& name) {
  m_lastError.clear();
  CStatement q(this, "SELECT key, name, creator, type, card FROM databases WHERE name = ?");
  q.Bind(1, name);
  if (q.Row()) return q.Database();
  if (!q.Ok()) Fail();
  return std::nullopt;
}

std::optional<CmDatabaseInfo> CHandheldFile::CreateDatabase(const std::string& name, std::uint32_t creator,
                                                            std::uint32_t type, std::uint8_t card) {
  // The name column is unique, so a name already taken fails here with SQLite's message.
  CStatement q(this, "INSERT INTO databases(name, creator, type, card) VALUES(?, ?, ?, ?)");
  if (!q.Bind(1, name).Bind(2, creator).Bind(3, type).Bind(4, card).Run()) {
    Fail();
    return std::nullopt;
  }
  // The key column is the table's integer primary key, so the last rowid is the new database's
  // key.
  return CmDatabaseInfo{sqlite3_last_insert_rowid(m_db), name, creator, type, card};
}

std::vector<CmRecord> CHandheldFile::Records(std::int64_t db) {
  m_lastError.clear();
  std::vector<CmRecord> list;
  CStatement q(this, (std::string("SELECT ") + kRecordColumns + " FROM records WHERE db = ? ORDER BY position").c_str());
  q.Bind(1, db);
  while (q.Row()) {
    list.push_back(q.Record());
    // The index is the place in the list, not the stored position: records at positions 1, 2, 4
    // and 7 get indexes 0, 1, 2 and 3.
    list.back().index = static_cast<std::uint16_t>(list.size() - 1);
  }
  if (!q.Ok()) Fail();
  return list;
}

std::optional<std::size_t> CHandheldFile::RecordCount(std::int64_t db) {
  m_lastError.clear();
  CStatement q(this, "SELECT COUNT(*) FROM records WHERE db = ?");
  q.Bind(1, db);
  if (q.Row()) return static_cast<std::size_t>(q.Int(0));
  // COUNT always yields a row, so having none is a failure and not an empty database.
  Fail();
  return std::nullopt;
}

std::vector<std::uint32_t> CHandheldFile::RecordIds(std::int64_t db, std::size_t first, std::size_t count) {
  m_lastError.clear();
  std::vector<std::uint32_t> ids;
  // The offset counts records, not positions: with positions 1, 2, 4, 7 and first = 2, the ids
  // start at the record at position 4. An offset past the end gives an empty list without an
  // error.
  CStatement q(this, "SELECT id FROM records WHERE db = ? ORDER BY position LIMIT ? OFFSET ?");
  q.Bind(1, db).Bind(2, static_cast<std::int64_t>(count)).Bind(3, static_cast<std::int64_t>(first));
  while (q.Row()) ids.push_back(static_cast<std::uint32_t>(q.Int(0)));
  if (!q.Ok()) Fail();
  return ids;
}

std::optional<CmRecord> CHandheldFile::RecordById(std::int64_t db, std::uint32_t id) {
  m_lastError.clear();
  // A record's index is the number of records before it. Counting them all
  // for each record makes a walk over many records quadratic, so the records
  // are counted from the last one whose index was found, when that one lies
  // before this one and the file has not changed since; otherwise from the
  // start, as the first time.
  const bool fromMark = m_rankMark && m_rankMark->db == db;
  // The count includes the marked record itself, since it lies before the wanted one. With records
  // at positions 1, 2, 4 and 7 and the mark at 4 (index 2), looking up 7 counts one record, and 2
  // + 1 gives index 3. Without a mark the lower bound is the smallest integer, so every earlier
  // record is counted.
  CStatement q(this, (std::string("SELECT ") + kRecordColumns +
                      ", (SELECT COUNT(*) FROM records AS r WHERE r.db = records.db AND r.position >= ?3"
                      " AND r.position < records.position)"
                      " FROM records WHERE db = ?1 AND id = ?2")
                         .c_str());
  q.Bind(1, db).Bind(2, id).Bind(3, fromMark ? m_rankMark->position : INT64_MIN);
  if (!q.Row()) {
    if (!q.Ok()) Fail();
    return std::nullopt;
  }
  CmRecord record = q.Record();
  // Read while the query's read transaction is still open: the version of
  // the very file the count was made in.
  const std::optional<std::uint32_t> version = DataVersion();
  std::int64_t index = q.Int(5);
  if (fromMark) {
    // The count is of no use if the file changed since the mark was set or the record lies before
    // it. Dropping the mark first makes the second call count from the start, so it cannot repeat
    // again.
    if (!version || *version != m_rankMark->dataVersion || record.position < m_rankMark->position) {
      m_rankMark.reset();
      return RecordById(db, id);
    }
    index += m_rankMark->index;
  }
  // Without a version a later change could not be noticed, so no mark is set then.
  if (version) m_rankMark = CRankMark{db, record.position, index, *version};
  record.index = static_cast<std::uint16_t>(index);
  return record;
}

std::optional<std::uint32_t> CHandheldFile::DataVersion() {
  unsigned int version = 0;
  if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return std::nullopt;
  return version;
}

std::optional<CmRecord> CHandheldFile::NextRecord(std::int64_t db, std::optional<std::int64_t> after, eWhich which,
                                                  std::int16_t category) {
  m_lastError.clear();
  // 64 and 128 are CM_ATTR_MODIFIED and CM_ATTR_DELETED. The modified walk ignores the category
  // and includes deleted records, so that deletions on the handheld are seen.
  const char* condition = which == eWhich::Modified ? " AND (attributes & 64) != 0"
                                                    : " AND (attributes & 128) = 0 AND category = ?3";
  CStatement q(this, (std::string("SELECT id FROM records WHERE db = ?1 AND position > ?2") + condition +
                      " ORDER BY position LIMIT 1")
                         .c_str());
  // The walk goes on from a position, not an index, so removing records already visited does not
  // make it skip any. Without a starting point it begins before every position.
  q.Bind(1, db).Bind(2, after.value_or(INT64_MIN));
  // Only the category query has a third parameter; binding it for the other would fail and end the
  // lookup.
  if (which == eWhich::NotDeletedInCategory) q.Bind(3, category);
  if (!q.Row()) {
    if (!q.Ok()) Fail();
    return std::nullopt;
  }
  // The query above is still open on its row, so both reads see the same state of the file.
  return RecordById(db, static_cast<std::uint32_t>(q.Int(0)));
}

std::optional<std::uint32_t> CHandheldFile::NewRecordId() {
  CStatement read(this, "SELECT value FROM meta WHERE key = 'next_record_id'");
  // One counter serves all databases of the file. With no stored value the first id is 1 and 2 is
  // stored for the next call.
  std::int64_t next = read.Row() ? read.Int(0) : 1;
  if (!read.Ok()) {
    Fail();
    return std::nullopt;
  }
  // Ids are never reused, and 0 means "new record".
  if (next <= 0 || next > UINT32_MAX) next = 1;
  CStatement write(this, "INSERT OR REPLACE INTO meta(key, value) VALUES('next_record_id', ?)");
  if (!write.Bind(1, next + 1).Run()) {
    Fail();
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(next);
}

std::optional<std::int64_t> CHandheldFile::NextPosition(std::int64_t db) {
  // Gives 1 for an empty database, otherwise one past the highest position, so new records go to
  // the end and gaps are not filled.
  CStatement q(this, "SELECT COALESCE(MAX(position), 0) + 1 FROM records WHERE db = ?");
  q.Bind(1, db);
  if (q.Row()) return q.Int(0);
  Fail();
  return std::nullopt;
}

// Updates the record if the id exists, leaving its position alone; an unknown nonzero id is
// inserted under that id, and 0 gets a new one. The caller's id is set only after the insert
// succeeded.
bool CHandheldFile::WriteRecord(std::int64_t db, std::uint32_t& id, std::int16_t category, std::uint8_t attributes,
                                const CmBytes& data) {
  if (id != 0 && RecordById(db, id)) {
    CStatement q(this, "UPDATE records SET category = ?, attributes = ?, data = ? WHERE db = ? AND id = ?");
    return q.Bind(1, category).Bind(2, attributes).Bind(3, data).Bind(4, db).Bind(5, id).Run() || Fail();
  }
  std::uint32_t newId = id;
  if (newId == 0) {
    const auto made = NewRecordId();
    if (!made) return false;
    newId = *made;
  }
  const auto position = NextPosition(db);
  if (!position) return false;
  CStatement q(this, "INSERT INTO records(db, id, position, category, attributes, data) VALUES(?, ?, ?, ?, ?, ?)");
  if (!q.Bind(1, db).Bind(2, newId).Bind(3, *position).Bind(4, category).Bind(5, attributes).Bind(6, data).Run())
    return Fail();
  id = newId;
  return true;
}

bool CHandheldFile::RemoveRecord(std::int64_t db, std::uint32_t id) {
  m_lastError.clear();
  CStatement q(this, "DELETE FROM records WHERE db = ? AND id = ?");
  if (!q.Bind(1, db).Bind(2, id).Run()) return Fail();
  // False with an empty error text means there was no such record.
  return sqlite3_changes(m_db) > 0;
}

bool CHandheldFile::PurgeDeleted(std::int64_t db) {
  CStatement q(this, "DELETE FROM records WHERE db = ? AND (attributes & 128) != 0");
  return q.Bind(1, db).Run() || Fail();
}

bool CHandheldFile::PurgeCategory(std::int64_t db, std::int16_t category) {
  // Takes the records of the category whatever their marks, deleted ones included.
  CStatement q(this, "DELETE FROM records WHERE db = ? AND category = ?");
  return q.Bind(1, db).Bind(2, category).Run() || Fail();
}

bool CHandheldFile::RemoveAll(std::int64_t db) {
  CStatement q(this, "DELETE FROM records WHERE db = ?");
  return q.Bind(1, db).Run() || Fail();
}

bool CHandheldFile::ClearModified(std::int64_t db) {
  // Clears only the modified bit: 0xC0 becomes 0x80, so a deleted record stays marked for
  // PurgeDeleted.
  CStatement q(this, "UPDATE records SET attributes = attributes & ~64 WHERE db = ?");
  return q.Bind(1, db).Run() || Fail();
}

std::optional<std::uint32_t> CHandheldFile::UserAdd(std::int64_t db, std::int16_t category, const CmBytes& data) {
  // Id 0 makes WriteRecord append a new record; the modified mark lets the next walk over changes
  // find it.
  std::uint32_t id = 0;
  if (!WriteRecord(db, id, category, CM_ATTR_MODIFIED, data)) return std::nullopt;
  return id;
}

bool CHandheldFile::Mark(std::int64_t db, std::uint32_t id, std::uint8_t set) {
  m_lastError.clear();
  // Adds bits and removes none: 0x40 with 0x80 set gives 0xC0. A record that already had the bits
  // still counts as changed, so the result tells whether the record exists.
  CStatement q(this, "UPDATE records SET attributes = attributes | ? WHERE db = ? AND id = ?");
  if (!q.Bind(1, set).Bind(2, db).Bind(3, id).Run()) return Fail();
  return sqlite3_changes(m_db) > 0;
}

bool CHandheldFile::UserChange(std::int64_t db, std::uint32_t id, const CmBytes& data) {
  m_lastError.clear();
  CStatement q(this, "UPDATE records SET data = ?, attributes = attributes | 64 WHERE db = ? AND id = ?");
  if (!q.Bind(1, data).Bind(2, db).Bind(3, id).Run()) return Fail();
  return sqlite3_changes(m_db) > 0;
}

bool CHandheldFile::UserMove(std::int64_t db, std::uint32_t id, std::int16_t category) {
  m_lastError.clear();
  // The record keeps its position, so it appears in the new category's walk at its old place in
  // the order.
  CStatement q(this, "UPDATE records SET category = ?, attributes = attributes | 64 WHERE db = ? AND id = ?");
  if (!q.Bind(1, category).Bind(2, db).Bind(3, id).Run()) return Fail();
  return sqlite3_changes(m_db) > 0;
}

bool CHandheldFile::UserDelete(std::int64_t db, std::uint32_t id) {
  // The row and its data stay until purged. Category walks skip it, while the walk over changes
  // still reports it.
  return Mark(db, id, CM_ATTR_DELETED | CM_ATTR_MODIFIED);
}

std::vector<CmPreference> CHandheldFile::Preferences() {
  m_lastError.clear();
  std::vector<CmPreference> list;
  CStatement q(this, "SELECT creator, id, data FROM preferences ORDER BY creator, id");
  while (q.Row())
    list.push_back({static_cast<std::uint32_t>(q.Int(0)), static_cast<std::uint16_t>(q.Int(1)), q.Blob(2)});
  if (!q.Ok()) Fail();
  return list;
}

std::optional<CmBytes> CHandheldFile::Preference(std::uint32_t creator, std::uint16_t id) {
  m_lastError.clear();
  CStatement q(this, "SELECT data FROM preferences WHERE creator = ? AND id = ?");
  q.Bind(1, creator).Bind(2, id);
  // A stored block of zero bytes returns empty bytes, which is different from no value at all.
  if (q.Row()) return q.Blob(0);
  if (!q.Ok()) Fail();
  return std::nullopt;
}

bool CHandheldFile::SetPreference(std::uint32_t creator, std::uint16_t id, const CmBytes& data) {
  // Replaces the whole block under that creator and id; nothing of the old data is merged.
  CStatement q(this, "INSERT OR REPLACE INTO preferences(creator, id, data) VALUES(?, ?, ?)");
  return q.Bind(1, creator).Bind(2, id).Bind(3, data).Run() || Fail();
}

bool CHandheldFile::RemovePreference(std::uint32_t creator, std::uint16_t id) {
  m_lastError.clear();
  CStatement q(this, "DELETE FROM preferences WHERE creator = ? AND id = ?");
  if (!q.Bind(1, creator).Bind(2, id).Run()) return Fail();
  return sqlite3_changes(m_db) > 0;
}

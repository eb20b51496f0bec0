// The simulated handheld: databases (by name, with creator, type and card),
// their records (id, position, category, attributes, raw bytes) and the
// preference blocks (by creator and id), kept in one SQLite file.
//
// Two kinds of change exist. The desktop's (what conduits do through
// conmgr20) writes records as given. The handheld user's (what syncmgr's
// record commands do) marks each record it touches as modified, and a
// deletion only marks the record deleted until the desktop purges it.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using CmBytes = std::vector<std::uint8_t>;

struct CmDatabaseInfo {
  std::int64_t key = 0;  // the database's key inside the file
  std::string name;
  std::uint32_t creator = 0;
  std::uint32_t type = 0;
  std::uint8_t card = 0;
};

struct CmRecord {
  std::uint32_t id = 0;
  std::int64_t position = 0;  // orders the records; not contiguous
  std::uint16_t index = 0;    // 0-based rank in position order
  std::int16_t category = 0;
  std::uint8_t attributes = 0;
  CmBytes data;
};

struct CmPreference {
  std::uint32_t creator = 0;
  std::uint16_t id = 0;
  CmBytes data;
};

class CHandheldFile {
 public:
  // Opens the file; with `create` a missing file is made. Null when the file
  // is missing (without `create`) or is not a handheld file; `error` says why.
  static std::unique_ptr<CHandheldFile> Open(const std::string& path, bool create, std::string* error = nullptr);
  ~CHandheldFile();
  CHandheldFile(const CHandheldFile&) = delete;
  CHandheldFile& operator=(const CHandheldFile&) = delete;

  // Why the last call that reported failure failed.
  const std::string& LastError() const { return m_lastError; }

  std::vector<CmDatabaseInfo> Databases();
  std::optional<CmDatabaseInfo> FindDatabase(const std::string& name);
  // Null when the name is taken or the file cannot be written.
  std::optional<CmDatabaseInfo> CreateDatabase(const std::string& name, std::uint32_t creator, std::uint32_t type,
                                               std::uint8_t card);

  // Records in position order.
  std::vector<CmRecord> Records(std::int64_t db);
  // How many records there are, without reading them; none on failure.
  std::optional<std::size_t> RecordCount(std::int64_t db);
  // The ids of up to `count` records in position order from the position
  // numbered `first` (0 the first record), without reading their data.
  std::vector<std::uint32_t> RecordIds(std::int64_t db, std::size_t first, std::size_t count);
  std::optional<CmRecord> RecordById(std::int64_t db, std::uint32_t id);
  enum class eWhich { NotDeletedInCategory, Modified };
  // The first record after the position (or from the start when null) that
  // is of the kind asked.
  std::optional<CmRecord> NextRecord(std::int64_t db, std::optional<std::int64_t> after, eWhich which,
                                     std::int16_t category = 0);

  // A transaction around the desktop's changes that follow, until Commit;
  // one left open when the file closes is rolled back.
  bool Begin();
  bool Commit();
  bool InTransaction() const { return !sqlite3_get_autocommit(m_db); }
  bool IsConnection(const void* connection) const { return connection == m_db; }

  // The desktop's changes. WriteRecord with id 0 makes a new record at the
  // end and sets the id; an unknown nonzero id makes a record with that id.
  bool WriteRecord(std::int64_t db, std::uint32_t& id, std::int16_t category, std::uint8_t attributes,
                   const CmBytes& data);
  // False when the record was not there (LastError empty) or on failure.
  bool RemoveRecord(std::int64_t db, std::uint32_t id);
  bool PurgeDeleted(std::int64_t db);
  bool PurgeCategory(std::int64_t db, std::int16_t category);
  bool RemoveAll(std::int64_t db);
  bool ClearModified(std::int64_t db);

  // The handheld user's changes; each marks the record modified. The id of
  // a new record, or nullopt on failure.
  std::optional<std::uint32_t> UserAdd(std::int64_t db, std::int16_t category, const CmBytes& data);
  bool UserChange(std::int64_t db, std::uint32_t id, const CmBytes& data);
  bool UserMove(std::int64_t db, std::uint32_t id, std::int16_t category);
  bool UserDelete(std::int64_t db, std::uint32_t id);

  std::vector<CmPreference> Preferences();
  std::optional<CmBytes> Preference(std::uint32_t creator, std::uint16_t id);
  bool SetPreference(std::uint32_t creator, std::uint16_t id, const CmBytes& data);
  bool RemovePreference(std::uint32_t creator, std::uint16_t id);

 private:
  explicit CHandheldFile(sqlite3* db) : m_db(db) {}
  static int OnBusy(void* file, int attempt);
  class CStatement;
  bool Exec(const char* sql);
  bool Fail();
  std::optional<std::uint32_t> NewRecordId();
  std::optional<std::int64_t> NextPosition(std::int64_t db);
  // Sets and clears attribute bits of one record; false when it is not there.
  bool Mark(std::int64_t db, std::uint32_t id, std::uint8_t set);

  // Changes with every change of the file, by this connection or another;
  // none when the file cannot say.
  std::optional<std::uint32_t> DataVersion();

  // The last record whose index RecordById found, in the file as it was then.
  struct CRankMark {
    std::int64_t db;
    std::int64_t position;
    std::int64_t index;
    std::uint32_t dataVersion;
  };

  struct CPrepared {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };

  sqlite3* m_db;
  // By their text; finalised before the file closes.
  std::unordered_map<std::string, CPrepared> m_prepared;
  std::string m_lastError;
  std::optional<CRankMark> m_rankMark;
};

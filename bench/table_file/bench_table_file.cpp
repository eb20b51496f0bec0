// Loading and saving a full address book (the 30-column row, 10,376 rows:
// the growth limit of a table) as a table file, against the same rows
// written to and read from SQLite in one transaction. The program ends by
// printing the ratios; the goal is that both our load and our save take
// less time than SQLite's.
//
// SQLite gets the easier task on both sides: it writes from, and reads into,
// plain vectors of values, where the table saves from and loads into its
// field objects. Both sides run with their safe defaults: the table file is
// written beside the old one, flushed to the disk and renamed into place;
// SQLite commits with its rollback journal and full synchronisation.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/string_field.h"
#include "core/table.h"
#include "counted.h"
#include "median_times.h"
#include "test_support/temp_dir.h"

namespace {

// Times saving and loading one table of generated address rows against SQLite doing the same with
// equal values. A shared data set, built on first use, holds the rows twice: as plain values,
// which SQLite writes, and as a filled table object, which the table file is saved from. One list
// of column kinds decides the schema, the field objects, the SQL types and how values are read
// back. A normal run repeats each operation and compares the times; a run asked for one named
// exercise does it once under the counting helpers and exits before the benchmarks start.
constexpr int kColumns = 30;
// The integer division drops any elements that would not fill a row, so the full table stays
// within kMaxElements.
constexpr long kRows = CBaseFieldArray::kMaxElements / kColumns;  // 10,376
// Indexed by column. MakeRow must put a string where this says eStringType and an int everywhere
// else, the eBoolType column included.
constexpr WORD kKinds[kColumns] = {
    eIntegerType, eIntegerType, eIntegerType, eStringType, eStringType, eStringType, eStringType, eIntegerType,
    eStringType,  eIntegerType, eStringType,  eIntegerType, eStringType, eIntegerType, eStringType, eIntegerType,
    eStringType,  eStringType,  eStringType,  eStringType,  eStringType, eStringType,  eStringType, eBoolType,
    eIntegerType, eStringType,  eStringType,  eStringType,  eStringType, eIntegerType};

// The four positions name integer columns that MakeRow fills to suit: 0 gets 1000 + r, 1 gets 0, 2
// gets r and 24 gets r % 6. A change in the column order has to be made here, in kKinds and in
// MakeRow together.
class CBenchAddressSchema : public CBaseSchema {
 public:
  CBenchAddressSchema() : CBaseSchema(74) {}
  long DiscoverSchema() override {
    m_FieldsPerRow = kColumns;
    // The array is sized first because the loop below assigns by index.
    m_FieldTypes.SetSize(kColumns);
    for (int c = 0; c < kColumns; ++c) m_FieldTypes[c] = kKinds[c];
    m_RecordIdPos = 0;
    m_RecordStatusPos = 1;
    m_PlacementPos = 2;
    m_CategoryIdPos = 24;
    return 0;
  }
};

class CBenchAddressTable : public CBaseTable {
 public:
  CBenchAddressTable() : CBaseTable(kAddressTableSignature) {
    m_pSchema = std::make_unique<CBenchAddressSchema>();
    m_pSchema->DiscoverSchema();
    SetTableString("Personalizado 1\nPersonalizado 2\nPersonalizado 3\nPersonalizado 4\n01234\n1\n\n\n\n1\n");
  }
};

using Value = std::variant<int, std::string>;
using Row = std::vector<Value>;

class CBenchRecord : public CBaseRecord {
 public:
  explicit CBenchRecord(CBaseTable& table) : CBaseRecord(table, 0) {}
  // The column's kind picks the field class, not the type held by the value. If the two disagree,
  // std::get throws std::bad_variant_access instead of storing a wrong field.
  void Set(int column, const Value& value) {
    if (kKinds[column] == eStringType) {
      SetTracked(column, CStringField(std::get<std::string>(value).c_str(), 0));
    } else if (kKinds[column] == eBoolType) {
      SetTracked(column, CBoolField(std::get<int>(value)));
    } else {
      SetTracked(column, CIntegerField(std::get<int>(value)));
    }
  }
};

// A plausible address book entry; about one in four has a note.
Row MakeRow(long r) {
  // The format must take exactly one long. A result over 95 characters would be cut by snprintf;
  // the longest one here, the note, fits.
  auto text = [](const char* format, long n) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, n);
    return std::string(buffer);
  };
  Row row(kColumns);
  row[0] = static_cast<int>(1000 + r);
  row[1] = 0;
  row[2] = static_cast<int>(r);
  row[3] = text("Apellido%05ld", r);
  row[4] = text("Nombre%ld", r % 977);
  row[5] = std::string(r % 3 ? "" : "Ing.");
  row[6] = text("Empresa %ld S.A.", r % 311);
  // The title is filled for every third row (r = 0, 3, 6...) and empty for the others, so empty
  // strings are part of the load.
  for (int phone = 0; phone < 5; ++phone) {
    // Each phone takes a pair of columns, kind then number: phone 0 uses 7 and 8, phone 4 uses 15
    // and 16. The last two numbers stay empty. For r = 1500 and phone 2 the number ends in (10500
    // + 2) % 10000, printed as 0502.
    row[7 + 2 * phone] = phone;
    row[8 + 2 * phone] = phone < 3 ? text("+34 91 555 %04ld", (r * 7 + phone) % 10000) : std::string();
  }
  row[17] = text("Calle Mayor %ld, 3\xBA B", r % 200);
  row[18] = std::string("Madrid");
  row[19] = std::string("Madrid");
  row[20] = text("280%02ld", r % 100);
  // The literal is split because a hex escape takes every hex digit that follows: joined, the
  // final a would become part of the escape.
  row[21] = std::string("Espa\xF1" "a");
  row[22] = r % 4 ? std::string() : text("Llamar antes de las 10; pedido n\xBA %ld pendiente.\r\nVer correo.", r);
  row[23] = static_cast<int>(r % 9 == 0);
  row[24] = static_cast<int>(r % 6);
  for (int custom = 25; custom < 29; ++custom) row[custom] = std::string(custom == 25 && r % 5 == 0 ? "VIP" : "");
  row[29] = 1;
  return row;
}

struct BenchData {
  TestDir folder;
  std::string tablePath;
  std::string dbPath;
  std::vector<Row> rows;
  std::unique_ptr<CBenchAddressTable> table;

  // Leaves a saved table file behind, so the load benchmark works even when a filter leaves out
  // the save one. Each blank row is appended before its columns are set through the one reused
  // record.
  BenchData() {
    tablePath = folder.Path("address.dat");
    dbPath = folder.Path("address.db");
    table = std::make_unique<CBenchAddressTable>();
    CBenchRecord rec(*table);
    for (long r = 0; r < kRows; ++r) {
      rows.push_back(MakeRow(r));
      if (table->AppendBlankRecord(rec) != 0) std::abort();
      for (int c = 0; c < kColumns; ++c) rec.Set(c, rows.back()[c]);
    }
    if (table->SaveTo(tablePath.c_str()) != 0) std::abort();
  }
};

// A function-local static, so a run that never asks for the data, such as TableLoad in the parent
// process, does not build it.
BenchData& Data() {
  static BenchData data;
  return data;
}

// SQLITE_ROW and SQLITE_DONE are the success codes of sqlite3_step, so they pass along with
// SQLITE_OK. Without a handle the message comes from the code alone.
void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    std::abort();
  }
}

// Gives "c0 INTEGER, c1 INTEGER, c2 INTEGER, c3 TEXT" and so on up to c29; the boolean column is
// an INTEGER too.
std::string CreateStatement() {
  std::string sql = "CREATE TABLE address (";
  for (int c = 0; c < kColumns; ++c) {
    sql.append("c").append(std::to_string(c)).append(kKinds[c] == eStringType ? " TEXT" : " INTEGER");
    sql.append(c + 1 < kColumns ? ", " : ")");
  }
  return sql;
}

std::string InsertStatement() {
  std::string sql = "INSERT INTO address VALUES (";
  for (int c = 0; c < kColumns; ++c) sql += c + 1 < kColumns ? "?, " : "?)";
  return sql;
}

void SqliteSave(const BenchData& data) {
  // The old database has to go first, or CREATE TABLE would fail on the second save.
  std::filesystem::remove(data.dbPath);
  sqlite3* db = nullptr;
  Check(sqlite3_open(data.dbPath.c_str(), &db), db);
  Check(sqlite3_exec(db, CreateStatement().c_str(), nullptr, nullptr, nullptr), db);
  // One transaction around the inserts pays for the journal and the disk synchronisation once, not
  // once per row.
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, InsertStatement().c_str(), -1, &insert, nullptr), db);
  for (const Row& row : data.rows) {
    for (int c = 0; c < kColumns; ++c) {
      if (const auto* s = std::get_if<std::string>(&row[c])) {
        // Parameters count from 1, columns from 0. SQLITE_STATIC makes SQLite use the string in
        // place, which holds because data.rows outlives the statement and is not changed
        // meanwhile.
        sqlite3_bind_text(insert, c + 1, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
      } else {
        sqlite3_bind_int(insert, c + 1, std::get<int>(row[c]));
      }
    }
    Check(sqlite3_step(insert), db);
    // A stepped statement must be reset before it can be bound again. The old bindings survive the
    // reset, but the next row replaces all 30.
    sqlite3_reset(insert);
  }
  // Finalised before the close, since sqlite3_close refuses a connection that still has
  // statements.
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
}

std::vector<Row> SqliteLoad(const BenchData& data) {
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(data.dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* select = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT * FROM address", -1, &select, nullptr), db);
  std::vector<Row> rows;
  rows.reserve(kRows);
  // Anything but a row ends the loop, an error as well as the end of the data, so the callers
  // compare the number of rows with kRows.
  while (sqlite3_step(select) == SQLITE_ROW) {
    Row row(kColumns);
    for (int c = 0; c < kColumns; ++c) {
      if (kKinds[c] == eStringType) {
        // The text is fetched before its length, because sqlite3_column_bytes then reports the
        // size of that same converted text. A null pointer becomes an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
        row[c] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, c)));
      } else {
        row[c] = sqlite3_column_int(select, c);
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(select);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  return rows;
}

void BM_TableSave(benchmark::State& state) {
  BenchData& data = Data();
  for (auto _ : state)
    if (data.table->SaveTo(data.tablePath.c_str()) != 0) state.SkipWithError("save failed");
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(data.tablePath));
}

// The same table is loaded over and over. The count check also requires each load to replace the
// rows of the one before, not add to them.
void BM_TableLoad(benchmark::State& state) {
  BenchData& data = Data();
  CBenchAddressTable table;
  for (auto _ : state) {
    if (table.OpenFrom(data.tablePath.c_str()) != 0 || table.GetRecordCount() != kRows)
      state.SkipWithError("load failed");
  }
}

void BM_SqliteSave(benchmark::State& state) {
  BenchData& data = Data();
  for (auto _ : state) SqliteSave(data);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(data.dbPath));
}

void BM_SqliteLoad(benchmark::State& state) {
  BenchData& data = Data();
  // With a filter the save benchmark may not have run; the file is then made here, outside the
  // timed loop.
  if (!std::filesystem::exists(data.dbPath)) SqliteSave(data);
  for (auto _ : state) {
    std::vector<Row> rows = SqliteLoad(data);
    if (static_cast<long>(rows.size()) != kRows) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(rows);
  }
}

// UseRealTime measures elapsed time, so waiting for the disk counts. It also adds "/real_time" to
// the names, which PrintRatios looks up.
BENCHMARK(BM_TableSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pair with a missing time, for instance one filtered out, prints nothing. With 20 ms for the
// table file and 30 ms for SQLite the ratio is 1.50, so above 1 the table file wins.
void PrintRatios(const CMedianTimes& times) {
  auto ratio = [&times](const char* ours, const char* theirs) {
    const auto a = times.Of(ours);
    const auto b = times.Of(theirs);
    if (!a || !b) return;
    std::printf("%-5s table file %8.2f ms, SQLite %8.2f ms: SQLite / table file = %.2f (%s)\n",
                std::string(ours).find("Save") != std::string::npos ? "save" : "load", a->real, b->real,
                b->real / a->real, a->real < b->real ? "table file faster" : "SQLite faster");
  };
  ratio("BM_TableSave/real_time", "BM_SqliteSave/real_time");
  ratio("BM_TableLoad/real_time", "BM_SqliteLoad/real_time");
}

// The same work once each, for the instruction counts.
void OnceTableSave() {
  BenchData& data = Data();
  CountedPart([&] {
    if (data.table->SaveTo(data.tablePath.c_str()) != 0) std::abort();
  });
}

// The file is made by a child process, so that this one holds nothing but
// the loaded table: its peak is that of a program that only loads it (the
// child's pages, and the code it ran to save, are not this process's).
void OnceTableLoad() {
  const TestDir folder;
  const std::string path = folder.Path("address.dat");
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    // A local BenchData in its own block, not Data(): std::_Exit runs no destructors, so the
    // block's end is what destroys it. The rename moves the file out of its folder before that.
    int rc = 1;
    {
      BenchData data;
      std::error_code error;
      std::filesystem::rename(data.tablePath, path, error);
      if (!error) rc = 0;
    }
    std::_Exit(rc);  // nothing of the parent's is torn down here
  }
  int status = 0;
  // A child that aborted ended by a signal and has no exit status, hence WIFEXITED before
  // WEXITSTATUS.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  CBenchAddressTable table;
  // Reset as late as possible, so the peak reported is that of the load.
  ResetPeakResident();
  CountedPart([&] {
    if (table.OpenFrom(path.c_str()) != 0 || table.GetRecordCount() != kRows) std::abort();
  });
  PrintPeakResident("table load", std::filesystem::file_size(path));
}

void OnceSqliteSave() {
  BenchData& data = Data();
  CountedPart([&] { SqliteSave(data); });
}

void OnceSqliteLoad() {
  BenchData& data = Data();
  // Writes the database afresh, outside the counted part. The rows are declared out here too, so
  // freeing them is not counted.
  SqliteSave(data);
  std::vector<Row> rows;
  CountedPart([&] { rows = SqliteLoad(data); });
  if (static_cast<long>(rows.size()) != kRows) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  const int once = RunOnceIfAsked(argc, argv,
                                  {{"TableSave", OnceTableSave},
                                   {"TableLoad", OnceTableLoad},
                                   {"SqliteSave", OnceSqliteSave},
                                   {"SqliteLoad", OnceSqliteLoad}});
  // A negative result means no single exercise was asked for, and the benchmarks go ahead.
  if (once >= 0) return once;
  benchmark::Initialize(&argc, argv);
  CMedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}

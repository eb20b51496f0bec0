// ledra export: a table as UTF-8 CSV or JSON, one row per record.
#include <cstdio>
#include <string>
#include <vector>

#include "columns.h"
#include "commands.h"
#include "core/category_mgr.h"
#include "csv.h"
#include "exit_codes.h"
#include "json.h"
#include "progress.h"
#include "text.h"

namespace ledra_tool {

namespace {

// Every record's cells, in column order, handed to write(row, cells).
template <class Write>
void EachRecord(eKind kind, CBaseTable& table, Write write) {
  // One CRowValues and one CRowView serve the whole walk; the view is moved to each record in
  // turn.
  CRowValues values(kind, table);
  CRowView row(table);
  const long rows = table.GetRecordCount();
  CProgress progress("exportando", rows);
  for (long r = 0; r < rows; ++r) {
    progress.Advance(r);
    // The position counts fields, not records: with 10 fields per record, record 3 starts at 30. A
    // record that cannot be aligned is left out, so write may be called fewer times than
    // GetRecordCount says.
    if (table.AlignFieldPointers(r * table.GetFieldCount(), row) != 0) continue;
    std::vector<CCell> cells;
    for (const CColumn& column : ColumnsOf(kind)) {
      // One column may give several cells, so positions in `cells` do not match column numbers.
      std::vector<CCell> more = values.Cells(row, column);
      cells.insert(cells.end(), more.begin(), more.end());
    }
    write(cells);
  }
}

// Walks ColumnsOf(kind) in the same order as EachRecord, with CellNames in place of Cells. The two
// must give the same number of names and cells for a column, because WriteJson pairs them by
// index.
std::vector<std::string> HeaderOf(eKind kind) {
  std::vector<std::string> names;
  for (const CColumn& column : ColumnsOf(kind)) {
    const std::vector<std::string> more = CRowValues::CellNames(column);
    names.insert(names.end(), more.begin(), more.end());
  }
  return names;
}

void WriteCsv(eKind kind, CBaseTable& table) {
  std::fputs(CsvLine(HeaderOf(kind)).c_str(), stdout);
  EachRecord(kind, table, [](const std::vector<CCell>& cells) {
    std::vector<std::string> texts;
    for (const CCell& cell : cells) texts.push_back(cell.text);
    std::fputs(CsvLine(texts).c_str(), stdout);
  });
}

// A number cell goes out bare, so its text must already be a valid JSON number; other text is
// quoted and escaped.
std::string JsonValue(const CCell& cell) { return cell.number ? cell.text : JsonString(cell.text); }

// Prints the document piece by piece as the table is walked, so only one record's object is held
// in memory at a time. A failed write is noticed at the end, in ExportCommand.
void WriteJson(eKind kind, CBaseTable& table) {
  const CKindInfo& info = InfoOf(kind);
  std::printf("{\"clase\":%s,\n\"categorias\":[", JsonString(info.keyword).c_str());
  CCategoryMgr* categories = table.GetCategoryManager();
  CCategory* category = nullptr;
  // Empty before the first category and a comma from then on, which leaves no trailing comma.
  const char* separator = "";
  for (CatError r = categories->FindFirst(category); r == eCatOk; r = categories->FindNext(category)) {
    std::printf("%s{\"indice\":%d,\"id\":%d,\"nombre\":%s}", separator, category->GetIndex(), category->GetID(),
                JsonString(Utf8(category->GetName())).c_str());
    separator = ",";
  }
  CString tableString;
  table.GetTableString(tableString);
  std::printf("],\n\"cadena_tabla\":%s,\n\"registros\":[", JsonString(Utf8(tableString)).c_str());
  const std::vector<std::string> names = HeaderOf(kind);
  // Here the first separator is a line break and the later ones a comma and a line break, giving
  // one object per line. With no records the array closes as "[", a line break and "]".
  separator = "\n";
  EachRecord(kind, table, [&](const std::vector<CCell>& cells) {
    std::string object = "{";
    for (std::size_t i = 0; i < cells.size(); ++i)
      object += (i ? "," : "") + JsonString(names[i]) + ":" + JsonValue(cells[i]);
    std::printf("%s%s}", separator, object.c_str());
    separator = ",\n";
  });
  std::printf("\n]}\n");
}

}  // namespace

int ExportCommand(const CArgs& args) {
  const auto format = args.values.find("--format");
  // Checked before the table is opened, so a missing or unknown format prints nothing on standard
  // output.
  if (format == args.values.end() || (format->second != "csv" && format->second != "json"))
    return Fail(eExitUsage, "ledra export necesita --format csv o --format json");
  const std::string& path = args.words[0];
  COpenedTable opened;
  if (const int status = OpenTable(path, opened); status != eExitOk) return status;
  if (format->second == "csv")
    WriteCsv(opened.kind, *opened.table);
  else
    WriteJson(opened.kind, *opened.table);
  // ferror remembers a write that failed earlier, even when this last flush succeeds.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? eExitOk
                                                          : Fail(eExitFileError, "no se puede escribir la salida");
}

}  // namespace ledra_tool

// ledra import: a table built from a CSV like the one export writes. The
// whole table is built in memory first, and written only when every line was
// right.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "columns.h"
#include "commands.h"
#include "csv.h"
#include "exit_codes.h"
#include "progress.h"

namespace ledra_tool {

namespace {

constexpr long kLargeCsv = 1 << 20;

// The header's columns: a known, importable column of the kind each, none
// twice. Empty when they are; else the mistake.
std::string HeaderColumns(eKind kind, const std::vector<std::string>& names, std::vector<const CColumn*>& columns) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string where = "columna " + std::to_string(i + 1) + ": ";
    const CColumn* column = ColumnNamed(kind, names[i]);
    if (!column || column->show == eShow::Repeat)
      return where + "«" + names[i] + "» no es una columna de " + InfoOf(kind).title;
    for (const CColumn* earlier : columns)
      if (earlier == column) return where + "la columna «" + names[i] + "» ya está";
    columns.push_back(column);
  }
  return std::string();
}

}  // namespace

int ImportCommand(const CArgs& args) {
  const CKindInfo* info = KindByKeyword(args.words[0]);
  if (!info || !info->importable)
    return Fail(eExitUsage, "ledra import crea address, memo o todo, no «" + args.words[0] + "»");
  const std::string& csvPath = args.words[1];
  const std::string& out = args.words[2];
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(out, error)) && !args.flags.count("--force"))
    return Fail(eExitFileError, out + " ya existe; --force lo reemplaza");

  std::ifstream in(csvPath, std::ios::binary);
  if (!in) return Fail(eExitFileError, "no se puede leer " + csvPath);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();

  CCsvReader reader(text);
  std::vector<std::string> cells;
  auto mistake = [&](const std::string& what) {
    return Fail(eExitBadInput, csvPath + ": línea " + std::to_string(reader.Line()) + ", " + what);
  };
  if (!reader.Next(cells)) return reader.Error().empty() ? mistake("falta la cabecera") : mistake(reader.Error());
  std::vector<const CColumn*> columns;
  if (const std::string wrong = HeaderColumns(info->kind, cells, columns); !wrong.empty()) return mistake(wrong);

  std::unique_ptr<CBaseTable> table = NewTable(info->kind);
  CRowValues values(info->kind, *table);
  CRowView row(*table);
  // Notes may hold line breaks, so bytes rather than lines measure progress.
  CProgress progress("importando (bytes)", static_cast<long>(text.size()), kLargeCsv);
  while (reader.Next(cells)) {
    progress.Advance(static_cast<long>(reader.Position()));
    if (cells.size() == 1 && cells[0].empty()) continue;  // a blank line
    if (cells.size() != columns.size())
      return mistake("hay " + std::to_string(cells.size()) + " columnas y la cabecera tiene " +
                     std::to_string(columns.size()));
    if (table->AppendBlankRecord(row) != 0) return mistake("la tabla no admite más filas");
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::string wrong = values.Store(row, *columns[i], cells[i]);
      if (!wrong.empty()) return mistake("columna " + std::to_string(i + 1) + " (" + columns[i]->name + "): " + wrong);
    }
  }
  if (!reader.Error().empty()) return mistake(reader.Error());

  if (const long status = table->SaveTo(CString(out.c_str())); status != 0)
    return Fail(eExitFileError, "no se puede escribir " + out + " (error " + std::to_string(status) + ")");
  return eExitOk;
}

}  // namespace ledra_tool

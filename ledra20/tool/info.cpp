// ledra info: what a table file holds, at a glance.
#include <cstdio>

#include "columns.h"
#include "commands.h"
#include "core/category_mgr.h"
#include "exit_codes.h"
#include "json.h"
#include "tables/address_table.h"
#include "text.h"

namespace ledra_tool {

namespace {

// Lists the schema's field types with their zero-based column numbers. If the schema or its types
// cannot be had, the whole section is left out and the rest of the report still follows.
void PrintColumns(eKind kind, const CBaseTable& table) {
  const CBaseSchema* schema = nullptr;
  const CWordArray* kinds = nullptr;
  if (table.GetMySchema(schema) != 0 || schema->GetFieldTypes(kinds) != 0) return;
  std::printf("columnas: %d\n", static_cast<int>(kinds->GetSize()));
  for (int c = 0; c < kinds->GetSize(); ++c) {
    std::printf("  %2d  %s %s\n", c, Padded(ColumnName(kind, c), 20).c_str(), FieldKindWord((*kinds)[c]));
  }
}

void PrintCategories(CBaseTable& table) {
  CCategoryMgr* categories = table.GetCategoryManager();
  std::printf("categorías: %d\n", categories->GetCount());
  CCategory* category = nullptr;
  // The walk ends at the first result other than eCatOk, whether that is the end of the list or an
  // error.
  for (CatError r = categories->FindFirst(category); r == eCatOk; r = categories->FindNext(category))
    std::printf("  %2d  id %3d  %s\n", category->GetIndex(), category->GetID(), Utf8(category->GetName()).c_str());
}

// Counts the rows by state in one pass, then prints a single summary line.
void PrintRows(CBaseTable& table) {
  // kStates comes last, so its value is the number of counters before it and sizes the array.
  enum { kNone, kAdded, kModified, kDeleted, kPending, kOther, kStates };
  long states[kStates] = {}, archived = 0;
  const long rows = table.GetRecordCount();
  CRowView row(table);
  for (long r = 0; r < rows; ++r) {
    // A row that cannot be aligned still counts in the total `rows` but in no state, so the states
    // may add up to less than the total.
    if (table.AlignFieldPointers(r * table.GetFieldCount(), row) != 0) continue;
    int status = 0;
    row.GetStatus(status);
    switch (status & eStatusStateMask) {
      case eStatusNone: ++states[kNone]; break;
      case eStatusAdded: ++states[kAdded]; break;
      case eStatusModified: ++states[kModified]; break;
      case eStatusDeleted: ++states[kDeleted]; break;
      case eStatusPending: ++states[kPending]; break;
      default: ++states[kOther]; break;
    }
    // Tested apart from the state: an archived row that was also modified counts once in each
    // figure.
    if (status & eStatusArchivedMask) ++archived;
  }
  std::printf("filas: %ld (sin cambios %ld, añadidas %ld, modificadas %ld, borradas %ld, pendientes %ld", rows,
              states[kNone], states[kAdded], states[kModified], states[kDeleted], states[kPending]);
  // Shown only when some row has a state outside the five named ones, so the usual line stays
  // short.
  if (states[kOther]) std::printf(", otro estado %ld", states[kOther]);
  std::printf("; archivadas %ld)\n", archived);
}

void PrintSettings(eKind kind, CBaseTable& table) {
  // Both the object's class and the kind must say address, as the cast alone would also accept a
  // class derived from CAddressTable. Any other table gets its table string printed whole.
  if (auto* address = dynamic_cast<CAddressTable*>(&table); address && kind == eKind::Address) {
    // Labels are matched by position to the items ParseTableString fills in. The array takes its
    // size from kAddressSettings, so if that grew without a new label here, the last entries would
    // be null pointers handed to Padded.
    static const char* const names[kAddressSettings] = {
        "etiqueta personalizada 1", "etiqueta personalizada 2", "etiqueta personalizada 3",
        "etiqueta personalizada 4", "etiquetas de teléfono por omisión", "teléfono visible por omisión",
        "categoría por omisión", "selección por omisión 1", "selección por omisión 2", "orden de la lista",
        "etiquetas personalizadas cambiadas"};
    CString items[kAddressSettings];
    address->ParseTableString(items);
    std::printf("ajustes:\n");
    for (int i = 0; i < kAddressSettings; ++i)
      std::printf("  %s %s\n", Padded(names[i], 36).c_str(), Utf8(items[i]).c_str());
    return;
  }
  CString text;
  table.GetTableString(text);
  // Quoted and escaped as JSON, so line breaks or control characters in the string cannot disturb
  // the report.
  std::printf("cadena de la tabla: %s\n", text.IsEmpty() ? "(vacía)" : JsonString(Utf8(text)).c_str());
}

}  // namespace

int InfoCommand(const CArgs& args) {
  const std::string& path = args.words[0];
  COpenedTable opened;
  if (const int status = OpenTable(path, opened); status != eExitOk) return status;
  const CKindInfo& info = InfoOf(opened.kind);
  unsigned long signature = 0;
  // The signature comes from the file itself, not from the kind, because a file of this kind may
  // carry a signature other than info.signature; the line below then adds a note.
  ReadSignature(path, signature);
  std::printf("fichero: %s\nclase: %s (%s, firma 0x%s%s)\n", path.c_str(), info.title, info.keyword,
              Hex(signature, 8).c_str(),
              signature != info.signature ? ", la que compartían antes la libreta y la lista de tareas" : "");
  PrintColumns(opened.kind, *opened.table);
  PrintCategories(*opened.table);
  PrintRows(*opened.table);
  PrintSettings(opened.kind, *opened.table);
  return eExitOk;
}

}  // namespace ledra_tool

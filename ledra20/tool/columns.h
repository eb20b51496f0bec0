// The columns of each kind of table as ledra shows them: one name per file
// column (the repeat column of the date book opens into several), and how its
// value is written for people and read back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/record.h"
#include "core/table.h"
#include "table_kinds.h"

namespace ledra_tool {

// How a column's value is shown.
enum class eShow {
  Number,      // a decimal integer
  Text,        // text, UTF-8
  Time,        // ISO 8601 local time with offset; 0 is empty
  Category,    // the category's name; an id without a category as "#id"
  PhoneLabel,  // the label's word ("Trabajo"), 0 to 7
  DisplayPhone,  // 0 (never chosen) or 1 to 5
  Repeat,      // the date book's rule and exceptions; shown, never read
};

struct CColumn {
  int position;
  const char* name;
  eShow show;
};

const std::vector<CColumn>& ColumnsOf(eKind kind);
// The column of a kind by its name; null when there is none.
const CColumn* ColumnNamed(eKind kind, std::string_view name);
// The name of a kind's column at a position; empty when it has none there.
const char* ColumnName(eKind kind, int position);
// A field kind (eFieldTypes) in words.
const char* FieldKindWord(int kind);

// A view of one row that reaches its fields directly, whatever their kind.
class CRowView : public CBaseRecord {
 public:
  explicit CRowView(CBaseTable& table) : CBaseRecord(table, 0) {}
  CBaseField* Field(int column) const { return FieldAt(column); }
};

// A value as written out; numbers stay unquoted in JSON.
struct CCell {
  std::string text;
  bool number = false;
};

// Reads and writes the values of one table's rows.
class CRowValues {
 public:
  CRowValues(eKind kind, CBaseTable& table) : m_Kind(kind), m_Table(table) {}

  // The names of the cells a column is written as (one but for the repeat
  // column), and its cells.
  static std::vector<std::string> CellNames(const CColumn& column);
  std::vector<CCell> Cells(CRowView& row, const CColumn& column);
  // Stores text (UTF-8) into the row's column; empty when stored, else what
  // is wrong with the text.
  std::string Store(CRowView& row, const CColumn& column, std::string_view text);

 private:
  CCell NumberCell(CRowView& row, const CColumn& column);
  std::string CategoryName(int id);
  std::string StoreCategory(CRowView& row, const CColumn& column, const CString& name);
  std::string PhoneLabelWord(int label);

  eKind m_Kind;
  CBaseTable& m_Table;
};

// A whole decimal number that fits 32 bits.
bool ParseInteger(std::string_view text, long& value);

}  // namespace ledra_tool

/*
 * Turns the fields of a table row into text cells and turns text back into field values, driven by
 * one constant column list per kind of table. A column's position finds the field in the row, and
 * its eShow value picks the branch in both directions. Cells formats what ReadNumber or a text
 * field yields, while Store parses and ends in WriteNumber, a text field's SetValue or
 * StoreCategory. Storing a category can also change the table itself, because an unknown name adds
 * a category to the manager that all rows share.
 */
#include "columns.h"

#include <charconv>
#include <cstdint>

#include "core/category_mgr.h"
#include "core/number_fields.h"
#include "core/string_field.h"
#include "repeat_words.h"
#include "tables/address_table.h"
#include "text.h"

namespace ledra_tool {

namespace {

constexpr CColumn kMemoColumns[] = {
    {0, "id", eShow::Number},     {1, "estado", eShow::Number},  {2, "posicion", eShow::Number},
    {3, "texto", eShow::Text},    {4, "privado", eShow::Number}, {5, "categoria", eShow::Category},
};

constexpr CColumn kToDoColumns[] = {
    {0, "id", eShow::Number},           {1, "estado", eShow::Number},      {2, "posicion", eShow::Number},
    {3, "descripcion", eShow::Text},    {4, "vencimiento", eShow::Time},   {5, "completada", eShow::Number},
    {6, "prioridad", eShow::Number},    {7, "privado", eShow::Number},     {8, "categoria", eShow::Category},
    {9, "nota", eShow::Text},
};

// Labels and phones alternate from position 7: phone n has its label at 5 + 2n and its number at 6
// + 2n, so the third pair is 11 and 12.
constexpr CColumn kAddressColumns[] = {
    {0, "id", eShow::Number},
    {1, "estado", eShow::Number},
    {2, "posicion", eShow::Number},
    {3, "apellido", eShow::Text},
    {4, "nombre", eShow::Text},
    {5, "cargo", eShow::Text},
    {6, "empresa", eShow::Text},
    {7, "etiqueta1", eShow::PhoneLabel},
    {8, "telefono1", eShow::Text},
    {9, "etiqueta2", eShow::PhoneLabel},
    {10, "telefono2", eShow::Text},
    {11, "etiqueta3", eShow::PhoneLabel},
    {12, "telefono3", eShow::Text},
    {13, "etiqueta4", eShow::PhoneLabel},
    {14, "telefono4", eShow::Text},
    {15, "etiqueta5", eShow::PhoneLabel},
    {16, "telefono5", eShow::Text},
    {17, "direccion", eShow::Text},
    {18, "ciudad", eShow::Text},
    {19, "provincia", eShow::Text},
    {20, "codigo_postal", eShow::Text},
    {21, "pais", eShow::Text},
    {22, "nota", eShow::Text},
    {23, "privado", eShow::Number},
    {24, "categoria", eShow::Category},
    {25, "personalizado1", eShow::Text},
    {26, "personalizado2", eShow::Text},
    {27, "personalizado3", eShow::Text},
    {28, "personalizado4", eShow::Text},
    {29, "telefono_visible", eShow::DisplayPhone},
};

constexpr CColumn kDateBookColumns[] = {
    {0, "id", eShow::Number},         {1, "estado", eShow::Number},      {2, "posicion", eShow::Number},
    {3, "inicio", eShow::Time},       {4, "fin", eShow::Time},           {5, "descripcion", eShow::Text},
    {6, "reservado", eShow::Number},  {7, "nota", eShow::Text},          {8, "sin_hora", eShow::Number},
    {9, "privado", eShow::Number},    {10, "categoria", eShow::Category}, {11, "alarma", eShow::Number},
    {12, "aviso", eShow::Number},     {13, "unidad_aviso", eShow::Number}, {14, "repeticion", eShow::Repeat},
};

// The category is at position 2 here, not near the end as in the other kinds, so code must look
// positions up per kind.
constexpr CColumn kMapColumns[] = {
    {0, "id", eShow::Number},
    {1, "estado", eShow::Number},
    {2, "categoria", eShow::Category},
    {3, "id_proveedor_texto", eShow::Text},
    {4, "categoria_proveedor", eShow::Text},
    {5, "posicion", eShow::Number},
    {6, "id_proveedor", eShow::Number},
};

// N is deduced from the array, so adding a row to a column list needs no count changed elsewhere.
template <std::size_t N>
std::vector<CColumn> Listed(const CColumn (&columns)[N]) {
  return std::vector<CColumn>(columns, columns + N);
}

// The number a field holds, whichever of the 32-bit kinds it is.
bool ReadNumber(CBaseField* field, long& value) {
  // Each branch tests the stored kind before using the field. A missing match leaves value
  // untouched and returns false, so callers that ignore the result set value to 0 first.
  if (auto* f = FieldOfKind<CIntegerField>(field, eIntegerType)) {
    int v = 0;
    f->GetValue(v);
    value = v;
    return true;
  }
  if (auto* f = FieldOfKind<CBoolField>(field, eBoolType)) {
    value = f->IsTrue();
    return true;
  }
  if (auto* f = FieldOfKind<CDateField>(field, eDateType)) {
    f->GetValue(value);
    return true;
  }
  return false;
}

// Fails both when the field is none of the three numeric kinds and when its setter returns
// anything but 0. The casts to int lose nothing for numbers from ParseInteger, which fit 32 bits.
bool WriteNumber(CBaseField* field, long value) {
  if (auto* f = FieldOfKind<CIntegerField>(field, eIntegerType)) return f->SetValue(static_cast<int>(value)) == 0;
  if (auto* f = FieldOfKind<CBoolField>(field, eBoolType)) return f->SetBool(static_cast<int>(value)) == 0;
  if (auto* f = FieldOfKind<CDateField>(field, eDateType)) return f->SetValue(value) == 0;
  return false;
}

// Drops one trailing colon, so "Trabajo:" becomes "Trabajo". Showing and storing both compare or
// print this trimmed form, which lets an exported label be read back.
CString WithoutColon(CString label) {
  if (!label.IsEmpty() && label[label.GetLength() - 1] == ':') label = label.Left(label.GetLength() - 1);
  return label;
}

}  // namespace

const std::vector<CColumn>& ColumnsOf(eKind kind) {
  // Built once, on the first call, and kept for the life of the program, so the references
  // returned here and the pointers from ColumnNamed stay valid.
  static const std::vector<CColumn> memo = Listed(kMemoColumns), todo = Listed(kToDoColumns),
                                    address = Listed(kAddressColumns), datebook = Listed(kDateBookColumns),
                                    map = Listed(kMapColumns);
  switch (kind) {
    case eKind::Address: return address;
    case eKind::DateBook: return datebook;
    case eKind::ToDo: return todo;
    case eKind::Memo: return memo;
    case eKind::Map: return map;
  }
  return memo;
}

const CColumn* ColumnNamed(eKind kind, std::string_view name) {
  for (const CColumn& column : ColumnsOf(kind))
    if (name == column.name) return &column;
  return nullptr;
}

// Searches by position instead of indexing the list, and returns an empty string rather than null,
// so callers may look at the first character without a check.
const char* ColumnName(eKind kind, int position) {
  for (const CColumn& column : ColumnsOf(kind))
    if (column.position == position) return column.name;
  return "";
}

const char* FieldKindWord(int kind) {
  // The words are indexed by the eFieldTypes value. The bound below comes from the enum, not from
  // this array, so a kind added up to eRepeatType needs its word here in the same place.
  static const char* const words[] = {"ninguno", "entero", "real", "fecha", "bytes", "texto", "sí/no", "bits",
                                      "repetición"};
  return kind >= 0 && kind <= eRepeatType ? words[kind] : "desconocido";
}

bool ParseInteger(std::string_view text, long& value) {
  // Parsing into 32 bits makes from_chars report overflow: "2147483647" passes and "2147483648"
  // fails, even where long is wider.
  std::int32_t parsed = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, parsed);
  // Requiring the parse to reach the end rejects "12x", and from_chars itself takes no leading
  // blank or plus sign. On failure value keeps what it held.
  if (error != std::errc() || at != end || text.empty()) return false;
  value = parsed;
  return true;
}

std::vector<std::string> CRowValues::CellNames(const CColumn& column) {
  // The names must match in number and order what Cells returns for the same column, or headings
  // and values drift apart.
  if (column.show == eShow::Repeat) return RepeatCellNames();
  return {column.name};
}

std::vector<CCell> CRowValues::Cells(CRowView& row, const CColumn& column) {
  CBaseField* field = row.Field(column.position);
  switch (column.show) {
    case eShow::Repeat: return RepeatCells(dynamic_cast<CRepeateEvtField*>(field));
    case eShow::Text: {
      CString text;
      // A field of another kind leaves the text empty, so the cell is still written and the row
      // keeps its width.
      if (auto* f = FieldOfKind<CStringField>(field, eStringType)) f->GetValue(text);
      return {{Utf8(text), false}};
    }
    case eShow::Time: {
      long time = 0;
      ReadNumber(field, time);
      // Zero stands for no date and gives an empty cell; Store turns an empty cell back into 0.
      return {{time == 0 ? std::string() : IsoTime(time), false}};
    }
    case eShow::Category: {
      long id = 0;
      ReadNumber(field, id);
      return {{CategoryName(static_cast<int>(id)), false}};
    }
    case eShow::PhoneLabel: {
      long label = 0;
      ReadNumber(field, label);
      return {{PhoneLabelWord(static_cast<int>(label)), false}};
    }
    case eShow::Number:
    case eShow::DisplayPhone: return {NumberCell(row, column)};
  }
  return {CCell()};
}

CCell CRowValues::NumberCell(CRowView& row, const CColumn& column) {
  long value = 0;
  ReadNumber(row.Field(column.position), value);
  return {std::to_string(value), true};
}

std::string CRowValues::CategoryName(int id) {
  CCategory* category = nullptr;
  // An id that has no category is still shown, as "#12" for 12, so the number isn't lost and
  // StoreCategory can restore it.
  if (m_Table.GetCategoryManager()->FindID(id, category) == eCatOk) return Utf8(category->GetName());
  return "#" + std::to_string(id);
}

std::string CRowValues::PhoneLabelWord(int label) {
  auto* table = dynamic_cast<CAddressTable*>(&m_Table);
  // Falls back to the bare number when the table is not an address table or the label is outside
  // either limit; the checks come before GetPhoneLabel is given the index. Store accepts 0 to 7 as
  // digits too.
  if (!table || label < 0 || label >= kAddressPhoneLabels || label >= table->GetPhoneLabelCount())
    return std::to_string(label);
  return Utf8(WithoutColon(table->GetPhoneLabel(label)));
}

std::string CRowValues::Store(CRowView& row, const CColumn& column, std::string_view text) {
  CBaseField* field = row.Field(column.position);
  if (!field) return "la fila no tiene esta columna";
  std::size_t where = 0;
  // The text is converted before any branch runs, so a character that doesn't fit is refused for
  // every kind of column, and nothing has been stored by then.
  const std::optional<CString> ansi = Ansi(text, where);
  if (!ansi) return "el carácter " + std::to_string(where) + " no es UTF-8 o no cabe en la página de códigos 1252";

  // Shared by the branches that break out to WriteNumber at the end. It starts at 0, which is what
  // an empty time stores.
  long number = 0;
  switch (column.show) {
    case eShow::Repeat: return "la repetición no se importa";
    case eShow::Text: {
      auto* f = FieldOfKind<CStringField>(field, eStringType);
      return f && f->SetValue(*ansi) == 0 ? std::string() : "no se puede guardar el texto";
    }
    case eShow::Time: {
      if (!text.empty()) {
        const std::optional<long> time = ParseIsoTime(text);
        if (!time) return "«" + std::string(text) + "» no es una fecha ISO 8601 (AAAA-MM-DD o AAAA-MM-DDThh:mm:ss+hh:mm)";
        number = *time;
      }
      break;
    }
    case eShow::Category: return StoreCategory(row, column, *ansi);
    case eShow::PhoneLabel: {
      auto* table = dynamic_cast<CAddressTable*>(&m_Table);
      // Digits are tried first: "3" is label 3 without a look at the names. Otherwise the first
      // label whose trimmed name matches, ignoring case, sets the number; "9" is out of range and
      // passes only if a label bears that name.
      bool found = ParseInteger(text, number) && number >= 0 && number < kAddressPhoneLabels;
      for (int label = 0; !found && table && label < table->GetPhoneLabelCount(); ++label) {
        found = WithoutColon(table->GetPhoneLabel(label)).CompareNoCase(*ansi) == 0;
        if (found) number = label;
      }
      if (!found) return "«" + std::string(text) + "» no es una etiqueta de teléfono (Trabajo, Particular, ... o 0 a 7)";
      break;
    }
    case eShow::DisplayPhone:
      if (!ParseInteger(text, number) || number < 0 || number > kAddressPhones)
        return "«" + std::string(text) + "» no es un teléfono de 1 a 5 (0: ninguno)";
      break;
    case eShow::Number:
      if (!ParseInteger(text, number)) return "«" + std::string(text) + "» no es un número entero de 32 bits";
      break;
  }
  return WriteNumber(field, number) ? std::string() : "no se puede guardar el valor";
}

// A name of a category of the table, "#id" for an id without a category, or
// a new name, which becomes a new category.
std::string CRowValues::StoreCategory(CRowView& row, const CColumn& column, const CString& name) {
  CCategoryMgr* categories = m_Table.GetCategoryManager();
  CCategory* category = nullptr;
  long id = -1;
  // An existing name wins over the "#id" form, so a category really called "#7" is found by name
  // before 7 is read as an id.
  if (categories->FindName(name, category) == eCatOk) {
    id = category->GetID();
  } else if (name.GetLength() > 1 && name[0] == '#' && ParseInteger(name.str().substr(1), id)) {
    // "#300" and "#-1" are refused here, while "#12x" doesn't parse and becomes a new category's
    // name. An id in range is stored without asking whether a category has it.
    if (id < 0 || id > CCategoryMgr::kLastId) return "la categoría " + name.str() + " no es de 0 a 255";
  } else {
    auto added = std::make_unique<CCategory>();
    added->SetName(name);
    // The unique_ptr keeps ownership until Add succeeds, so a refused category is freed on return.
    // After success release hands it to the manager, and its id is read only then.
    if (categories->Add(added.get()) != eCatOk) return "no caben más categorías (hay 15 y la de sin archivar)";
    id = added.release()->GetID();
  }
  return WriteNumber(row.Field(column.position), id) ? std::string() : "no se puede guardar la categoría";
}

}  // namespace ledra_tool

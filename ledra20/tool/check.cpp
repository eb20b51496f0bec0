// ledra check: reads a table file the way the library does and names the
// first problem with its byte offset.
//
// The reading is the library's own: a table of the file's class reads itself
// from an archive that ledra holds, so the offset where reading stopped is
// exact. What was being read there is told by the table's parts, which ledra
// gives the table in forms that note where each part begins: its category
// manager, its schema, its field array and every field of every row.
#include <cstdint>
#include <filesystem>
#include <type_traits>

#include "columns.h"
#include "commands.h"
#include "core/alpha_field.h"
#include "core/string_field.h"
#include "dates/repeat_field.h"
#include "exit_codes.h"
#include "tables/address_table.h"
#include "tables/datebook_table.h"
#include "tables/map_table.h"
#include "tables/memo_table.h"
#include "tables/todo_table.h"
#include "text.h"

namespace ledra_tool {

namespace {

// What was being read, in file order.
enum eStage { eHeader, eCategories, eSchema, eSlotCount, eRowsMade, eValues, eStages };

// Where the parts of the file begin, as the parts noted it while being read.
struct CReadTrace {
  std::uint64_t size = 0;
  eStage stage = eHeader;
  std::uint64_t start[eStages] = {};
  long slotsInFile = 0;  // as the file counts them, before reading drops a partial row
  long valueSlot = -1;   // the field whose value was last begun
  std::uint64_t valueStart = 0;

  std::uint64_t Offset(CArchive& ar) const { return size - ar.BytesRemaining(); }
  void Enter(eStage next, CArchive& ar) {
    stage = next;
    start[next] = Offset(ar);
  }
};

// The one read under way: the parts reach it from inside the library's calls.
CReadTrace* g_Trace = nullptr;

class CCategoryProbe : public CCategoryMgr {
 public:
  void Serialize(CArchive& ar) override {
    g_Trace->Enter(eCategories, ar);
    CCategoryMgr::Serialize(ar);
  }
};

template <class Schema>
class CSchemaProbe : public Schema {
 public:
  using Schema::Schema;
  void Serialize(CArchive& ar) override {
    g_Trace->Enter(eSchema, ar);
    Schema::Serialize(ar);
  }
};

class CFieldArrayProbe : public CBaseFieldArray {
 public:
  void Serialize(CArchive& ar) override {
    g_Trace->Enter(eSlotCount, ar);
    CBaseFieldArray::Serialize(ar);
    g_Trace->slotsInFile = GetSize();
  }
};

template <class Field>
class CFieldProbe : public Field {
 public:
  using Field::Field;
  void Serialize(CArchive& ar) override {
    if (g_Trace->stage != eValues) g_Trace->Enter(eValues, ar);
    ++g_Trace->valueSlot;
    g_Trace->valueStart = g_Trace->Offset(ar);
    Field::Serialize(ar);
  }
};

class CProbe {
 public:
  virtual ~CProbe() = default;
  virtual void Read(CArchive& ar) = 0;
  virtual CBaseTable& Table() = 0;
};

// A table of the file's class whose parts note where they begin.
template <class TTable, class TSchema>
class CTableProbe : public TTable, public CProbe {
 public:
  explicit CTableProbe(long schemaCode) {
    this->m_pCategoryMgr = std::make_unique<CCategoryProbe>();
    this->m_pSchema = std::make_unique<CSchemaProbe<TSchema>>(schemaCode);
    this->m_pSchema->DiscoverSchema();
    this->m_pFields = std::make_unique<CFieldArrayProbe>();
  }
  void Read(CArchive& ar) override { this->Serialize(ar); }
  CBaseTable& Table() override { return *this; }

 protected:
  // The fields the library makes for each kind, noting where their values
  // begin; kinds the table does not make are refused as the table refuses
  // them.
  long ConstructProperField(eFieldTypes kind, CBaseField** out) override {
    if (g_Trace->stage < eRowsMade) g_Trace->stage = eRowsMade;
    *out = nullptr;
    switch (kind) {
      case eIntegerType: *out = new CFieldProbe<CIntegerField>(0); break;
      case eDateType: *out = new CFieldProbe<CDateField>(0); break;
      case eAlphaType: *out = new CFieldProbe<CAlphaField>(nullptr, 0); break;
      case eStringType: *out = new CFieldProbe<CStringField>(CString(""), 0); break;
      case eBoolType: *out = new CFieldProbe<CBoolField>(0); break;
      case eRepeatType:
        if constexpr (std::is_same_v<TTable, CDateBkTable>) *out = new CFieldProbe<CRepeateEvtField>();
        break;
      default: break;
    }
    return *out ? 0 : TTable::ConstructProperField(kind, out);
  }
};

std::unique_ptr<CProbe> NewProbe(eKind kind) {
  switch (kind) {
    case eKind::Address: return std::make_unique<CTableProbe<CAddressTable, CAddressSchema>>(kAddressSchemaCode);
    case eKind::DateBook: return std::make_unique<CTableProbe<CDateBkTable, CDateBkSchema>>(kDateBkSchemaCode);
    case eKind::ToDo: return std::make_unique<CTableProbe<CToDoTable, CToDoSchema>>(kToDoSchemaCode);
    case eKind::Memo: return std::make_unique<CTableProbe<CMemoTable, CMemoSchema>>(kMemoSchemaCode);
    case eKind::Map: return std::make_unique<CTableProbe<CMapTable, CMapSchema>>(kMapSchemaCode);
  }
  return nullptr;
}

// How one reading ended.
struct CReading {
  bool read = false;
  int cause = 0;         // the archive's cause number, when it stopped
  bool fileError = false;
  bool noMemory = false;
  std::uint64_t offset = 0;  // where reading stopped, or the end of what was read
  CReadTrace trace;
};

CReading ReadWith(CProbe& probe, const std::string& path, std::uint64_t size) {
  CReading reading;
  reading.trace.size = size;
  g_Trace = &reading.trace;
  CFile file;
  CFileException openError;
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &openError)) {
    reading.fileError = true;
    reading.cause = openError.m_cause;
    g_Trace = nullptr;
    return reading;
  }
  CArchive ar(&file, CArchive::load, 4096);
  try {
    probe.Read(ar);
    reading.read = true;
  } catch (const CArchiveException& error) {
    reading.cause = error.m_cause;
  } catch (const CFileException& error) {
    reading.fileError = true;
    reading.cause = error.m_cause;
  } catch (const std::bad_alloc&) {
    reading.noMemory = true;
  }
  reading.offset = reading.trace.Offset(ar);
  ar.Abort();
  file.Abort();
  g_Trace = nullptr;
  return reading;
}

std::string CauseWords(const CReading& reading) {
  if (reading.noMemory) return "falta memoria para lo que el fichero dice que guarda";
  if (reading.fileError) return "error de lectura del fichero (causa " + std::to_string(reading.cause) + ")";
  switch (reading.cause) {
    case CArchiveException::endOfFile: return "el fichero se acaba antes de lo que dice su contenido";
    case CArchiveException::badSchema: return "un valor no es el que cabe aquí";
    case CArchiveException::badClass: return "un objeto de una clase que la biblioteca no tiene";
    case CArchiveException::badIndex: return "un número fuera de lo que la biblioteca admite";
    default: return "la lectura falla (causa " + std::to_string(reading.cause) + " del archivo)";
  }
}

std::string ColumnWords(eKind kind, const CBaseTable& table, long slot) {
  const long perRow = table.GetFieldCount();
  if (perRow <= 0) return "el campo " + std::to_string(slot);
  const int column = static_cast<int>(slot % perRow);
  const std::string name = *ColumnName(kind, column) ? std::string(" «") + ColumnName(kind, column) + "»" : "";
  const CBaseSchema* schema = nullptr;
  const CWordArray* kinds = nullptr;
  std::string kindWord;
  if (table.GetMySchema(schema) == 0 && schema->GetFieldTypes(kinds) == 0 && column < kinds->GetSize())
    kindWord = std::string(", ") + FieldKindWord((*kinds)[column]);
  return "fila " + std::to_string(slot / perRow + 1) + ", columna " + std::to_string(column) + name + kindWord;
}

// The stopped reading in words: where, what was being read, why.
std::string Stopped(eKind kind, CProbe& probe, const CReading& reading) {
  const CReadTrace& t = reading.trace;
  std::string what;
  switch (t.stage) {
    case eHeader: what = "la cabecera (firma, nombre de fichero, cadena de la tabla)"; break;
    case eCategories: what = "las categorías, desde el byte " + std::to_string(t.start[eCategories]); break;
    case eSchema: what = "el esquema, desde el byte " + std::to_string(t.start[eSchema]); break;
    case eSlotCount: what = "el número de campos, en el byte " + std::to_string(t.start[eSlotCount]); break;
    case eRowsMade:
      return "byte " + std::to_string(t.start[eSchema]) +
             ": el esquema del fichero tiene una columna de un tipo que " + InfoOf(kind).title + " no tiene";
    case eValues:
      what = ColumnWords(kind, probe.Table(), t.valueSlot) + ", desde el byte " + std::to_string(t.valueStart);
      break;
    default: break;
  }
  return "byte " + std::to_string(reading.offset) + ": " + CauseWords(reading) + " (leyendo " + what + ")";
}

// What the reading passed over although it went through: the first in file
// order, or empty.
std::string PassedOver(eKind kind, CProbe& probe, const CReading& reading) {
  const CReadTrace& t = reading.trace;
  CBaseTable& table = probe.Table();
  const std::unique_ptr<CBaseTable> own = NewTable(kind);
  const CBaseSchema *fileSchema = nullptr, *ownSchema = nullptr;
  const CWordArray *fileKinds = nullptr, *ownKinds = nullptr;
  if (table.GetMySchema(fileSchema) == 0 && own->GetMySchema(ownSchema) == 0 &&
      fileSchema->GetFieldTypes(fileKinds) == 0 && ownSchema->GetFieldTypes(ownKinds) == 0) {
    bool same = fileKinds->GetSize() == ownKinds->GetSize();
    for (int c = 0; same && c < fileKinds->GetSize(); ++c) same = (*fileKinds)[c] == (*ownKinds)[c];
    if (!same)
      return "byte " + std::to_string(t.start[eSchema]) + ": las columnas del fichero (" +
             std::to_string(fileKinds->GetSize()) + ") no son las de " + InfoOf(kind).title + " (" +
             std::to_string(ownKinds->GetSize()) + "); la biblioteca las lee sin comprobarlas";
  }
  const long perRow = table.GetFieldCount();
  if (perRow > 0 && t.slotsInFile % perRow != 0)
    return "byte " + std::to_string(t.start[eSlotCount]) + ": el fichero cuenta " + std::to_string(t.slotsInFile) +
           " campos, que no son filas enteras de " + std::to_string(perRow) + "; la lectura deja fuera los " +
           std::to_string(t.slotsInFile % perRow) + " últimos";
  if (reading.offset < t.size)
    return "byte " + std::to_string(reading.offset) + ": hay " + std::to_string(t.size - reading.offset) +
           " bytes tras el último campo; la lectura los pasa por alto";
  return std::string();
}

}  // namespace

int CheckCommand(const CArgs& args) {
  const std::string& path = args.words[0];
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(path, error);
  if (error) return Fail(eExitFileError, "no se puede leer " + path);
  unsigned long signature = 0;
  if (!ReadSignature(path, signature))
    return Fail(eExitUnreadable, path + ": byte " + std::to_string(size) + ": el fichero se acaba antes de la firma");

  std::vector<eKind> candidates;
  for (const CKindInfo& info : Kinds())
    if (info.signature == signature) candidates.push_back(info.kind);
  // The to-do list once shared the address book's signature.
  if (signature == kAddressTableSignature) candidates.push_back(eKind::ToDo);
  if (candidates.empty())
    return Fail(eExitUnreadable, path + ": byte 0: la firma 0x" + Hex(signature, 8) +
                                     " no es la de ninguna clase de tabla");

  std::string problem;
  for (eKind kind : candidates) {
    const std::unique_ptr<CProbe> probe = NewProbe(kind);
    const CReading reading = ReadWith(*probe, path, size);
    if (reading.fileError && reading.trace.stage == eHeader && reading.offset == 0)
      return Fail(eExitFileError, "no se puede abrir " + path + " (causa " + std::to_string(reading.cause) + ")");
    // A signature the class refuses: the next candidate may take it.
    if (!reading.read && reading.trace.stage == eHeader && reading.cause == CArchiveException::badSchema) {
      if (problem.empty()) problem = "byte 0: la firma es la de " + std::string(InfoOf(kind).title) +
                                     ", pero su cadena de la tabla no lo es";
      continue;
    }
    if (!reading.read) return Fail(eExitUnreadable, path + ": " + Stopped(kind, *probe, reading));
    if (const std::string passed = PassedOver(kind, *probe, reading); !passed.empty())
      return Fail(eExitPassedOver, path + ": " + passed);
    std::printf("%s: %s sana: %ld filas, %d categorías, %llu bytes\n", path.c_str(), InfoOf(kind).title,
                probe->Table().GetRecordCount(), probe->Table().GetCategoryManager()->GetCount(),
                static_cast<unsigned long long>(size));
    return eExitOk;
  }
  return Fail(eExitUnreadable, path + ": " + problem);
}

}  // namespace ledra_tool

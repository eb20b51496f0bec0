// ledra check: reads a table file the way the library does and names the
// first problem with its byte offset.
//
// The reading is the library's own: a table of the file's class reads itself
// from an archive that ledra holds, so the offset where reading stopped is
// exact. What was being read there the table tells as it reads: where its
// categories, schema, slot count and each field's value begin.
#include <cstdint>
#include <filesystem>

#include "columns.h"
#include "commands.h"
#include "core/table.h"
#include "core/table_read_observer.h"
#include "exit_codes.h"
#include "table_kinds.h"
#include "text.h"

namespace ledra_tool {

namespace {

// What was being read, in file order: the header, then the parts the table
// tells of.
enum eStage { eHeader, eCategories, eSchema, eSlotCount, eRowsMade, eValues, eStages };

// Where the parts of the file begin, as the table told it while reading.
class CReadTrace : public CTableReadObserver {
 public:
  std::uint64_t size = 0;
  eStage stage = eHeader;
  std::uint64_t start[eStages] = {};
  long slotsInFile = 0;  // as the file counts them, before reading drops a partial row
  long valueSlot = -1;   // the field whose value was last begun
  std::uint64_t valueStart = 0;
  // What stopped the reading.
  int cause = 0;
  bool fileError = false;
  bool noMemory = false;

  std::uint64_t Offset(CArchive& ar) const { return size - ar.BytesRemaining(); }

  void PartBegins(ePart part, CArchive& ar) override {
    stage = StageOf(part);
    start[stage] = Offset(ar);
  }
  void SlotsCounted(long slots) override { slotsInFile = slots; }
  void ValueBegins(long slot, CArchive& ar) override {
    valueSlot = slot;
    valueStart = Offset(ar);
  }
  void ReadStopped(const CException& error) override {
    if (const auto* archive = dynamic_cast<const CArchiveException*>(&error)) {
      cause = archive->m_cause;
    } else if (const auto* file = dynamic_cast<const CFileException*>(&error)) {
      fileError = true;
      cause = file->m_cause;
    } else {
      noMemory = true;
    }
  }

 private:
  static eStage StageOf(ePart part) {
    switch (part) {
      case eCategories: return ::ledra_tool::eCategories;
      case eSchema: return ::ledra_tool::eSchema;
      case eSlotCount: return ::ledra_tool::eSlotCount;
      case eRowsMade: return ::ledra_tool::eRowsMade;
      case eValues: break;
    }
    return ::ledra_tool::eValues;
  }
};

// How one reading ended.
struct CReading {
  bool read = false;
  std::uint64_t offset = 0;  // where reading stopped, or the end of what was read
  CReadTrace trace;
};

CReading ReadWith(CBaseTable& table, const std::string& path, std::uint64_t size) {
  CReading reading;
  reading.trace.size = size;
  CFile file;
  CFileException openError;
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &openError)) {
    reading.trace.fileError = true;
    reading.trace.cause = openError.m_cause;
    return reading;
  }
  CArchive ar(&file, CArchive::load, 4096);
  reading.read = table.ReadObserved(ar, reading.trace) == 0;
  reading.offset = reading.trace.Offset(ar);
  ar.Abort();
  file.Abort();
  return reading;
}

std::string CauseWords(const CReading& reading) {
  const CReadTrace& t = reading.trace;
  if (t.noMemory) return "falta memoria para lo que el fichero dice que guarda";
  if (t.fileError) return "error de lectura del fichero (causa " + std::to_string(t.cause) + ")";
  switch (t.cause) {
    case CArchiveException::endOfFile: return "el fichero se acaba antes de lo que dice su contenido";
    case CArchiveException::badSchema: return "un valor no es el que cabe aquí";
    case CArchiveException::badClass: return "un objeto de una clase que la biblioteca no tiene";
    case CArchiveException::badIndex: return "un número fuera de lo que la biblioteca admite";
    default: return "la lectura falla (causa " + std::to_string(t.cause) + " del archivo)";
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
std::string Stopped(eKind kind, CBaseTable& table, const CReading& reading) {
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
      what = ColumnWords(kind, table, t.valueSlot) + ", desde el byte " + std::to_string(t.valueStart);
      break;
    default: break;
  }
  return "byte " + std::to_string(reading.offset) + ": " + CauseWords(reading) + " (leyendo " + what + ")";
}

// What the reading passed over although it went through: the first in file
// order, or empty.
std::string PassedOver(eKind kind, CBaseTable& table, const CReading& reading) {
  const CReadTrace& t = reading.trace;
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
    const std::unique_ptr<CBaseTable> table = NewTable(kind);
    const CReading reading = ReadWith(*table, path, size);
    if (reading.trace.fileError && reading.trace.stage == eHeader && reading.offset == 0)
      return Fail(eExitFileError, "no se puede abrir " + path + " (causa " + std::to_string(reading.trace.cause) + ")");
    // A signature the class refuses: the next candidate may take it.
    if (!reading.read && reading.trace.stage == eHeader && !reading.trace.fileError &&
        reading.trace.cause == CArchiveException::badSchema) {
      if (problem.empty()) problem = "byte 0: la firma es la de " + std::string(InfoOf(kind).title) +
                                     ", pero su cadena de la tabla no lo es";
      continue;
    }
    if (!reading.read) return Fail(eExitUnreadable, path + ": " + Stopped(kind, *table, reading));
    if (const std::string passed = PassedOver(kind, *table, reading); !passed.empty())
      return Fail(eExitPassedOver, path + ": " + passed);
    std::printf("%s: %s sana: %ld filas, %d categorías, %llu bytes\n", path.c_str(), InfoOf(kind).title,
                table->GetRecordCount(), table->GetCategoryManager()->GetCount(),
                static_cast<unsigned long long>(size));
    return eExitOk;
  }
  return Fail(eExitUnreadable, path + ": " + problem);
}

}  // namespace ledra_tool

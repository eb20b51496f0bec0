// Opens arbitrary bytes as a table file. The first byte chooses the table's
// signature (address, to-do or memo, so that every signature rule is
// reached); the rest is the file. Nothing may crash, leak or allocate more
// than the file could hold, and a table that opened, or failed to, must
// still save and reopen.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/table.h"

namespace {

// Every kind the core builds, and the four bookkeeping columns.
class CFuzzSchema : public CBaseSchema {
 public:
  long DiscoverSchema() override {
    static constexpr WORD kKinds[] = {eIntegerType, eIntegerType, eIntegerType, eStringType,
                                      eBoolType,    eIntegerType, eDateType,    eAlphaType};
    m_FieldsPerRow = 8;
    m_FieldTypes.SetSize(8);
    for (int c = 0; c < 8; ++c) m_FieldTypes[c] = kKinds[c];
    m_RecordIdPos = 0;
    m_RecordStatusPos = 1;
    m_PlacementPos = 2;
    m_CategoryIdPos = 5;
    return 0;
  }
};

class CFuzzTable : public CBaseTable {
 public:
  explicit CFuzzTable(unsigned long signature) : CBaseTable(signature) {
    m_pSchema = std::make_unique<CFuzzSchema>();
    m_pSchema->DiscoverSchema();
  }
};

// One folder for the whole run, never destroyed, so that it can still be
// removed at exit (libFuzzer ends a timed run with exit()).
const std::string& ScratchFolder() {
  static const std::string& folder = *[] {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    auto* pattern = new std::string((base / "fuzz-table-XXXXXX").string());
    if (!mkdtemp(pattern->data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return pattern;
  }();
  return folder;
}

// Walks every row through a record, as a program reading the table would.
void TouchRows(CBaseTable& table) {
  CBaseRecord rec(table, 1);
  for (long row = 0; row < table.GetRecordCount(); ++row) {
    if (table.AlignFieldPointers(row * table.GetFieldCount(), rec) != 0) continue;
    int value;
    rec.GetRecordId(value);
    rec.IsDeleted();
    rec.GetRawDataSize();
    rec.SetCategoryId(1);
  }
  CCategory* cat = nullptr;
  for (CatError r = table.GetCategoryManager()->FindFirst(cat); r == eCatOk; r = table.GetCategoryManager()->FindNext(cat)) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static constexpr unsigned long kSignatures[] = {kAddressTableSignature, kToDoTableSignature, kMemoTableSignature};
  const unsigned long signature = kSignatures[data[0] % 3];
  const std::string path = ScratchFolder() + "/input.dat";
  const std::string copy = ScratchFolder() + "/copy.dat";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }

  CFuzzTable table(signature);
  table.OpenFrom(path.c_str());
  TouchRows(table);
  CBaseRecord rec(table, 1);
  table.AppendBlankRecord(rec);
  table.PurgeDeletedRecords();
  // What we write we must read, except an address book whose table string
  // lost its line feeds: such a file reads as a to-do list by design.
  CString tableString;
  table.GetTableString(tableString);
  const bool readable = signature != kAddressTableSignature || tableString.Find('\n') >= 0;
  if (table.SaveTo(copy.c_str()) == 0 && readable) {
    CFuzzTable again(signature);
    if (again.OpenFrom(copy.c_str()) != 0) __builtin_trap();
  }
  return 0;
}

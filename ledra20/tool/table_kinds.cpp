/*
 * Keeps one static list of the table kinds and answers lookups by kind and by keyword from it.
 * OpenTable turns a file's first four bytes into candidate kinds, then lets each candidate's class
 * try to open the file until one succeeds. The kind and the open table go to the caller in a
 * COpenedTable, and a failure becomes an exit status through Fail.
 */
#include "table_kinds.h"

#include <cstdint>
#include <fstream>

#include "exit_codes.h"
#include "text.h"
#include "tables/address_table.h"
#include "tables/datebook_table.h"
#include "tables/map_table.h"
#include "tables/memo_table.h"
#include "tables/todo_table.h"

namespace ledra_tool {

const std::vector<CKindInfo>& Kinds() {
  static const std::vector<CKindInfo> kinds = {
      {eKind::Address, "address", "libreta de direcciones", kAddressTableSignature, true},
      {eKind::DateBook, "datebook", "agenda", kDateBookTableSignature, false},
      {eKind::ToDo, "todo", "lista de tareas", kToDoTableSignature, true},
      {eKind::Memo, "memo", "bloc de notas", kMemoTableSignature, true},
      {eKind::Map, "map", "tabla de correspondencias", kMapTableSignature, false},
  };
  return kinds;
}

const CKindInfo& InfoOf(eKind kind) {
  for (const CKindInfo& info : Kinds())
    if (info.kind == kind) return info;
  // A kind missing from the list gets the address book's entry, so the reference is valid even
  // then.
  return Kinds().front();
}

const CKindInfo* KindByKeyword(std::string_view keyword) {
  for (const CKindInfo& info : Kinds())
    if (keyword == info.keyword) return &info;
  // The match is exact and case-sensitive, so "Memo" gives null.
  return nullptr;
}

std::unique_ptr<CBaseTable> NewTable(eKind kind) {
  switch (kind) {
    case eKind::Address: return std::make_unique<CAddressTable>();
    case eKind::DateBook: return std::make_unique<CDateBkTable>();
    case eKind::ToDo: return std::make_unique<CToDoTable>();
    case eKind::Memo: return std::make_unique<CMemoTable>();
    case eKind::Map: return std::make_unique<CMapTable>();
  }
  return nullptr;
}

bool ReadSignature(const std::string& path, unsigned long& signature) {
  std::ifstream file(path, std::ios::binary);
  unsigned char bytes[4];
  if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
  // The lowest byte comes first: 00 01 50 4D gives 0x4D500100, the memo pad's signature. The casts
  // keep the shift by 24 out of signed int.
  signature = static_cast<unsigned long>(bytes[0]) | static_cast<unsigned long>(bytes[1]) << 8 |
              static_cast<unsigned long>(bytes[2]) << 16 | static_cast<unsigned long>(bytes[3]) << 24;
  return true;
}

int OpenTable(const std::string& path, COpenedTable& out) {
  // Tried before the signature, so a file that cannot be opened is not reported as too short.
  if (!std::ifstream(path, std::ios::binary)) return Fail(eExitFileError, "no se puede abrir " + path);
  unsigned long signature = 0;
  if (!ReadSignature(path, signature)) return Fail(eExitUnreadable, path + " es demasiado corto para ser una tabla");
  std::vector<eKind> candidates;
  for (const CKindInfo& info : Kinds())
    if (info.signature == signature) candidates.push_back(info.kind);
  // The address book must stay first: it is tried first, and the message for a damaged file names
  // the front candidate.
  if (signature == kAddressTableSignature) candidates.push_back(eKind::ToDo);
  if (candidates.empty())
    return Fail(eExitUnreadable,
                path + " no es una tabla: su firma 0x" + Hex(signature, 8) + " no es la de ninguna clase de tabla");
  long status = 0;
  for (eKind kind : candidates) {
    out.kind = kind;
    out.table = NewTable(kind);
    status = out.table->OpenFrom(CString(path.c_str()));
    if (status == 0) return eExitOk;
  }
  // Only the last candidate's status is left here, and it chooses the message.
  if (status == eFileNotFound) return Fail(eExitFileError, "no existe " + path);
  if (status != eFileUnreadable)
    return Fail(eExitFileError,
                "no se puede abrir " + path + " (error " + std::to_string(status) + " de la biblioteca de clases)");
  return Fail(eExitUnreadable, path + " está dañado: no se lee como " + std::string(InfoOf(candidates.front()).title) +
                                   "; ledra check " + path + " dice dónde");
}

}  // namespace ledra_tool

// The five kinds of table file, how ledra names them, and how it opens one
// by the signature its first four bytes carry.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.h"

namespace ledra_tool {

enum class eKind { Address, DateBook, ToDo, Memo, Map };

struct CKindInfo {
  eKind kind;
  const char* keyword;  // as given on the command line and in exports
  const char* title;    // as shown to people
  unsigned long signature;
  bool importable;
};

const std::vector<CKindInfo>& Kinds();
const CKindInfo& InfoOf(eKind kind);
const CKindInfo* KindByKeyword(std::string_view keyword);

std::unique_ptr<CBaseTable> NewTable(eKind kind);

struct COpenedTable {
  eKind kind = eKind::Memo;
  std::unique_ptr<CBaseTable> table;
};

// Opens the table file at path with the class its signature names; a file
// signed as an address book whose table string holds no line feed is a to-do
// list, as the library decides. Returns an exit status; a failure is said on
// standard error.
int OpenTable(const std::string& path, COpenedTable& out);

// The signature of the file at path when it has four bytes; false otherwise.
bool ReadSignature(const std::string& path, unsigned long& signature);

}  // namespace ledra_tool

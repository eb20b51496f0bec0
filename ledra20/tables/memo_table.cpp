/*
 * Describes a memo row, sets up its table and duplicates memos. A duplicate is a blank row that
 * receives the identity first and then the values, each step running only while the earlier ones
 * succeeded.
 */
#include "tables/memo_table.h"

#include "core/table_status.h"
#include "tables/memo_record.h"

IMPLEMENT_SERIAL(CMemoSchema, CBaseSchema, 1)
IMPLEMENT_SERIAL(CMemoTable, CBaseTable, 1)

CMemoSchema::CMemoSchema() = default;

CMemoSchema::CMemoSchema(long code) : CBaseSchema(code) {}

CMemoSchema::~CMemoSchema() = default;

long CMemoSchema::DiscoverSchema() {
  static constexpr WORD kKinds[eMemoFieldsPerRow] = {eIntegerType, eIntegerType, eIntegerType,
                                                     eStringType,  eBoolType,    eIntegerType};
  SetColumnKinds(kKinds, eMemoFieldsPerRow);
  // Passed by role, record id, status, category and placement, which are columns 0, 1, 5 and 2.
  SetBookkeepingColumns(eMemoRecordIdPos, eMemoStatusPos, eMemoCategoryIdPos, eMemoPlacementPos);
  return 0;
}

CMemoTable::CMemoTable() : CBaseTable(kMemoTableSignature) {
  m_pSchema = std::make_unique<CMemoSchema>(kMemoSchemaCode);
  m_pSchema->DiscoverSchema();
}

CMemoTable::~CMemoTable() = default;

long CMemoTable::AppendDuplicateRecord(CBaseRecord& src, CBaseRecord& dest, int copyIdentity) {
  const CMemoRecord from(src);
  if (!from.m_Attached) return eTableFailed;
  const long appended = AppendBlankRecord(dest);
  if (appended != 0) return appended;

  // Starting from eTableFailed closes every guard below, so the new row stays blank.
  long result = copyIdentity ? CopyIdentity(src, dest) : eTableFailed;
  // The values go through dest's setters, so its track mode applies.
  CMemoRecord to(dest);
  CString text;
  // An unreadable or empty text leaves result at 0 and copying goes on; a refused store ends it.
  if (result == 0 && from.GetMemo(text) == 0 && !text.IsEmpty()) result = to.SetMemo(text);
  if (result == 0) result = to.SetPrivate(from.IsPrivate());
  int category;
  if (result == 0 && src.GetCategoryId(category) == 0) result = to.SetCategoryId(category);
  return result;
}

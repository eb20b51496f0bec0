/*
 * Lays out the to-do row and appends rows. Constructing the table creates its schema and sets the
 * column layout at once. Both appends add their row through the base class; a duplicate then
 * receives its values through a record view of the new row.
 */
#include "tables/todo_table.h"

#include "core/table_status.h"
#include "tables/todo_record.h"

IMPLEMENT_SERIAL(CToDoSchema, CBaseSchema, 1)
IMPLEMENT_SERIAL(CToDoTable, CBaseTable, 1)

CToDoSchema::CToDoSchema() = default;

CToDoSchema::CToDoSchema(long code) : CBaseSchema(code) {}

CToDoSchema::~CToDoSchema() = default;

long CToDoSchema::DiscoverSchema() {
  // Indexed by the eToDoColumns values, so the order must follow the enum: entry 4, the due date,
  // is eDateType.
  static constexpr WORD kKinds[eToDoFieldsPerRow] = {eIntegerType, eIntegerType, eIntegerType, eStringType,
                                                     eDateType,    eBoolType,    eIntegerType, eBoolType,
                                                     eIntegerType, eStringType};
  SetColumnKinds(kKinds, eToDoFieldsPerRow);
  SetBookkeepingColumns(eToDoRecordIdPos, eToDoStatusPos, eToDoCategoryIdPos, eToDoPlacementPos);
  return 0;
}

CToDoTable::CToDoTable() : CBaseTable(kToDoTableSignature) {
  m_pSchema = std::make_unique<CToDoSchema>(kToDoSchemaCode);
  m_pSchema->DiscoverSchema();
}

CToDoTable::~CToDoTable() = default;

long CToDoTable::AppendBlankRecord(CBaseRecord& rec) {
  const long result = CBaseTable::AppendBlankRecord(rec);
  if (result != 0) return result;
  rec.SetPlacementPos(static_cast<int>(GetRecordCount()));
  return result;
}

long CToDoTable::AppendDuplicateRecord(CBaseRecord& src, CBaseRecord& dest, int copyIdentity) {
  // The source is checked before anything is appended, so a detached one adds no row.
  CToDoRecord from(src);
  if (!from.m_Attached) return eTableFailed;
  if (CBaseTable::AppendBlankRecord(dest) != 0) return eTableFailed;

  // A nonzero result here makes CopyFieldsTo copy nothing.
  const long result = copyIdentity ? CopyIdentity(src, dest) : eTableFailed;
  // The values go through dest's setters, so its track mode applies.
  CToDoRecord to(dest);
  return from.CopyFieldsTo(to, result);
}

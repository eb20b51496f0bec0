/*
 * Defines the layout of a date book row and the two ways to add an appointment, blank or as a copy
 * of another. The table's constructor creates its schema and fills it at once, so column kinds and
 * bookkeeping positions are known before a row can be appended. Both append methods get the row
 * from the base class first and then fill it, mostly through the setters of the record attached to
 * it.
 */
#include "tables/datebook_table.h"

#include "core/table_status.h"
#include "dates/repeat_field.h"
#include "tables/datebook_record.h"

IMPLEMENT_SERIAL(CDateBkSchema, CBaseSchema, 1)
IMPLEMENT_SERIAL(CDateBkTable, CBaseTable, 1)

CDateBkSchema::CDateBkSchema() = default;

CDateBkSchema::CDateBkSchema(long code) : CBaseSchema(code) {}

CDateBkSchema::~CDateBkSchema() = default;

long CDateBkSchema::DiscoverSchema() {
  // The index in this array is the column number, so the order must follow eDateBkColumns: entry
  // 3, the start, is a date, while entry 4, the end, is an integer.
  static constexpr WORD kKinds[eDateBkFieldsPerRow] = {
      eIntegerType, eIntegerType, eIntegerType, eDateType, eIntegerType, eStringType, eIntegerType, eStringType,
      eBoolType,    eBoolType,    eIntegerType, eBoolType, eIntegerType, eIntegerType, eRepeatType};
  SetColumnKinds(kKinds, eDateBkFieldsPerRow);
  // The arguments go by role, not by position: record id, status, category, placement, here
  // columns 0, 1, 10 and 2.
  SetBookkeepingColumns(eDateBkRecordIdPos, eDateBkStatusPos, eDateBkCategoryIdPos, eDateBkPlacementPos);
  return 0;
}

int CDateBkSchema::GetRepEvtFieldPos() const { return eDateBkRepeatPos; }

CDateBkTable::CDateBkTable() : CBaseTable(kDateBookTableSignature) {
  m_pSchema = std::make_unique<CDateBkSchema>(kDateBkSchemaCode);
  m_pSchema->DiscoverSchema();
}

CDateBkTable::~CDateBkTable() = default;

long CDateBkTable::ConstructProperField(eFieldTypes kind, CBaseField** out) {
  if (kind != eRepeatType) return CBaseTable::ConstructProperField(kind, out);
  *out = new CRepeateEvtField;
  return 0;
}

long CDateBkTable::AppendBlankRecord(CDateBkRecord& rec) {
  const long appended = CBaseTable::AppendBlankRecord(rec);
  if (appended != 0) return appended;
  rec.SetAlarmFlag(0);
  rec.SetAlarmAdvTime(-1);
  rec.SetAlarmAdvUnit(eAlarmMinutes);
  rec.SetUnTimedFlag(0);
  return 0;
}

long CDateBkTable::AppendDuplicateRecord(CBaseRecord& src, CBaseRecord& dest, int copyIdentity) {
  const CDateBkRecord from(src);
  // Tested before the append, so a detached source adds no row to the table.
  if (!from.m_Attached) return eTableFailed;
  if (CBaseTable::AppendBlankRecord(dest) != 0) return eTableFailed;

  // Without identity, result starts as eTableFailed, which closes the guards from the description
  // to the alarm advance.
  long result = copyIdentity ? CopyIdentity(src, dest) : eTableFailed;
  // The values go through dest's setters, so its track mode applies. A value
  // that cannot be read is skipped; a refused store stops the copying.
  CDateBkRecord to(dest);
  CString text;
  long time;
  eAlarmUnit unit;
  if (result == 0 && from.GetDescription(text) == 0) result = to.SetDescription(text);
  if (result == 0) result = to.SetPrivate(from.IsPrivate());
  if (result == 0 && from.GetStartTime(time) == 0) result = to.SetStartTime(time);
  if (result == 0 && from.GetEndTime(time) == 0) result = to.SetEndTime(time);
  if (result == 0) result = to.SetAlarmFlag(from.IsAlarmSet());
  if (result == 0 && from.GetAlarmAdvUnit(unit) == 0) result = to.SetAlarmAdvUnit(unit);
  if (result == 0 && from.GetAlarmAdvTime(time) == 0) result = to.SetAlarmAdvTime(time);
  result = to.SetUnTimedFlag(from.IsUnTimed());
  CRepeateEvtField* repeatTo = to.RepeatField();
  const CRepeateEvtField* repeatFrom = from.RepeatField();
  // The rule and its exceptions go over as one field, directly rather than through a setter of the
  // record.
  if (repeatTo && repeatFrom) repeatTo->Assign(*repeatFrom);
  if (result == 0 && from.GetNote(text) == 0 && !text.IsEmpty()) result = to.SetNote(text);
  return result;
}

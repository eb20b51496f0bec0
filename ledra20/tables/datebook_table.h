// The date book: one row per appointment with its start, end, texts, flags,
// alarm and repeat rule. CDateBkTable keeps the rows and their file,
// CDateBkSchema describes a row; records and iterators for it are in
// datebook_record.h and datebook_iterator.h.
#pragma once
#include "core/table.h"

class CDateBkRecord;

// Columns of a date book row.
enum eDateBkColumns : int {
  eDateBkRecordIdPos = 0,
  eDateBkStatusPos = 1,
  eDateBkPlacementPos = 2,
  eDateBkStartPos = 3,        // date and time of day of the (first) occurrence
  eDateBkEndPos = 4,          // a time value
  eDateBkDescriptionPos = 5,
  eDateBkReservedPos = 6,     // an integer every row and file carries; nothing reads it
  eDateBkNotePos = 7,
  eDateBkUnTimedPos = 8,
  eDateBkPrivatePos = 9,
  eDateBkCategoryIdPos = 10,
  eDateBkAlarmPos = 11,
  eDateBkAlarmAdvTimePos = 12,  // a count of units; negative for none
  eDateBkAlarmAdvUnitPos = 13,
  eDateBkRepeatPos = 14,
  eDateBkFieldsPerRow = 15,
};

// The unit of an alarm's advance.
enum eAlarmUnit : int {
  eAlarmMinutes = 0,
  eAlarmHours = 1,
  eAlarmDays = 2,
};

constexpr long kDateBkSchemaCode = 0x36;

class LEDRA_API CDateBkSchema : public CBaseSchema {
  DECLARE_SERIAL(CDateBkSchema)

 public:
  CDateBkSchema();
  explicit CDateBkSchema(long code);
  ~CDateBkSchema() override;
  long DiscoverSchema() override;

  int GetRepEvtFieldPos() const;
};

class LEDRA_API CDateBkTable : public CBaseTable {
  DECLARE_SERIAL(CDateBkTable)

 public:
  CDateBkTable();
  ~CDateBkTable() override;

 protected:
  // The repeat column gets a repeat field; every other kind as the base.
  long ConstructProperField(eFieldTypes kind, CBaseField** out) override;

 public:
  // Appends a copy of the appointment src views and attaches dest to it.
  // With copyIdentity, record id, state and archive bit come first, then the
  // texts, times, flags and alarm; the untimed flag and the repeat rule with
  // its exceptions are copied in any case, the note while all went well.
  long AppendDuplicateRecord(CBaseRecord& src, CBaseRecord& dest, int copyIdentity) override;

  using CBaseTable::AppendBlankRecord;
  // A blank appointment: no alarm (advance -1 in minutes), timed, no rule.
  virtual long AppendBlankRecord(CDateBkRecord& rec);
};

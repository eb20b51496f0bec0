// The to-do list: one row per item with a description, a due date, a
// completed flag, a priority, a private flag, a category and a note.
// CToDoTable keeps the rows and their file and places new items at the end
// of the list; CToDoSchema describes a row. Records and iterators for it
// are in todo_record.h and todo_iterator.h.
#pragma once
#include "core/table.h"

// Columns of a to-do row.
enum eToDoColumns : int {
  eToDoRecordIdPos = 0,
  eToDoStatusPos = 1,
  eToDoPlacementPos = 2,
  eToDoDescriptionPos = 3,
  eToDoDueDatePos = 4,
  eToDoCompletedPos = 5,
  eToDoPriorityPos = 6,
  eToDoPrivatePos = 7,
  eToDoCategoryIdPos = 8,
  eToDoNotePos = 9,
  eToDoFieldsPerRow = 10,
};

constexpr long kToDoSchemaCode = 0x2C;

class LEDRA_API CToDoSchema : public CBaseSchema {
  DECLARE_SERIAL(CToDoSchema)

 public:
  CToDoSchema();
  explicit CToDoSchema(long code);
  ~CToDoSchema() override;
  long DiscoverSchema() override;
};

class LEDRA_API CToDoTable : public CBaseTable {
  DECLARE_SERIAL(CToDoTable)

 public:
  CToDoTable();
  ~CToDoTable() override;

  // As the base, then places the new item last: its placement is the
  // record count after the append (1 for the first row).
  long AppendBlankRecord(CBaseRecord& rec) override;
  // Appends a copy of the item src views and attaches dest to it. With
  // copyIdentity 0 only a blank row is appended and the result is -1;
  // otherwise record id, state and archive bit come along, then the item's
  // columns through dest's setters until one fails. The copy keeps the
  // base's placement, not a place at the end.
  long AppendDuplicateRecord(CBaseRecord& src, CBaseRecord& dest, int copyIdentity) override;
};

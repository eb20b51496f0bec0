// The memo pad: one row per memo with its text, a private flag and a
// category. CMemoTable keeps the rows and their file, CMemoSchema describes
// a row; records and iterators for it are in memo_record.h and
// memo_iterator.h.
#pragma once
#include "core/table.h"

// Columns of a memo row.
enum eMemoColumns : int {
  eMemoRecordIdPos = 0,
  eMemoStatusPos = 1,
  eMemoPlacementPos = 2,
  eMemoTextPos = 3,
  eMemoPrivatePos = 4,
  eMemoCategoryIdPos = 5,
  eMemoFieldsPerRow = 6,
};

constexpr long kMemoSchemaCode = 64;

class LEDRA_API CMemoSchema : public CBaseSchema {
  DECLARE_SERIAL(CMemoSchema)

 public:
  CMemoSchema();
  explicit CMemoSchema(long code);
  ~CMemoSchema() override;
  long DiscoverSchema() override;
};

class LEDRA_API CMemoTable : public CBaseTable {
  DECLARE_SERIAL(CMemoTable)

 public:
  CMemoTable();
  ~CMemoTable() override;

  // Appends a copy of the memo src views and attaches dest to it. With
  // copyIdentity 0 only a blank row is appended and the result is -1;
  // otherwise record id, state and archive bit come along, then text,
  // private flag and category through dest's setters.
  long AppendDuplicateRecord(CBaseRecord& src, CBaseRecord& dest, int copyIdentity) override;
};

// The map table: links handheld records to the records of another desktop
// application (the vendor). Each row holds a handheld record's bookkeeping
// values with the vendor's identifier for the matching record, as text and
// as a number, and the vendor's category name for it. Records and iterators
// for it are in map_record.h and map_iterator.h.
#pragma once
#include "core/table.h"

// Columns of a map row.
enum eMapColumns : int {
  eMapRecordIdPos = 0,
  eMapStatusPos = 1,
  eMapCategoryIdPos = 2,
  eMapVendorIdTextPos = 3,
  eMapVendorCategoryPos = 4,
  eMapPlacementPos = 5,
  eMapVendorIdNumberPos = 6,
  eMapFieldsPerRow = 7,
};

constexpr long kMapSchemaCode = 84;

class LEDRA_API CMapSchema : public CBaseSchema {
  DECLARE_SERIAL(CMapSchema)

 public:
  CMapSchema();
  explicit CMapSchema(long code);
  ~CMapSchema() override;
  long DiscoverSchema() override;
};

// Keeps every operation of the base table; in particular it has no
// duplicate of a row (AppendDuplicateRecord is -1).
class LEDRA_API CMapTable : public CBaseTable {
  DECLARE_SERIAL(CMapTable)

 public:
  CMapTable();
  ~CMapTable() override;
};

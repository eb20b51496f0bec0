/*
 * Describes a map row and sets up a table that holds such rows. The table's constructor fills the
 * schema as soon as it exists.
 */
#include "tables/map_table.h"

IMPLEMENT_SERIAL(CMapSchema, CBaseSchema, 1)
IMPLEMENT_SERIAL(CMapTable, CBaseTable, 1)

CMapSchema::CMapSchema() = default;

CMapSchema::CMapSchema(long code) : CBaseSchema(code) {}

CMapSchema::~CMapSchema() = default;

long CMapSchema::DiscoverSchema() {
  // Entries stand in eMapColumns order: 3 and 4 are the texts, 6 the vendor's number.
  static constexpr WORD kKinds[eMapFieldsPerRow] = {eIntegerType, eIntegerType, eIntegerType, eStringType,
                                                    eStringType,  eIntegerType, eIntegerType};
  SetColumnKinds(kKinds, eMapFieldsPerRow);
  SetBookkeepingColumns(eMapRecordIdPos, eMapStatusPos, eMapCategoryIdPos, eMapPlacementPos);
  return 0;
}

CMapTable::CMapTable() : CBaseTable(kMapTableSignature) {
  m_pSchema = std::make_unique<CMapSchema>(kMapSchemaCode);
  m_pSchema->DiscoverSchema();
}

CMapTable::~CMapTable() = default;

// CBaseSchema: the shape of a row. How many fields it has, the kind of each
// column, and the columns of the four bookkeeping values every table keeps
// (record id, record status, category id, placement). Each table's schema
// subclass fills it in DiscoverSchema.
#pragma once
#include "classlib/collections.h"
#include "core/field.h"

class LEDRA_API CBaseSchema : public CObject {
  DECLARE_SERIAL(CBaseSchema)

 public:
  CBaseSchema();
  explicit CBaseSchema(long code);
  ~CBaseSchema() override;
  void Serialize(CArchive& ar) override;

  // Sets the columns and positions; the base has none and returns 0.
  virtual long DiscoverSchema();

  long GetFieldsPerRow() const;
  long GetFieldTypes(const CWordArray*& out) const;
  int GetRecordIdPos() const;
  int GetRecordStatusPos() const;
  int GetCategoryIdPos() const;
  int GetPlacementPos() const;

  // Forgets the columns (the category id position stays); returns how many
  // column kinds there were.
  int Empty();

 protected:
  // For DiscoverSchema: the kind of each column, and the columns of the
  // bookkeeping values.
  void SetColumnKinds(const WORD* kinds, int count);
  void SetBookkeepingColumns(int recordIdPos, int statusPos, int categoryIdPos, int placementPos);

  std::int32_t m_SchemaCode;
  std::int32_t m_FieldsPerRow;
  CWordArray m_FieldTypes;
  std::int32_t m_RecordIdPos;
  std::int32_t m_RecordStatusPos;
  std::int32_t m_CategoryIdPos;
  std::int32_t m_PlacementPos;
};

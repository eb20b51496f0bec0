/*
 * Holds a row's column kinds and bookkeeping positions, which a subclass supplies through the two
 * setters. m_FieldsPerRow and the size of m_FieldTypes must agree: SetColumnKinds sets them
 * together, and Serialize checks them on loading. A position of -1 means that the row has no such
 * column.
 */
#include "core/schema.h"

IMPLEMENT_SERIAL(CBaseSchema, CObject, 1)

CBaseSchema::CBaseSchema() : CBaseSchema(0) {}

CBaseSchema::CBaseSchema(long code)
    : m_SchemaCode(static_cast<std::int32_t>(code)),
      m_FieldsPerRow(0),
      m_RecordIdPos(-1),
      m_RecordStatusPos(-1),
      m_CategoryIdPos(-1),
      m_PlacementPos(-1) {}

CBaseSchema::~CBaseSchema() = default;

long CBaseSchema::DiscoverSchema() { return 0; }

// kinds must hold at least count entries; they are copied, so the caller's array may be temporary.
void CBaseSchema::SetColumnKinds(const WORD* kinds, int count) {
  m_FieldsPerRow = count;
  m_FieldTypes.SetSize(count);
  for (int c = 0; c < count; ++c) m_FieldTypes[c] = kinds[c];
}

void CBaseSchema::SetBookkeepingColumns(int recordIdPos, int statusPos, int categoryIdPos, int placementPos) {
  m_RecordIdPos = recordIdPos;
  m_RecordStatusPos = statusPos;
  m_CategoryIdPos = categoryIdPos;
  m_PlacementPos = placementPos;
}

long CBaseSchema::GetFieldsPerRow() const { return m_FieldsPerRow; }

long CBaseSchema::GetFieldTypes(const CWordArray*& out) const {
  // Hands out the member itself, so the pointer lasts only as long as the schema and shows later
  // changes.
  out = &m_FieldTypes;
  return 0;
}

int CBaseSchema::GetRecordIdPos() const { return m_RecordIdPos; }
int CBaseSchema::GetRecordStatusPos() const { return m_RecordStatusPos; }
int CBaseSchema::GetCategoryIdPos() const { return m_CategoryIdPos; }
int CBaseSchema::GetPlacementPos() const { return m_PlacementPos; }

int CBaseSchema::Empty() {
  // Counted before RemoveAll, which would leave 0 to return.
  const int kinds = m_FieldTypes.GetSize();
  m_SchemaCode = 0;
  m_FieldsPerRow = 0;
  m_RecordIdPos = -1;
  m_RecordStatusPos = -1;
  m_PlacementPos = -1;
  m_FieldTypes.RemoveAll();
  return kinds;
}

// The category id position is not stored: a reader keeps its own.
void CBaseSchema::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // This order is the archive format, and the loading half must read it the same way, with the
    // kinds last.
    ar << static_cast<LONG>(m_SchemaCode) << static_cast<LONG>(m_FieldsPerRow) << static_cast<LONG>(m_RecordIdPos)
       << static_cast<LONG>(m_RecordStatusPos) << static_cast<LONG>(m_PlacementPos);
    m_FieldTypes.Serialize(ar);
    return;
  }
  LONG code, fieldsPerRow, recordIdPos, statusPos, placementPos;
  ar >> code >> fieldsPerRow >> recordIdPos >> statusPos >> placementPos;
  // Everything is read into locals first, so a refused archive, say 6 fields with 5 kinds, leaves
  // the schema as it was.
  CWordArray kinds;
  kinds.Serialize(ar);
  // One kind per column, or the rows of the file cannot be laid out.
  if (fieldsPerRow != kinds.GetSize())
    throw CArchiveException(CArchiveException::badSchema, ar.GetFile()->GetFilePath());
  m_SchemaCode = code;
  m_FieldsPerRow = fieldsPerRow;
  m_RecordIdPos = recordIdPos;
  m_RecordStatusPos = statusPos;
  m_PlacementPos = placementPos;
  m_FieldTypes = kinds;
}

// CBaseRecord: a light view of one row of a table. It points at the row's
// fields (never owning them) and reads and writes the bookkeeping values:
// record id, status, category id and placement. Table record classes add
// typed accessors for their own columns through the protected helpers.
#pragma once
#include "classlib/collections.h"
#include "core/ledra_api.h"
#include "core/number_fields.h"

class CBaseTable;
class CBaseIterator;
class CBaseSchema;

// Record status, held in the row's status column.
enum eRecordStatus : int {
  eStatusNone = 0,
  eStatusAdded = 1,
  eStatusModified = 2,
  eStatusDeleted = 4,
  eStatusPending = 8,
  eStatusStateMask = 0x0F,
  eStatusArchivedMask = 0xF0,
  eStatusArchiveBit = 0x80,
};

class LEDRA_API CBaseRecord {
 public:
  CBaseRecord(CBaseTable& table, unsigned short trackMode);

  // Never equal in the base; table record classes compare their columns.
  virtual int operator==(const CBaseRecord& other) const;
  // -1 in the base; table record classes copy their columns.
  virtual long Assign(const CBaseRecord& other);
  // Bytes of the row's values; -1 when detached or a column cannot be sized.
  virtual long GetRawDataSize();

  long GetRecordId(int& out);
  long SetRecordId(int id);
  long GetStatus(int& out);
  // Replaces the state (low four bits); archive and higher bits stay.
  long SetStatus(int state);
  long SetArchiveBit(int on);
  long GetCategoryId(int& out);
  long SetCategoryId(int id);
  long GetPlacementPos(int& out);
  long SetPlacementPos(int value);

  int IsNone();
  int IsAdded();
  int IsModified();
  int IsDeleted();
  int IsPending();
  int IsArchived();

  // Row number of the row viewed, or -1.
  long GetOffset();

 protected:
  friend class CBaseTable;
  friend class CBaseIterator;

  int ConstructFldsArray();

  // The column the schema names through position; -1 without a schema.
  int Column(int (CBaseSchema::*position)() const) const;
  // The field in column, or null when the record is detached, the table has
  // no schema, or the column is not part of the row.
  CBaseField* FieldAt(int column) const;
  // The field in column when it is of class T with T's kind.
  template <class T>
  T* TypedFieldAt(int column, eFieldTypes kind) const {
    return FieldOfKind<T>(FieldAt(column), kind);
  }
  long GetIntegerAt(int column, int& out) const;
  long SetIntegerAt(int column, int value);
  // The setter protocol: stores value into the field of column (same kind
  // required) and, with track mode 1 on a record not exactly added, marks
  // the record modified when the stored value compared different.
  long SetTracked(int column, const CBaseField& value);
  // The state test: 1 when the status can be read and test accepts it.
  int StatusIs(bool (*test)(int status));

  CBaseTable* m_pTable;
  CPtrArray m_FieldPtrs;
  std::int32_t m_Attached;
  unsigned short m_TrackMode;
};

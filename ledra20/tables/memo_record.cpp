/*
 * Compares, copies and edits memo rows. Comparison and assignment first make a memo view of the
 * other record's row and then work field by field, while the setters go through SetTracked.
 */
#include "tables/memo_record.h"

#include "core/string_field.h"
#include "core/table_status.h"
#include "tables/memo_table.h"

CMemoRecord::CMemoRecord(CMemoTable& table, unsigned short trackMode) : CBaseRecord(table, trackMode) {}

CMemoRecord::CMemoRecord(CBaseTable& table, unsigned short trackMode) : CBaseRecord(table, trackMode) {}

CMemoRecord::CMemoRecord(const CBaseRecord& view) : CBaseRecord(view) {}

int CMemoRecord::operator==(const CBaseRecord& other) const {
  const CMemoRecord that(other);
  for (int column : {eMemoTextPos, eMemoPrivatePos, eMemoCategoryIdPos}) {
    CBaseField* mine = FieldAt(column);
    CBaseField* theirs = that.FieldAt(column);
    // A column missing on either side makes the memos unequal.
    if (!mine || !theirs || mine->Compare(theirs) != 0) return 0;
  }
  return 1;
}

int CMemoRecord::operator==(const CMemoRecord& other) const {
  // The cast selects the overload for the base type; without it this operator would call itself
  // without end.
  return operator==(static_cast<const CBaseRecord&>(other));
}

long CMemoRecord::Assign(const CBaseRecord& other) {
  if (!m_Attached) return eTableFailed;
  const CMemoRecord that(other);
  for (int column = 0; column < eMemoFieldsPerRow; ++column) {
    CBaseField* mine = FieldAt(column);
    const CBaseField* theirs = that.FieldAt(column);
    // Writes straight to the field, bypassing SetTracked; a column missing on either side is
    // skipped and the result stays 0.
    if (mine && theirs) mine->Assign(*theirs);
  }
  return 0;
}

long CMemoRecord::GetMemo(CString& out) const {
  const auto* field = TypedFieldAt<CStringField>(eMemoTextPos, eStringType);
  if (!field || field->GetValue(out) != 0) return eFieldAccessFailed;
  return 0;
}

long CMemoRecord::SetMemo(const CString& text) { return SetTracked(eMemoTextPos, CStringField(text, 1)); }

int CMemoRecord::IsPrivate() const {
  const auto* field = TypedFieldAt<CBoolField>(eMemoPrivatePos, eBoolType);
  return field ? field->IsTrue() : 0;
}

long CMemoRecord::SetPrivate(int flag) { return SetTracked(eMemoPrivatePos, CBoolField(flag)); }

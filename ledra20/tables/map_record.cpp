/*
 * Reads and writes the vendor columns of a map row. Getters fetch the field by column and type,
 * and setters wrap the value in a temporary field of the column's kind and pass it to SetTracked.
 */
#include "tables/map_record.h"

#include "core/string_field.h"
#include "tables/map_table.h"

CMapRecord::CMapRecord(CMapTable& table, unsigned short trackMode) : CBaseRecord(table, trackMode) {}

CMapRecord::CMapRecord(CBaseTable& table, unsigned short trackMode) : CBaseRecord(table, trackMode) {}

// A column without a string field and a failed read both come back as eFieldAccessFailed.
long CMapRecord::GetTextAt(int column, CString& out) const {
  const auto* field = TypedFieldAt<CStringField>(column, eStringType);
  if (!field || field->GetValue(out) != 0) return eFieldAccessFailed;
  return 0;
}

long CMapRecord::GetVendorIDstr(CString& out) const { return GetTextAt(eMapVendorIdTextPos, out); }

long CMapRecord::SetVendorIDstr(const CString& id) { return SetTracked(eMapVendorIdTextPos, CStringField(id, 1)); }

long CMapRecord::GetVendorIDint(int& out) const { return GetIntegerAt(eMapVendorIdNumberPos, out); }

long CMapRecord::SetVendorIDint(int id) { return SetTracked(eMapVendorIdNumberPos, CIntegerField(id)); }

long CMapRecord::GetVendorCategory(CString& out) const { return GetTextAt(eMapVendorCategoryPos, out); }

long CMapRecord::SetVendorCategory(const CString& name) {
  return SetTracked(eMapVendorCategoryPos, CStringField(name, 1));
}

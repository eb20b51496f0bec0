/*
 * Sorts and searches a map table by the vendor's identifier, as text or as a number. Each sort
 * builds keys from one column, and the matching find names the same column, so that sort has to
 * come first.
 */
#include "tables/map_iterator.h"

CMapIterator::CMapIterator(CMapTable& table) : CBaseIterator(table) {}

long CMapIterator::ConstructVendorIDFieldsStr() { return ConstructOneKeyFields(eMapVendorIdTextPos); }

long CMapIterator::ConstructVendorIDFieldsInt() { return ConstructOneKeyFields(eMapVendorIdNumberPos); }

long CMapIterator::SortByVendorIDstr() { return SortKeepingEqualKeys(ConstructVendorIDFieldsStr()); }

long CMapIterator::SortByVendorIDint() { return SortKeepingEqualKeys(ConstructVendorIDFieldsInt()); }

// Receives the outcome of the key building, so ReSort runs only on keys that were built.
long CMapIterator::SortKeepingEqualKeys(long built) { return built != 0 ? -1 : m_pSortKeys->ReSort(); }

long CMapIterator::FindByVendorIDstr(CString id, CMapRecord& rec, int) {
  return FindByKey(eMapVendorIdTextPos, id, true, rec);
}

long CMapIterator::FindByVendorIDint(int id, CMapRecord& rec, int) {
  return FindByKey(eMapVendorIdNumberPos, id, true, rec);
}

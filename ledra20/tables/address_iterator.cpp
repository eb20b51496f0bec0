#include "tables/address_iterator.h"

#include <new>

CAddressIterator::CAddressIterator(CAddressTable& table) : CBaseIterator(table) {}

long CAddressIterator::SortByCompany() { return SortUnlessAllEqual(ConstructCompanyFields()); }

long CAddressIterator::SubSortByLastName() { return SortThreeKeys(ConstructLastNameSubsortFields()); }

long CAddressIterator::SubSortByCompanyLastName() { return SortThreeKeys(ConstructCompLastNameSubsortFields()); }

long CAddressIterator::ConstructCompanyFields() { return ConstructOneKeyFields(eAddrCompanyPos); }

long CAddressIterator::ConstructLastNameSubsortFields() {
  return ConstructThreeKeyFields(eAddrNamePos, eAddrFirstPos, eAddrCompanyPos);
}

long CAddressIterator::ConstructCompLastNameSubsortFields() {
  return ConstructThreeKeyFields(eAddrCompanyPos, eAddrNamePos, eAddrFirstPos);
}

long CAddressIterator::ConstructThreeKeyFields(int column, int subColumn, int subColumn2) {
  const long rows = m_pTable->GetRecordCount();
  if (rows <= 0 || rows > INT32_MAX) {
    UnSort();
    return -1;
  }
  m_pSortKeys.reset(new (std::nothrow) CSubSorted3TDFields(static_cast<int>(rows), column, subColumn, subColumn2));
  if (!m_pSortKeys || LoopAndAssign3FieldPtrs(column, subColumn, subColumn2) != 0) {
    UnSort();
    return -1;
  }
  return 0;
}

long CAddressIterator::SortThreeKeys(long built) {
  if (built != 0 || !m_pSortKeys) return -1;
  return m_pSortKeys->ReSort();
}

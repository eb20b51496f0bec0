/*
 * Chooses the columns for each sort key, has the base class build the keys, and passes the status
 * of that step to the base class's sort, which differs between one key and three.
 */
#include "tables/address_iterator.h"

#include <new>

CAddressIterator::CAddressIterator(CAddressTable& table) : CBaseIterator(table) {}

long CAddressIterator::SortByCompany() { return SortUnlessAllEqual(ConstructCompanyFields()); }

long CAddressIterator::SubSortByLastName() { return SortThreeKeys(ConstructLastNameSubsortFields()); }

long CAddressIterator::SubSortByCompanyLastName() { return SortThreeKeys(ConstructCompLastNameSubsortFields()); }

long CAddressIterator::ConstructCompanyFields() { return ConstructOneKeyFields(eAddrCompanyPos); }

long CAddressIterator::ConstructLastNameSubsortFields() {
  // The argument order is the order of precedence in the sort.
  return ConstructThreeKeyFields(eAddrNamePos, eAddrFirstPos, eAddrCompanyPos);
}

long CAddressIterator::ConstructCompLastNameSubsortFields() {
  return ConstructThreeKeyFields(eAddrCompanyPos, eAddrNamePos, eAddrFirstPos);
}


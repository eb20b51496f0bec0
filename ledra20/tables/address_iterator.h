// CAddressIterator: walks an address book, sorted by company or by names
// besides the bookkeeping orders every iterator has.
#pragma once
#include "core/iterator.h"
#include "tables/address_table.h"

class LEDRA_API CAddressIterator : public CBaseIterator {
 public:
  explicit CAddressIterator(CAddressTable& table);

  // By company; eKeysAllEqual (and table order) when two or more contacts
  // all name the same company.
  long SortByCompany();
  // By last name, first name, company; an empty key gives way to the next,
  // so a contact without a last name sorts by its first name.
  long SubSortByLastName();
  // By company, last name, first name, empty keys giving way likewise.
  long SubSortByCompanyLastName();

 protected:
  long ConstructCompanyFields();
  long ConstructLastNameSubsortFields();
  long ConstructCompLastNameSubsortFields();
};

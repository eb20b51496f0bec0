// CMapRecord: a view of one map row with typed access to the vendor's
// identifier (text and number) and category name. It keeps the base
// record's equality (never equal) and assignment (-1).
#pragma once
#include "classlib/cstring.h"
#include "core/record.h"

class CMapTable;

class LEDRA_API CMapRecord : public CBaseRecord {
 public:
  CMapRecord(CMapTable& table, unsigned short trackMode);
  CMapRecord(CBaseTable& table, unsigned short trackMode);

  long GetVendorIDstr(CString& out) const;
  long SetVendorIDstr(const CString& id);
  long GetVendorIDint(int& out) const;
  long SetVendorIDint(int id);
  long GetVendorCategory(CString& out) const;
  long SetVendorCategory(const CString& name);

 private:
  long GetTextAt(int column, CString& out) const;
};

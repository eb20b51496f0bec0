// CMemoRecord: a view of one memo row with typed access to its text and
// private flag. Two memos are equal when text, flag and category compare
// equal; record id, status and placement do not count.
#pragma once
#include "classlib/cstring.h"
#include "core/record.h"

class CMemoTable;

class LEDRA_API CMemoRecord : public CBaseRecord {
 public:
  CMemoRecord(CMemoTable& table, unsigned short trackMode);
  CMemoRecord(CBaseTable& table, unsigned short trackMode);

  int operator==(const CBaseRecord& other) const override;
  // The same for two memo records: without it, a == b between them would be
  // ambiguous against the reversed form that C++20 also considers.
  int operator==(const CMemoRecord& other) const;
  // Copies every column both rows have, identity included, without marking
  // the record modified; -1 when this record is detached.
  long Assign(const CBaseRecord& other) override;

  long GetMemo(CString& out) const;
  long SetMemo(const CString& text);
  // The stored flag, not reduced to 1; 0 when it cannot be read.
  int IsPrivate() const;
  long SetPrivate(int flag);

 private:
  friend class CMemoTable;

  // A memo view of the row that another record views.
  explicit CMemoRecord(const CBaseRecord& view);
};

// CToDoRecord: a view of one to-do row with one accessor per column.
// Accessors answer 0 or eFieldAccessFailed. Two items are equal when every
// column after the bookkeeping ones compares equal; record id, status and
// placement do not count.
#pragma once
#include "classlib/cstring.h"
#include "core/record.h"

class CToDoTable;

class LEDRA_API CToDoRecord : public CBaseRecord {
 public:
  CToDoRecord(CToDoTable& table, unsigned short trackMode);
  CToDoRecord(CBaseTable& table, unsigned short trackMode);

  int operator==(const CBaseRecord& other) const override;
  // The same for two to-do records: without it, a == b between them would
  // be ambiguous against the reversed form C++20 also considers.
  int operator==(const CToDoRecord& other) const;
  // Copies every column both rows have, identity included, without marking
  // the record modified; -1 when this record is detached.
  long Assign(const CBaseRecord& other) override;

  long GetDescription(CString& out) const;
  long SetDescription(const CString& text);
  long GetNote(CString& out) const;
  long SetNote(const CString& text);
  // A time value (seconds since 1970 UTC).
  long GetDueDate(long& out) const;
  long SetDueDate(long when);
  // Any integer is stored.
  long GetPriority(int& out) const;
  long SetPriority(int priority);

  long SetCompleted(int flag);
  // As SetCompleted(flag); when both flag and dueToday are set the item is
  // also due today at 00:00 local time. The result is the flag's store.
  long SetCompleted(int flag, int dueToday);
  long SetPrivate(int flag);

  // The stored flags; 0 when they cannot be read.
  int IsCompleted() const;
  int IsPrivate() const;
  // 1 when the note holds any text.
  int IsNote() const;

 private:
  friend class CToDoTable;

  // A to-do view of the row that another record views.
  explicit CToDoRecord(const CBaseRecord& view);

  long GetText(int column, CString& out) const;
  int IsSet(int column) const;
  // Copies the item's columns into to, in the order a duplicate copies
  // them, while result is 0; the first failing setter's status ends it.
  long CopyFieldsTo(CToDoRecord& to, long result);
};

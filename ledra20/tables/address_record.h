// CAddressRecord: a view of one contact row with one accessor per column.
// Accessors answer 0 or eFieldAccessFailed; numbers of phones (1-5), phone
// labels (0-7) and custom fields (1-4) outside their range fail before any
// field is touched. Two contacts are equal when every column after the
// bookkeeping ones compares equal; record id, status and placement do not
// count.
#pragma once
#include "classlib/cstring.h"
#include "core/record.h"

class CAddressTable;

class LEDRA_API CAddressRecord : public CBaseRecord {
 public:
  CAddressRecord(CAddressTable& table, unsigned short trackMode);
  CAddressRecord(CBaseTable& table, unsigned short trackMode);

  int operator==(const CBaseRecord& other) const override;
  // The same for two address records: without it, a == b between them
  // would be ambiguous against the reversed form C++20 also considers.
  int operator==(const CAddressRecord& other) const;
  // Copies every column both rows have, identity included, without marking
  // the record modified; -1 when this record is detached.
  long Assign(const CBaseRecord& other) override;

  long GetName(CString& out) const;
  long SetName(const CString& text);
  long GetFirst(CString& out) const;
  long SetFirst(const CString& text);
  long GetTitle(CString& out) const;
  long SetTitle(const CString& text);
  long GetCompany(CString& out) const;
  long SetCompany(const CString& text);
  long GetAddress(CString& out) const;
  long SetAddress(const CString& text);
  long GetCity(CString& out) const;
  long SetCity(const CString& text);
  long GetState(CString& out) const;
  long SetState(const CString& text);
  long GetZipCode(CString& out) const;
  long SetZipCode(const CString& text);
  long GetCountry(CString& out) const;
  long SetCountry(const CString& text);
  long GetNote(CString& out) const;
  long SetNote(const CString& text);

  long GetPhone(long phone, CString& out) const;
  long SetPhone(long phone, const CString& text);
  long GetPhoneLabelID(long phone, long& out) const;
  long SetPhoneLabelID(long phone, long label);
  long GetCustom(long field, CString& out) const;
  long SetCustom(long field, const CString& text);
  long GetDisplayPhone(long& out) const;
  long SetDisplayPhone(long phone);

  // The stored flag; 0 when it cannot be read.
  int IsPrivate() const;
  long SetPrivate(int flag);
  // 1 when the note holds any text.
  int IsNote() const;

  // When the display phone has no text, shows the lowest-numbered phone
  // that has; with every phone empty nothing changes.
  void AdjustDisplayPhone();

 private:
  friend class CAddressTable;

  // An address view of the row that another record views.
  explicit CAddressRecord(const CBaseRecord& view);

  long GetText(int column, CString& out) const;
  long SetText(int column, const CString& text);
  long GetNumber(int column, long& out) const;
  // Copies the contact's columns into to, in the order a duplicate copies
  // them, while result is 0; the first failing setter's status ends it.
  long CopyFieldsTo(CAddressRecord& to, long result);
};

// The address book: one row per contact with names, five labelled phones,
// a postal address, a note, four custom fields and the phone that lists
// show. CAddressTable keeps the rows and their file, the display names of
// the phone labels (in memory only) and eleven settings held as lines of
// the table string; CAddressSchema describes a row. Records and iterators
// for it are in address_record.h and address_iterator.h.
#pragma once
#include <vector>

#include "core/table.h"

// Columns of an address row. Phone n (1-5) has its label number in column
// 5 + 2n and its text in column 6 + 2n; custom field n (1-4) is 24 + n.
enum eAddressColumns : int {
  eAddrRecordIdPos = 0,
  eAddrStatusPos = 1,
  eAddrPlacementPos = 2,
  eAddrNamePos = 3,
  eAddrFirstPos = 4,
  eAddrTitlePos = 5,
  eAddrCompanyPos = 6,
  eAddrPhone1LabelPos = 7,
  eAddrPhone1Pos = 8,
  eAddrAddressPos = 17,
  eAddrCityPos = 18,
  eAddrStatePos = 19,
  eAddrZipCodePos = 20,
  eAddrCountryPos = 21,
  eAddrNotePos = 22,
  eAddrPrivatePos = 23,
  eAddrCategoryIdPos = 24,
  eAddrCustom1Pos = 25,
  eAddrDisplayPhonePos = 29,
  eAddrFieldsPerRow = 30,
};

constexpr int kAddressPhones = 5;        // phones per contact, numbered from 1
constexpr int kAddressCustomFields = 4;  // custom fields, numbered from 1
constexpr int kAddressPhoneLabels = 8;   // label numbers 0-7
constexpr int kAddressSettings = 11;     // items of the table string

constexpr long kAddressSchemaCode = 0x4A;

class LEDRA_API CAddressSchema : public CBaseSchema {
  DECLARE_SERIAL(CAddressSchema)

 public:
  CAddressSchema();
  explicit CAddressSchema(long code);
  ~CAddressSchema() override;
  long DiscoverSchema() override;
};

class LEDRA_API CAddressTable : public CBaseTable {
  DECLARE_SERIAL(CAddressTable)

 public:
  // The default phone labels and settings from the library's string table.
  CAddressTable();
  // The given settings and no phone labels; InitPhoneLabels adds them.
  explicit CAddressTable(CString tableString);
  ~CAddressTable() override;

  // Appends a copy of the contact src views and attaches dest to it. With
  // copyIdentity 0 only a blank row is appended and the result is -1;
  // otherwise record id, state and archive bit come along, then every
  // column through dest's setters until one fails.
  long AppendDuplicateRecord(CBaseRecord& src, CBaseRecord& dest, int copyIdentity) override;

  // Replaces the label names with the lines of labels, each with ":"
  // appended; a final line feed adds no empty label.
  void InitPhoneLabels(CString labels);
  // The name of label number, colon included; empty outside the list.
  CString GetPhoneLabel(long label);
  int GetPhoneLabelCount();

  // The settings. A custom field number outside 1-4 or a phone number
  // outside 1-5 reads as empty or 0 and writes nothing.
  CString GetCustomLabel(int field);
  void SetCustomLabel(int field, CString label);
  long GetDefaultPhoneLabelID(int phone);
  void SetDefaultPhoneLabelID(int phone, long label);
  long GetDefaultDisplayPhone();
  void SetDefaultDisplayPhone(long phone);
  // -1 when none is set.
  int GetDefaultCategory();
  void SetDefaultCategory(int id);
  void GetDefaultSelection(CString& first, CString& second);
  void SetDefaultSelection(CString first, CString second);
  int GetListBy();
  void SetListBy(int order);
  int GetCustomDirtyFlag(int field);
  void SetCustomDirtyFlag(int field, int flag);

  // Between the table string and its eleven items (missing items empty,
  // items past the eleventh dropped). Items must hold no line feed.
  void ParseTableString(CString* items);
  void BuildTableString(CString* items);

 private:
  // Items is the whole parsed table string; change edits one of them.
  template <class Change>
  void EditSetting(Change change);
  CString Setting(int item);

  std::vector<CString> m_PhoneLabels;
};

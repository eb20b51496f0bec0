/*
 * Keeps the settings of an address book as eleven lines of one text, and builds, labels and
 * duplicates its rows. The table string is where the settings live: a getter parses it afresh, and
 * a setter goes through EditSetting, which parses all items, changes its own and writes the whole
 * text back. An item is known only by its position, so the setting numbers must match the order of
 * the lines. The phone label names are kept apart in m_PhoneLabels and are not part of the string.
 */
#include "tables/address_table.h"

#include <cstdlib>

#include "core/ledra_strings.h"
#include "core/table_status.h"
#include "tables/address_record.h"

IMPLEMENT_SERIAL(CAddressSchema, CBaseSchema, 1)
IMPLEMENT_SERIAL(CAddressTable, CBaseTable, 1)

namespace {

// Items of the table string.
enum eAddressSetting : int {
  eSetCustomLabel1 = 0,
  eSetPhoneLabels = 4,
  eSetDisplayPhone = 5,
  eSetCategory = 6,
  eSetSelection1 = 7,
  eSetSelection2 = 8,
  eSetListBy = 9,
  eSetDirtyFlags = 10,
};

// Calls take(line) for each line of text from the front: the text up to a
// line feed, or the whole rest when none is left. A final line feed ends
// the last line and starts no empty one.
template <class Take>
void ForEachLine(const CString& text, Take take) {
  // Empty lines are passed on too, so positions hold: "a\n\nb" gives a, an empty text and b, while
  // "a\n" leaves start at 2, the length, and ends after a.
  int start = 0;
  while (start < text.GetLength()) {
    const int end = text.Find('\n', start);
    if (end < 0) {
      take(text.Mid(start));
      return;
    }
    take(text.Mid(start, end - start));
    start = end + 1;
  }
}

// A text of the library's string table.
CString LoadLibraryString(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// The digit at index of the item padded with fill; the digit decoded as
// character minus '0'.
long DigitAt(const CString& item, const char* fill, int index) {
  // The fill covers every index the callers use, so GetAt stays inside the text even for an empty
  // item: "12" with fill "00000" at index 3 reads "1200000" and gives 0.
  const CString padded = item + fill;
  return padded.GetAt(index) - '0';
}

bool InRange(long value, long low, long high) { return value >= low && value <= high; }

}  // namespace

CAddressSchema::CAddressSchema() = default;

CAddressSchema::CAddressSchema(long code) : CBaseSchema(code) {}

CAddressSchema::~CAddressSchema() = default;

long CAddressSchema::DiscoverSchema() {
  WORD kinds[eAddrFieldsPerRow];
  for (WORD& kind : kinds) kind = eStringType;
  for (int c : {eAddrRecordIdPos, eAddrStatusPos, eAddrPlacementPos, eAddrCategoryIdPos, eAddrDisplayPhonePos})
    kinds[c] = eIntegerType;
  // Label columns are the odd ones from 7 to 15; the phone texts between them keep the string kind
  // given to the whole row above.
  for (int phone = 1; phone <= kAddressPhones; ++phone) kinds[5 + 2 * phone] = eIntegerType;
  kinds[eAddrPrivatePos] = eBoolType;
  SetColumnKinds(kinds, eAddrFieldsPerRow);
  SetBookkeepingColumns(eAddrRecordIdPos, eAddrStatusPos, eAddrCategoryIdPos, eAddrPlacementPos);
  return 0;
}

CAddressTable::CAddressTable() : CBaseTable(kAddressTableSignature) {
  m_pSchema = std::make_unique<CAddressSchema>(kAddressSchemaCode);
  m_pSchema->DiscoverSchema();
  const CString labels = LoadLibraryString(IDS_ADDR_PHONE_LABELS);
  const CString settings = LoadLibraryString(IDS_ADDR_TABLE_STRING);
  InitPhoneLabels(labels);
  SetTableString(settings);
}

CAddressTable::CAddressTable(CString tableString) : CBaseTable(kAddressTableSignature) {
  m_pSchema = std::make_unique<CAddressSchema>(kAddressSchemaCode);
  m_pSchema->DiscoverSchema();
  SetTableString(tableString);
}

CAddressTable::~CAddressTable() = default;

// Phone labels.

void CAddressTable::InitPhoneLabels(CString labels) {
  m_PhoneLabels.clear();
  ForEachLine(labels, [this](const CString& line) { m_PhoneLabels.push_back(line + ":"); });
}

CString CAddressTable::GetPhoneLabel(long label) {
  if (label < 0 || label >= GetPhoneLabelCount()) return CString();
  return m_PhoneLabels[static_cast<std::size_t>(label)];
}

int CAddressTable::GetPhoneLabelCount() { return static_cast<int>(m_PhoneLabels.size()); }

// Settings.

void CAddressTable::ParseTableString(CString* items) {
  CString text;
  GetTableString(text);
  // Emptied first, so that items a short text lacks don't keep what the caller's array held.
  for (int i = 0; i < kAddressSettings; ++i) items[i].Empty();
  int count = 0;
  ForEachLine(text, [&](const CString& line) {
    if (count < kAddressSettings) items[count] = line;
    ++count;
  });
}

void CAddressTable::BuildTableString(CString* items) {
  CString text;
  // Each item ends in a line feed, the last one too, so trailing empty items survive: eleven empty
  // items become eleven line feeds and parse back as eleven empty lines.
  for (int i = 0; i < kAddressSettings; ++i) text += items[i] + '\n';
  SetTableString(text);
}

template <class Change>
void CAddressTable::EditSetting(Change change) {
  // The whole list is rewritten for one change, so a short table string comes out with all eleven
  // items, and lines past the eleventh are lost.
  CString items[kAddressSettings];
  ParseTableString(items);
  change(items);
  BuildTableString(items);
}

CString CAddressTable::Setting(int item) {
  CString items[kAddressSettings];
  ParseTableString(items);
  return items[item];
}

CString CAddressTable::GetCustomLabel(int field) {
  if (!InRange(field, 1, kAddressCustomFields)) return CString();
  return Setting(eSetCustomLabel1 + field - 1);
}

void CAddressTable::SetCustomLabel(int field, CString label) {
  if (!InRange(field, 1, kAddressCustomFields)) return;
  EditSetting([&](CString* items) { items[eSetCustomLabel1 + field - 1] = label; });
}

long CAddressTable::GetDefaultPhoneLabelID(int phone) {
  if (!InRange(phone, 1, kAddressPhones)) return 0;
  return DigitAt(Setting(eSetPhoneLabels), "00000", phone - 1);
}

void CAddressTable::SetDefaultPhoneLabelID(int phone, long label) {
  if (!InRange(phone, 1, kAddressPhones)) return;
  EditSetting([&](CString* items) {
    // Padded and cut to exactly five digits, so SetAt has a character to replace: "12" with phone
    // 4 and label 3 becomes "12000", then "12030". One character per phone means a label has to be
    // a single digit.
    CString digits = (items[eSetPhoneLabels] + "00000").Left(kAddressPhones);
    digits.SetAt(phone - 1, static_cast<char>(label + '0'));
    items[eSetPhoneLabels] = digits;
  });
}

// With no stored item the fill supplies phone 1.
long CAddressTable::GetDefaultDisplayPhone() { return DigitAt(Setting(eSetDisplayPhone), "1", 0); }

void CAddressTable::SetDefaultDisplayPhone(long phone) {
  EditSetting([&](CString* items) { items[eSetDisplayPhone] = CString(static_cast<char>(phone + '0')); });
}

int CAddressTable::GetDefaultCategory() {
  const CString item = Setting(eSetCategory);
  // atoi would give 0 for an empty item, which couldn't be told from a stored category 0.
  return item.IsEmpty() ? -1 : std::atoi(item);
}

void CAddressTable::SetDefaultCategory(int id) {
  EditSetting([&](CString* items) { items[eSetCategory].Format("%d", id); });
}

void CAddressTable::GetDefaultSelection(CString& first, CString& second) {
  CString items[kAddressSettings];
  ParseTableString(items);
  first = items[eSetSelection1];
  second = items[eSetSelection2];
}

void CAddressTable::SetDefaultSelection(CString first, CString second) {
  EditSetting([&](CString* items) {
    items[eSetSelection1] = first;
    items[eSetSelection2] = second;
  });
}

int CAddressTable::GetListBy() { return std::atoi(Setting(eSetListBy)); }

void CAddressTable::SetListBy(int order) {
  EditSetting([&](CString* items) { items[eSetListBy] = CString(static_cast<char>(order + '0')); });
}

int CAddressTable::GetCustomDirtyFlag(int field) {
  if (!InRange(field, 1, kAddressCustomFields)) return 0;
  return DigitAt(Setting(eSetDirtyFlags), "0000", field - 1) == 1 ? 1 : 0;
}

void CAddressTable::SetCustomDirtyFlag(int field, int flag) {
  if (!InRange(field, 1, kAddressCustomFields)) return;
  EditSetting([&](CString* items) {
    CString flags = (items[eSetDirtyFlags] + "0000").Left(kAddressCustomFields);
    flags.SetAt(field - 1, flag ? '1' : '0');
    items[eSetDirtyFlags] = flags;
  });
}

// Duplicating a contact.

long CAddressTable::AppendDuplicateRecord(CBaseRecord& src, CBaseRecord& dest, int copyIdentity) {
  CAddressRecord from(src);
  // Checked before the append, so a detached source adds no row.
  if (!from.m_Attached) return eTableFailed;
  if (AppendBlankRecord(dest) != 0) return eTableFailed;

  // A non-zero start value makes CopyFieldsTo copy nothing, which leaves the row blank. A failure
  // from here on doesn't take back the appended row.
  const long result = copyIdentity ? CopyIdentity(src, dest) : eTableFailed;
  // The values go through dest's setters, so its track mode applies.
  CAddressRecord to(dest);
  return from.CopyFieldsTo(to, result);
}

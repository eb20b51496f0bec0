/*
 * Reads and writes the columns of one address-book row. The named and numbered getters and setters
 * lead to a few column helpers, which read a field only when it is of the expected kind and write
 * through SetTracked. Phone, label and custom numbers are checked before they are used. Comparison
 * and Assign go over the fields column by column, while CopyFieldsTo works through the getters and
 * setters. AdjustDisplayPhone chooses another phone to show when the present one has no text; no
 * setter here calls it.
 */
#include "tables/address_record.h"

#include "core/string_field.h"
#include "core/table_status.h"
#include "tables/address_table.h"

namespace {

bool InRange(long value, long low, long high) { return value >= low && value <= high; }

// Labels and numbers alternate, with phones counted from 1: phone 1 has its label in column 7 and
// its text in 8, phone 5 has them in 15 and 16. Nothing is checked here, so callers test the range
// first.
int PhoneLabelColumn(long phone) { return static_cast<int>(5 + 2 * phone); }
int PhoneColumn(long phone) { return static_cast<int>(6 + 2 * phone); }

}  // namespace

CAddressRecord::CAddressRecord(CAddressTable& table, unsigned short trackMode) : CBaseRecord(table, trackMode) {}

// The caller answers for the table having address rows, since the column numbers used below are
// fixed to that layout.
CAddressRecord::CAddressRecord(CBaseTable& table, unsigned short trackMode) : CBaseRecord(table, trackMode) {}

CAddressRecord::CAddressRecord(const CBaseRecord& view) : CBaseRecord(view) {}

int CAddressRecord::operator==(const CBaseRecord& other) const {
  if (!m_Attached) return 0;
  const CAddressRecord that(other);
  // The comparison begins at the name, so rows that differ only in the columns before it are
  // equal. A field missing on either side makes the rows unequal.
  for (int column = eAddrNamePos; column < eAddrFieldsPerRow; ++column) {
    CBaseField* mine = FieldAt(column);
    CBaseField* theirs = that.FieldAt(column);
    if (!mine || !theirs || mine->Compare(theirs) != 0) return 0;
  }
  return 1;
}

int CAddressRecord::operator==(const CAddressRecord& other) const {
  // The cast selects the base-record overload; without it the call would choose this same function
  // and never end.
  return operator==(static_cast<const CBaseRecord&>(other));
}

long CAddressRecord::Assign(const CBaseRecord& other) {
  if (!m_Attached) return eTableFailed;
  const CAddressRecord that(other);
  // Unlike the comparison, this starts at column 0 and so takes the columns before the name too.
  // It writes straight into the fields and not through SetTracked, and skips a column whose field
  // is missing on either side.
  for (int column = 0; column < eAddrFieldsPerRow; ++column) {
    CBaseField* mine = FieldAt(column);
    const CBaseField* theirs = that.FieldAt(column);
    if (mine && theirs) mine->Assign(*theirs);
  }
  return 0;
}

// Column helpers.

long CAddressRecord::GetText(int column, CString& out) const {
  // A missing field, one of another kind and a failed read all give the same error, so callers
  // have one failure to test for.
  const auto* field = TypedFieldAt<CStringField>(column, eStringType);
  if (!field || field->GetValue(out) != 0) return eFieldAccessFailed;
  return 0;
}

long CAddressRecord::SetText(int column, const CString& text) { return SetTracked(column, CStringField(text, 1)); }

long CAddressRecord::GetNumber(int column, long& out) const {
  int value;
  // The local has no value until the read succeeds, so out is set only after the test and keeps
  // its old value on failure.
  if (GetIntegerAt(column, value) != 0) return eFieldAccessFailed;
  out = value;
  return 0;
}

// Texts.

long CAddressRecord::GetName(CString& out) const { return GetText(eAddrNamePos, out); }
long CAddressRecord::SetName(const CString& text) { return SetText(eAddrNamePos, text); }
long CAddressRecord::GetFirst(CString& out) const { return GetText(eAddrFirstPos, out); }
long CAddressRecord::SetFirst(const CString& text) { return SetText(eAddrFirstPos, text); }
long CAddressRecord::GetTitle(CString& out) const { return GetText(eAddrTitlePos, out); }
long CAddressRecord::SetTitle(const CString& text) { return SetText(eAddrTitlePos, text); }
long CAddressRecord::GetCompany(CString& out) const { return GetText(eAddrCompanyPos, out); }
long CAddressRecord::SetCompany(const CString& text) { return SetText(eAddrCompanyPos, text); }
long CAddressRecord::GetAddress(CString& out) const { return GetText(eAddrAddressPos, out); }
long CAddressRecord::SetAddress(const CString& text) { return SetText(eAddrAddressPos, text); }
long CAddressRecord::GetCity(CString& out) const { return GetText(eAddrCityPos, out); }
long CAddressRecord::SetCity(const CString& text) { return SetText(eAddrCityPos, text); }
long CAddressRecord::GetState(CString& out) const { return GetText(eAddrStatePos, out); }
long CAddressRecord::SetState(const CString& text) { return SetText(eAddrStatePos, text); }
long CAddressRecord::GetZipCode(CString& out) const { return GetText(eAddrZipCodePos, out); }
long CAddressRecord::SetZipCode(const CString& text) { return SetText(eAddrZipCodePos, text); }
long CAddressRecord::GetCountry(CString& out) const { return GetText(eAddrCountryPos, out); }
long CAddressRecord::SetCountry(const CString& text) { return SetText(eAddrCountryPos, text); }
long CAddressRecord::GetNote(CString& out) const { return GetText(eAddrNotePos, out); }
long CAddressRecord::SetNote(const CString& text) { return SetText(eAddrNotePos, text); }

// Numbered columns.

long CAddressRecord::GetPhone(long phone, CString& out) const {
  // Without the test, phone 0 would reach column 6, which lies before the first pair, and a number
  // past the last phone would run into the columns behind the pairs.
  if (!InRange(phone, 1, kAddressPhones)) return eFieldAccessFailed;
  return GetText(PhoneColumn(phone), out);
}

long CAddressRecord::SetPhone(long phone, const CString& text) {
  if (!InRange(phone, 1, kAddressPhones)) return eFieldAccessFailed;
  return SetText(PhoneColumn(phone), text);
}

long CAddressRecord::GetPhoneLabelID(long phone, long& out) const {
  if (!InRange(phone, 1, kAddressPhones)) return eFieldAccessFailed;
  return GetNumber(PhoneLabelColumn(phone), out);
}

long CAddressRecord::SetPhoneLabelID(long phone, long label) {
  // Phones count from 1 but labels from 0, so the highest label accepted is one less than their
  // number.
  if (!InRange(phone, 1, kAddressPhones) || !InRange(label, 0, kAddressPhoneLabels - 1)) return eFieldAccessFailed;
  return SetTracked(PhoneLabelColumn(phone), CIntegerField(static_cast<int>(label)));
}

long CAddressRecord::GetCustom(long field, CString& out) const {
  if (!InRange(field, 1, kAddressCustomFields)) return eFieldAccessFailed;
  // Custom fields count from 1, so field 1 is eAddrCustom1Pos itself and field 3 lies two columns
  // on. Their columns must stay next to each other.
  return GetText(static_cast<int>(eAddrCustom1Pos + field - 1), out);
}

long CAddressRecord::SetCustom(long field, const CString& text) {
  if (!InRange(field, 1, kAddressCustomFields)) return eFieldAccessFailed;
  return SetText(static_cast<int>(eAddrCustom1Pos + field - 1), text);
}

long CAddressRecord::GetDisplayPhone(long& out) const { return GetNumber(eAddrDisplayPhonePos, out); }

long CAddressRecord::SetDisplayPhone(long phone) {
  // Only the range is tested; a phone without text can be chosen too.
  if (!InRange(phone, 1, kAddressPhones)) return eFieldAccessFailed;
  return SetTracked(eAddrDisplayPhonePos, CIntegerField(static_cast<int>(phone)));
}

// Flags.

int CAddressRecord::IsPrivate() const {
  const auto* field = TypedFieldAt<CBoolField>(eAddrPrivatePos, eBoolType);
  // A flag that cannot be read counts as not private.
  return field ? field->IsTrue() : 0;
}

long CAddressRecord::SetPrivate(int flag) { return SetTracked(eAddrPrivatePos, CBoolField(flag)); }

int CAddressRecord::IsNote() const {
  CString note;
  // A note that cannot be read counts as no note, the same as an empty one.
  return GetNote(note) == 0 && note.GetLength() > 0 ? 1 : 0;
}

void CAddressRecord::AdjustDisplayPhone() {
  long shown = 0;
  CString text;
  // When the display phone cannot be read, shown stays 0 and the chain stops; a stored number out
  // of range fails in GetPhone. Either way the search below runs. With phone 1 shown but empty and
  // text in 2 and 4, it sets 4 and then 2, and 2 remains. When no phone has text, the stored
  // choice is left alone.
  if (GetDisplayPhone(shown) == 0 && GetPhone(shown, text) == 0 && !text.IsEmpty()) return;
  // From the last phone down, so the lowest-numbered one with text wins.
  for (long phone = kAddressPhones; phone >= 1; --phone)
    if (GetPhone(phone, text) == 0 && !text.IsEmpty()) SetDisplayPhone(phone);
}

// Duplicating.

long CAddressRecord::CopyFieldsTo(CAddressRecord& to, long result) {
  // A getter that fails leaves the setter out and the result as it was.
  auto text = [&](long (CAddressRecord::*get)(CString&) const, long (CAddressRecord::*set)(const CString&)) {
    CString value;
    // The getter runs on this record and the setter on the copy. Once a setter fails, result is no
    // longer 0 and each later step is passed over, so the first error is the one returned. A
    // caller that hands in an error gets it back with nothing copied.
    if (result == 0 && (this->*get)(value) == 0) result = (to.*set)(value);
  };
  int category;
  if (result == 0 && GetCategoryId(category) == 0) result = to.SetCategoryId(category);
  text(&CAddressRecord::GetName, &CAddressRecord::SetName);
  // IsPrivate has no way to report a failure, so a flag that cannot be read is copied as 0.
  if (result == 0) result = to.SetPrivate(IsPrivate());
  text(&CAddressRecord::GetFirst, &CAddressRecord::SetFirst);
  text(&CAddressRecord::GetTitle, &CAddressRecord::SetTitle);
  text(&CAddressRecord::GetCompany, &CAddressRecord::SetCompany);
  text(&CAddressRecord::GetAddress, &CAddressRecord::SetAddress);
  text(&CAddressRecord::GetCity, &CAddressRecord::SetCity);
  text(&CAddressRecord::GetState, &CAddressRecord::SetState);
  text(&CAddressRecord::GetZipCode, &CAddressRecord::SetZipCode);
  text(&CAddressRecord::GetCountry, &CAddressRecord::SetCountry);
  text(&CAddressRecord::GetNote, &CAddressRecord::SetNote);
  long number;
  // A contact that never had a display phone holds one outside 1-5, which the
  // setter refuses; the copy keeps the blank row's and goes on with the rest.
  if (result == 0 && GetDisplayPhone(number) == 0 && InRange(number, 1, kAddressPhones))
    result = to.SetDisplayPhone(number);
  for (long phone = 1; phone <= kAddressPhones; ++phone) {
    // number is shared by these steps, and each uses it only after its own getter has succeeded.
    if (result == 0 && GetPhoneLabelID(phone, number) == 0) result = to.SetPhoneLabelID(phone, number);
    CString value;
    if (result == 0 && GetPhone(phone, value) == 0) result = to.SetPhone(phone, value);
  }
  for (long field = 1; field <= kAddressCustomFields; ++field) {
    // A fresh string for each field keeps the text of one from reaching the next.
    CString value;
    if (result == 0 && GetCustom(field, value) == 0) result = to.SetCustom(field, value);
  }
  return result;
}

// The comma-separated dump of a table's rows: every value in double quotes,
// values separated by commas, each row ending in CR LF on every host so that
// a dump reads the same wherever it was written.
#include "core/alpha_field.h"
#include "core/string_field.h"
#include "core/table.h"

namespace {

constexpr char kDateFormat[] = "%m/%d/%y %H:%M:%S";

// A null field or an unlisted kind gives an empty text, so the row keeps its number of columns.
// Float, alpha, bit flag and repeat fields give a fixed word in place of their value.
CString DumpValue(CBaseField* field) {
  if (!field) return CString();
  CString text;
  switch (field->GetMyKind()) {
    case eIntegerType:
      if (auto* f = FieldOfKind<CIntegerField>(field, eIntegerType)) {
        int value;
        f->GetValue(value);
        text.Format("%d", value);
      }
      break;
    case eDateType:
      if (auto* f = FieldOfKind<CDateField>(field, eDateType)) {
        long value;
        f->GetValue(value);
        // CTime formats in local time, so the same stored value can read differently on a host in
        // another time zone.
        text = CTime(value).Format(kDateFormat);
      }
      break;
    case eStringType:
      if (auto* f = FieldOfKind<CStringField>(field, eStringType)) f->GetValue(text);
      break;
    case eBoolType:
      if (auto* f = FieldOfKind<CBoolField>(field, eBoolType)) text += f->IsTrue() ? '1' : '0';
      break;
    case eFloatType: text = "FLOAT"; break;
    case eAlphaType: text = "ALPHA"; break;
    case eBitFlagType: text = "BITFLAG"; break;
    case eRepeatType: text = "REPEAT"; break;
    default: break;
  }
  return text;
}

}  // namespace

void CBaseTable::DumpRecords(const char* path, int append) {
  CFile file;
  // modeCreate alone would empty an existing file; modeNoTruncate keeps its contents when
  // appending.
  const UINT mode = CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | (append ? UINT{CFile::modeNoTruncate} : 0u);
  if (!path || !file.Open(path, mode)) return;
  try {
    // An opened file starts at position 0, so without this step the new rows would overwrite the
    // old ones.
    if (append) file.SeekToEnd();
    const long perRow = GetFieldCount();
    for (long row = 0; row < GetRecordCount(); ++row) {
      CString line;
      for (long c = 0; c < perRow; ++c) {
        if (c > 0) line += ',';
        line += '"';
        line += DumpValue(m_pFields->ElementAt(row * perRow + c));
        line += '"';
      }
      line += "\r\n";
      file.Write(static_cast<const char*>(line), static_cast<UINT>(line.GetLength()));
    }
    file.Close();
  } catch (const CFileException&) {
    // Abort closes the file without throwing, so a failed write ends the dump silently; rows
    // already written are not removed.
    file.Abort();
  }
}

// Reading and writing a table's archive file (the layout is in table.h).
#include <algorithm>
#include <new>

#include "classlib/replacement_file.h"
#include "core/ledra_strings.h"
#include "core/message_pump.h"
#include "core/table.h"
#include "core/table_read_observer.h"
#include "core/table_status.h"

namespace {

// Long loads and saves give the host's message loop up to this long ...
constexpr WORD kPumpBudgetMs = 2000;
// ... after every so many field records, and after every so many rows created.
constexpr long kFieldsPerPump = 15000;
constexpr long kRowsPerPump = 500;
// Tables are read and written through a buffer of this size: a full table
// is some 4 MB, which small blocks would move in a thousand system calls.
constexpr int kFileBlockBytes = 64 * 1024;
// A platform description of a file error is cut to this many characters.
constexpr UINT kErrorDescriptionLength = 254;

// Calls visit on every field of the array in slot order, giving the host's
// message loop its turn after every kFieldsPerPump-th slot. The slots are
// looked up again after each turn, in case the loop changed the array.
template <class Visit>
void VisitSlotsPumping(CBaseFieldArray& fields, Visit visit) {
  long slot = 0;
  for (long pumpAfter = kFieldsPerPump;; pumpAfter += kFieldsPerPump) {
    CBaseField* const* slots = fields.GetData();
    const long end = std::min(fields.GetSize(), pumpAfter + 1);
    for (; slot < end; ++slot)
      if (CBaseField* field = slots[slot]) visit(*field);
    if (slot <= pumpAfter) return;
    ledra::PumpWaitingMessages(kPumpBudgetMs);
  }
}

// The observer of the read under way on this thread, if any.
thread_local CTableReadObserver* t_pObserver = nullptr;

void Tell(CTableReadObserver::ePart part, CArchive& ar) {
  if (t_pObserver) t_pObserver->PartBegins(part, ar);
}

[[noreturn]] void FailRead(CArchive& ar, int cause = CArchiveException::badSchema) {
  throw CArchiveException(cause, ar.GetFile()->GetFilePath());
}

CString ExportFailure(const CException& error) {
  char description[kErrorDescriptionLength + 1] = "";
  error.GetErrorMessage(description, sizeof description);
  CString text;
  text.LoadString(IDS_EXPORT_FAILED);
  return text + description;
}

}  // namespace

void CBaseTable::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_TableSignature) << m_FileName;
    CString translated;
    ar << (m_TranslateLineBreaks && SubstCRwithNL(translated) ? translated : m_TableString);
    m_pCategoryMgr->Serialize(ar);
    if (m_pSchema) {
      m_pSchema->Serialize(ar);
    } else {
      CBaseSchema().Serialize(ar);
    }
    m_pFields->Serialize(ar);
    VisitSlotsPumping(*m_pFields, [&ar](CBaseField& field) { field.Serialize(ar); });
    return;
  }

  DWORD stored;
  ar >> stored >> m_FileName;
  if (m_TranslateLineBreaks) {
    CString text;
    ar >> text;
    SubstNLwithCR(text);
  } else {
    ar >> m_TableString;
  }
  CheckSignature(stored);
  if (!m_pSchema) FailRead(ar);
  Tell(CTableReadObserver::eCategories, ar);
  m_pCategoryMgr->Serialize(ar);
  Tell(CTableReadObserver::eSchema, ar);
  m_pSchema->Serialize(ar);
  Tell(CTableReadObserver::eSlotCount, ar);
  m_pFields->Serialize(ar);
  if (t_pObserver) t_pObserver->SlotsCounted(m_pFields->GetSize());
  if (ReadInFields(ar) != 0) FailRead(ar);
}

// The address and to-do tables once shared a signature: a file signed as an
// address book whose table string holds no line feed is a to-do list.
void CBaseTable::CheckSignature(std::uint32_t stored) const {
  const bool hasLineFeed = m_TableString.Find('\n') >= 0;
  bool accepted;
  if (m_TableSignature == kToDoTableSignature && stored == kAddressTableSignature) {
    accepted = !hasLineFeed;
  } else if (m_TableSignature == kAddressTableSignature && stored == kAddressTableSignature) {
    accepted = hasLineFeed;
  } else {
    accepted = stored == m_TableSignature;
  }
  if (!accepted) throw CArchiveException(CArchiveException::badSchema);
}

long CBaseTable::ReadInFields(CArchive& ar) {
  const CWordArray* kinds = ColumnKinds();
  if (!kinds || !m_pFields || kinds->GetSize() <= 0) return eTableFailed;
  const long perRow = kinds->GetSize();
  const long rows = m_pFields->GetSize() / perRow;
  // Slots after the last whole row belong to no row: they are dropped, and
  // their records, if any, are not read.
  m_pFields->Truncate(rows * perRow);

  // The fields are made straight into their (null) slots; a slot whose
  // field could not be made stays null.
  const WORD* columnKinds = kinds->GetData();
  if (rows > 0) Tell(CTableReadObserver::eRowsMade, ar);
  for (long row = 0; row < rows; ++row) {
    CBaseField** slots = m_pFields->GetData() + row * perRow;
    for (long c = 0; c < perRow; ++c) {
      if (ConstructProperField(static_cast<eFieldTypes>(columnKinds[c]), &slots[c]) != 0) {
        slots[c] = nullptr;
        return eTableFailed;
      }
    }
    const long rowsLeft = rows - row - 1;
    if (rowsLeft != 0 && rowsLeft % kRowsPerPump == 0) ledra::PumpWaitingMessages(kPumpBudgetMs);
  }
  if (CTableReadObserver* observer = t_pObserver) {
    // Every slot holds a field now, so the fields visited are the slots in order.
    long slot = 0;
    VisitSlotsPumping(*m_pFields, [&](CBaseField& field) {
      if (slot == 0) observer->PartBegins(CTableReadObserver::eValues, ar);
      observer->ValueBegins(slot++, ar);
      field.Serialize(ar);
    });
    return 0;
  }
  VisitSlotsPumping(*m_pFields, [&ar](CBaseField& field) { field.Serialize(ar); });
  return 0;
}

long CBaseTable::OpenFrom(const CString& path, long) {
  ledra::CHostInputLock inputLock;
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return eFileNotFound;

  CFile file;
  CFileException openError;
  if (!file.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite, &openError)) return openError.m_cause;

  DestroyAllFields();
  if (m_pSchema) m_pSchema->Empty();
  m_pCategoryMgr->DeleteAllCategories(0);
  bool read = false;
  try {
    CArchive ar(&file, CArchive::load, kFileBlockBytes);
    Serialize(ar);
    ar.Close();
    file.Close();
    read = true;
  } catch (const CException&) {
  } catch (const std::bad_alloc&) {
  }
  if (!read) {
    file.Abort();
    KeepWholeRowsAfterFailedRead();
    return eFileUnreadable;
  }
  return 0;
}

CTableReadObserver::~CTableReadObserver() = default;

long CBaseTable::ReadObserved(CArchive& ar, CTableReadObserver& observer) {
  struct CObserving {
    explicit CObserving(CTableReadObserver& o) : previous(t_pObserver) { t_pObserver = &o; }
    ~CObserving() { t_pObserver = previous; }
    CTableReadObserver* previous;
  } observing(observer);
  DestroyAllFields();
  if (m_pSchema) m_pSchema->Empty();
  m_pCategoryMgr->DeleteAllCategories(0);
  try {
    Serialize(ar);
    return 0;
  } catch (const CException& error) {
    observer.ReadStopped(error);
  } catch (const std::bad_alloc&) {
    observer.ReadStopped(CMemoryException());
  }
  return eFileUnreadable;
}

// After a failed read the table has its own column description again. Rows
// stay when their fields were all created for those very columns (the
// failure came among the values); rows still being made, or made for other
// columns, would be misread or written back unreadable, and are dropped.
void CBaseTable::KeepWholeRowsAfterFailedRead() {
  if (!m_pSchema) {
    DestroyAllFields();
    return;
  }
  const CWordArray* kinds = nullptr;
  m_pSchema->GetFieldTypes(kinds);
  const CWordArray fileKinds = *kinds;
  m_pSchema->DiscoverSchema();
  m_pSchema->GetFieldTypes(kinds);
  bool complete = kinds->GetSize() == fileKinds.GetSize();
  for (int c = 0; complete && c < kinds->GetSize(); ++c) complete = (*kinds)[c] == fileKinds[c];
  for (long i = 0; complete && i < m_pFields->GetSize(); ++i) complete = m_pFields->ElementAt(i) != nullptr;
  if (!complete) DestroyAllFields();
}

long CBaseTable::WriteTableFile(const CString& path, CString* errorText) {
  CReplacementFile replacement(path, ".~sav", CReplacementFile::holdTarget);
  try {
    replacement.Begin();
    m_FileName = path;
    CArchive ar(&replacement.File(), CArchive::store, kFileBlockBytes);
    try {
      Serialize(ar);
      ar.Close();
    } catch (...) {
      ar.Abort();
      throw;
    }
    replacement.Commit();
  } catch (const CFileException& error) {
    if (errorText) *errorText = ExportFailure(error);
    return error.m_cause;
  } catch (const CArchiveException& error) {
    if (errorText) *errorText = ExportFailure(error);
    return error.m_cause;
  } catch (const std::bad_alloc&) {
    if (errorText) *errorText = ExportFailure(CMemoryException());
    return eTableFailed;
  }
  return 0;
}

long CBaseTable::SaveTo(const CString& path) {
  ledra::CHostInputLock inputLock;
  return WriteTableFile(path, nullptr);
}

long CBaseTable::Save() {
  if (m_FileName.IsEmpty()) return eNoFileName;
  const CString path = m_FileName;
  return SaveTo(path);
}

long CBaseTable::ExportTo(const CString& path, CString& errorText) { return WriteTableFile(path, &errorText); }

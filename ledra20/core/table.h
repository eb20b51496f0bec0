// CBaseTable: an in-memory table. One schema, one flat array of field
// objects holding the rows one after the other, one category manager and two
// texts. The table owns every field; it appends blank rows, purges deleted
// and archived rows, dumps its rows as comma-separated text, and keeps the
// whole table in one archive file:
//
//   signature           32 bits (two ASCII letters, then 0x0100)
//   file name           archive text
//   table string        archive text
//   categories          next automatic id, count, the category records
//   schema              code, fields per row, record id, status and
//                       placement positions (32 bits each), column kinds
//   slot count N        32 bits, rows times fields per row
//   N field records     row after row: kind (32 bits) and value
//
// Each organizer table derives from it, supplies its signature and schema,
// and adds typed operations.
#pragma once
#include <memory>

#include "classlib/cstring.h"
#include "core/category_mgr.h"
#include "core/field_array.h"
#include "core/record.h"
#include "core/schema.h"
#include "core/table_status.h"

class CTableReadObserver;

// Table signatures: the high 16 bits are two ASCII letters.
constexpr unsigned long kAddressTableSignature = 0x41420100;  // "AB"
constexpr unsigned long kDateBookTableSignature = 0x44420100;  // "DB"
constexpr unsigned long kToDoTableSignature = 0x54440100;      // "TD"
constexpr unsigned long kMemoTableSignature = 0x4D500100;      // "MP"
constexpr unsigned long kMapTableSignature = 0x4D540100;       // "MT"

class LEDRA_API CBaseTable : public CObject {
  DECLARE_SERIAL(CBaseTable)

 public:
  CBaseTable();
  explicit CBaseTable(unsigned long signature);
  ~CBaseTable() override;
  CBaseTable(const CBaseTable&) = delete;
  CBaseTable& operator=(const CBaseTable&) = delete;

 protected:
  void Serialize(CArchive& ar) override;
  // A new field of the kind with its initial value; -1 (and null) for a
  // kind that no table builds here.
  virtual long ConstructProperField(eFieldTypes kind, CBaseField** out);

 public:
  // Appends a row of new fields and attaches rec to it, as added and placed
  // after every placed record; -1 with the table unchanged on failure.
  virtual long AppendBlankRecord(CBaseRecord& rec);
  // Appends a copy of the row src views; the base has none (-1).
  virtual long AppendDuplicateRecord(CBaseRecord& src, CBaseRecord& dest, int copyIdentity);
  // Writes every row as a line of quoted, comma-separated values.
  virtual void DumpRecords(const char* path, int append);

  // Replaces the table's contents with the file at path.
  long OpenFrom(const CString& path, long unused = 0);
  // Reads the table from an archive the caller holds, as OpenFrom reads its
  // file, telling the observer where each part begins. 0, or eFileUnreadable
  // once the observer has been told what stopped the reading; the table then
  // holds what was read, and the archive stands where reading stopped.
  long ReadObserved(CArchive& ar, CTableReadObserver& observer);
  // Writes the table to path and makes path its file name. The old file is
  // replaced only once the new one is complete.
  long SaveTo(const CString& path);
  long Save();
  // As SaveTo, without touching the host's window, and with a message in
  // errorText on failure.
  long ExportTo(const CString& path, CString& errorText);

  long GetFieldCount() const;
  long GetRecordCount() const;
  int AtEof(long offset) const;
  long AlignFieldPointers(long offset, CBaseRecord& rec);
  long GetMySchema(const CBaseSchema*& out) const;
  CCategoryMgr* GetCategoryManager();
  long GetTableString(CString& out) const;
  long SetTableString(const CString& value);

  long PurgeDeletedRecords();
  long PurgeAllRecords();
  long ClearPlacementField();

 protected:
  friend class CBaseRecord;
  // Iterators enter the rows' key fields into their key objects.
  friend class CBaseIterator;

  // For AppendDuplicateRecord: copies the record id, status and archive bit
  // through dest's setters; the result of the last store.
  static long CopyIdentity(CBaseRecord& src, CBaseRecord& dest);

  long ReadInFields(CArchive& ar);
  long DestroyAllFields();
  long WipeOutRow(long offset);
  int SubstCRwithNL(CString& out) const;
  int SubstNLwithCR(const CString& text);
  void DeleteContents();

  CString m_FileName;
  CString m_TableString;
  std::unique_ptr<CBaseSchema> m_pSchema;
  std::unique_ptr<CBaseFieldArray> m_pFields;
  std::unique_ptr<CCategoryMgr> m_pCategoryMgr;
  std::uint32_t m_TableSignature;
  std::int32_t m_TranslateLineBreaks;

 private:
  // The column kinds when the schema and kinds are usable, else null.
  const CWordArray* ColumnKinds() const;
  void CheckSignature(std::uint32_t stored) const;
  void KeepWholeRowsAfterFailedRead();
  // Writes the table to path through a replacement file; the error that
  // stopped it, if any, in error. Returns 0 or the error's cause number.
  long WriteTableFile(const CString& path, CString* errorText);
};

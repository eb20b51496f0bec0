// A file written beside its final path and put in place only once it is
// complete, so that a save that fails half-way leaves the old file as it was
// and never leaves the user with neither the old nor the new file.
#pragma once
#include "classlib/file.h"

namespace ledra {

class CReplacementFile {
 public:
  explicit CReplacementFile(const CString& path);
  // Removes an unfinished replacement; the old file stays.
  ~CReplacementFile();
  CReplacementFile(const CReplacementFile&) = delete;
  CReplacementFile& operator=(const CReplacementFile&) = delete;

  // Holds an existing file at the path against other writers and creates
  // the replacement; throws CFileException with the cause of the failure.
  void Begin();
  // The replacement, open for writing; its errors name the final path.
  CFile& File() { return m_file; }
  // Writes the replacement through to the disk and puts it in place of the
  // old file; throws CFileException.
  void Commit();

 private:
  void Abandon();

  CString m_path;
  CString m_tempPath;
  CFile m_guard;
  CFile m_file;
  bool m_bCreated = false;
};

}  // namespace ledra

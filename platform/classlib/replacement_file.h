// A file written beside its final path (the target) and put in its place
// only once it is complete, so that a save that fails half-way leaves the old
// file as it was and never leaves the user with neither the old nor the new
// file. The replacement is named after the target with a suffix
// ("mail.dat.tmp") and is removed again when the save does not complete; the
// new file has the permissions of any file CFile creates, or the user's alone.
//
// No link is written through or replaced: the replacement is created afresh
// and exclusively (what stood at its name, a piece left by a save that was
// cut off or a planted link, is taken away, never followed), and a link
// planted at the target fails the save and stays as it was.
//
// Two saves of one target never mix: while one is under way, another finds
// its replacement held and fails with a sharing violation (and, with
// holdTarget, finds the target held as well); one begun after the first has
// put its file in place replaces it whole.
#pragma once
#include "classlib/api.h"
#include "classlib/cstring.h"
#include "classlib/file.h"

class KD_CLASSLIB_API CReplacementFile {
 public:
  enum Flags : UINT {
    // Holds an existing target against other writers while the replacement
    // is written, so that a target in use or closed to writing fails the
    // save with the cause that writing it in place would give.
    holdTarget = 0x0001,
    // The new file is the user's alone (read and write for the owner): for
    // files that hold mail or settings.
    privateFile = 0x0002,
  };

  CReplacementFile(const char* pszPath, const char* pszSuffix, UINT nFlags = 0);
  // Removes an unfinished replacement; the old file stays.
  ~CReplacementFile();
  CReplacementFile(const CReplacementFile&) = delete;
  CReplacementFile& operator=(const CReplacementFile&) = delete;

  // Creates the replacement (holding the target first when asked to);
  // throws CFileException with the cause of the failure, naming the target.
  void Begin();
  // The replacement, open for reading and writing; its errors name the target.
  CFile& File() { return m_file; }
  // Writes the replacement through to the disk, puts it in place of the
  // target and writes the folder through as well, so that the new file is
  // the one found after a power cut; throws CFileException.
  void Commit();

 private:
  HANDLE CreateReplacement() const;
  bool IsHeldByAnotherSave() const;
  void Abandon();

  CString m_path;
  CString m_tempPath;
  UINT m_nFlags;
  CFile m_guard;
  CFile m_file;
  bool m_bCreated = false;
};

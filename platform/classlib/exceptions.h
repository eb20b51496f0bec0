// Exceptions of the class library, thrown by value and caught by reference
// inside the library's users; they never cross an interface of the system.
#pragma once
#include "classlib/api.h"
#include "classlib/cstring.h"
#include "classlib/object.h"

class KD_CLASSLIB_API CException : public CObject {
 public:
  // The description of the error, cut to fit the buffer with its terminator.
  virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError) const;
};

class KD_CLASSLIB_API CFileException : public CException {
 public:
  enum {
    none = 0,
    generic = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, const char* lpszFileName = nullptr)
      : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

  // The cause for a Win32 error number.
  static int OsErrorToException(LONG lOsError);
  [[noreturn]] static void ThrowOsError(LONG lOsError, const char* lpszFileName = nullptr);

  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError) const override;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class KD_CLASSLIB_API CArchiveException : public CException {
 public:
  enum {
    none = 0,
    generic = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
  };

  explicit CArchiveException(int cause = none, const char* lpszFileName = nullptr)
      : m_cause(cause), m_strFileName(lpszFileName) {}

  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError) const override;

  int m_cause;
  CString m_strFileName;
};

class KD_CLASSLIB_API CMemoryException : public CException {};

// A failure the user has already been told about (a field that did not pass
// the dialog's data exchange); it carries nothing more.
class KD_CLASSLIB_API CUserException : public CException {};

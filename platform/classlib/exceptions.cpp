/*
 * Maps Win32 error numbers to the cause numbers of CFileException and turns file and archive
 * exceptions into Spanish messages in code page 1252. ThrowOsError does the mapping when an
 * operation fails. Whoever catches the exception calls GetErrorMessage, which picks a sentence by
 * m_cause, puts the file name in it and leaves the copy into the caller's buffer to CopyMessage.
 */
#include "classlib/exceptions.h"

#include <algorithm>
#include <cstring>

#include "classlib/cp1252_literal.h"
#include "os/win32/win_types.h"

namespace {

// A cut message still returns TRUE; FALSE means there was no buffer to write to. With nMaxError 10
// and the 22 characters of "Error no especificado.", n is 9 and the terminator goes to index 9.
// Zero has to be turned away first, since nMaxError - 1 would wrap to a huge unsigned count.
BOOL CopyMessage(const CString& text, LPSTR lpszError, UINT nMaxError) {
  if (!lpszError || nMaxError == 0) return FALSE;
  const UINT n = std::min<UINT>(static_cast<UINT>(text.GetLength()), nMaxError - 1);
  std::memcpy(lpszError, static_cast<const char*>(text), n);
  lpszError[n] = '\0';
  return TRUE;
}

// The file named in a message, or a neutral word when there is none.
CString Named(const CString& name) { return name.IsEmpty() ? CString(CP1252("desconocido")) : name; }

}  // namespace

// CMemoryException and CUserException do not override this, so they give this text too.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError) const {
  return CopyMessage(CP1252("Error no especificado."), lpszError, nMaxError);
}

int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case 0: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    // A name that already exists counts as denied access, so a rename onto an existing file reads
    // "Acceso denegado".
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return fileNotFound;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return generic;
  }
}

// Several numbers share one cause, so the exact one is kept in m_lOsError.
void CFileException::ThrowOsError(LONG lOsError, const char* lpszFileName) {
  throw CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError) const {
  CString text;
  const CString file = Named(m_strFileName);
  switch (m_cause) {
    case fileNotFound: text.Format(CP1252("No se encontró %s."), static_cast<const char*>(file)); break;
    case badPath: text.Format(CP1252("%s contiene una ruta no válida."), static_cast<const char*>(file)); break;
    case tooManyOpenFiles:
      text.Format(CP1252("No se pudo abrir %s porque hay demasiados archivos abiertos."), static_cast<const char*>(file));
      break;
    case accessDenied: text.Format(CP1252("Acceso denegado a %s."), static_cast<const char*>(file)); break;
    case sharingViolation:
      text.Format(CP1252("Infracción de uso compartido al acceder a %s."), static_cast<const char*>(file));
      break;
    case lockViolation: text.Format(CP1252("Infracción de bloqueo al acceder a %s."), static_cast<const char*>(file)); break;
    case diskFull: text.Format(CP1252("Disco lleno al acceder a %s."), static_cast<const char*>(file)); break;
    case endOfFile:
      text.Format(CP1252("Se intentó acceder a %s más allá del final."), static_cast<const char*>(file));
      break;
    case badSeek: text.Format(CP1252("Error de posición en %s."), static_cast<const char*>(file)); break;
    case hardIO: text.Format(CP1252("Error de hardware al acceder a %s."), static_cast<const char*>(file)); break;
    // Reached by none, generic, invalidFile, removeCurrentDir and directoryFull, which have no
    // sentence of their own.
    default: text.Format(CP1252("Error no especificado al acceder a %s."), static_cast<const char*>(file)); break;
  }
  return CopyMessage(text, lpszError, nMaxError);
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError) const {
  CString text;
  const CString file = Named(m_strFileName);
  // The enumerators are those of CArchiveException, with other numbers than in CFileException:
  // endOfFile is 3 here and 14 there.
  switch (m_cause) {
    case endOfFile:
      text.Format(CP1252("Se intentó leer %s más allá del final."), static_cast<const char*>(file));
      break;
    case readOnly:
    case writeOnly: text.Format(CP1252("Operación no permitida en %s."), static_cast<const char*>(file)); break;
    // The three causes read the same to the user; only m_cause tells them apart.
    case badIndex:
    case badClass:
    case badSchema:
      text.Format(CP1252("%s tiene un formato inesperado."), static_cast<const char*>(file));
      break;
    default: text.Format(CP1252("Error no especificado al acceder a %s."), static_cast<const char*>(file)); break;
  }
  return CopyMessage(text, lpszError, nMaxError);
}

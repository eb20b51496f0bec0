/*
 * Carries out the Win32 file calls on POSIX descriptors. CreateFileA opens the file, claims its
 * sharing mode through locks and returns a FileHandle; the other handle calls get back to the
 * descriptor through AsFile, and CloseHandle ends it. Calls that take a path first turn it into
 * the host's spelling with os_paths::ToHost. Failures are translated from errno by ErrorFromErrno
 * and left in a per-thread error code, from which FormatMessageA can make a text.
 */
#include "os/win32/files.h"
#include "os/internal/last_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "os/host_ext.h"
#include "os/internal/paths.h"

namespace {

// Kept per thread, so a failure on one thread can't overwrite the code another is about to read.
thread_local DWORD g_lastError = 0;

// What a file HANDLE points to: created by CreateFileA and deleted by CloseHandle.
struct FileHandle {
  int fd = -1;
  bool writeBehind = false;
  std::uint64_t bytesNotQueued = 0;  // written since the last start of writeback
};

// Writing behind starts the disk's work after every so many bytes.
constexpr std::uint64_t kWriteBehindBytes = 1024 * 1024;

// The count starts again at 0 each time: with writes of 300 KiB, the fourth brings it to 1200 KiB
// and starts the writeback.
void QueueForDisk(FileHandle& f, DWORD written) {
  f.bytesNotQueued += written;
  if (f.bytesNotQueued < kWriteBehindBytes) return;
  f.bytesNotQueued = 0;
#if defined(__linux__)
  // Starts writeback of every dirty page of the file without waiting for it.
  sync_file_range(f.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

// Only null and INVALID_HANDLE_VALUE are recognised as bad; any other value is taken for a
// FileHandle. A handle from FindFirstFileA must therefore go to FindClose, never to the calls
// here.
FileHandle* AsFile(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
  return static_cast<FileHandle*>(h);
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Has to come straight after the failing call, before anything else can change errno.
BOOL FailErrno() { return Fail(os_files::ErrorFromErrno(errno)); }

// Sharing modes are kept as advisory open-file-description locks on four
// bytes far past any real data. Each opener holds a shared lock on the bytes
// that stand for its access (read, write) and for what it denies others; an
// open fails when its access meets another opener's denial or its denial
// meets another opener's access.
constexpr off_t kShareBase = 0x7FFFFFFF00000000LL;
// Offsets from kShareBase, one byte for each claim.
enum ShareByte : off_t { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

// A read lock lets any number of openers hold the same byte. It belongs to the open file
// description, not the process, so two opens within one program are checked against each other as
// well.
bool LockShared(int fd, ShareByte b) {
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareBase + b;
  fl.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Asks whether a write lock could be had, without taking it: another opener's read lock would
// stand in the way, while this descriptor's own locks don't count. A query that fails counts as
// not held.
bool HeldByOthers(int fd, ShareByte b) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareBase + b;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// All claims are locked before any is checked. Of two simultaneous openers at least one then sees
// the other; checking first could let both through. For example, a reader that denies writing
// holds bytes 0 and 3; a later writer locks byte 1, finds 3 held and is refused. Locks taken by a
// failed claim stay until the caller closes the descriptor.
bool ClaimSharing(int fd, bool read, bool write, bool denyRead, bool denyWrite) {
  if ((read && !LockShared(fd, kHasRead)) || (write && !LockShared(fd, kHasWrite)) ||
      (denyRead && !LockShared(fd, kDeniesRead)) || (denyWrite && !LockShared(fd, kDeniesWrite)))
    return false;
  return !((read && HeldByOthers(fd, kDeniesRead)) || (write && HeldByOthers(fd, kDeniesWrite)) ||
           (denyRead && HeldByOthers(fd, kHasRead)) || (denyWrite && HeldByOthers(fd, kHasWrite)));
}

// Tells a missing folder from a missing file, since open gives ENOENT for both. A path without a
// slash lies in the current folder, which is taken to exist.
bool ParentExists(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  struct stat st {};
  return stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Several calls, ReadFile and DeleteFileA among them, leave the old code standing on success, so
// after those it means something only if they failed.
DWORD GetLastError() { return g_lastError; }
void SetLastError(DWORD dwErrCode) { g_lastError = dwErrCode; }

namespace os_files {

// ENOENT becomes "file not found" even where a folder is missing; CreateFileA and FindFirstFileA
// sort that out themselves. Codes not listed come out as access denied.
DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    default: return ERROR_ACCESS_DENIED;
  }
}

// Sets the mode to exactly 0600, so execute bits and all rights of group and others go.
BOOL RestrictToOwner(LPCSTR lpFileName) {
  if (chmod(os_paths::ToHost(lpFileName).c_str(), S_IRUSR | S_IWUSR) != 0) return FailErrno();
  return TRUE;
}

// Stays on until the handle is closed; a bad handle is ignored.
void WriteBehind(HANDLE hFile) {
  if (FileHandle* f = AsFile(hFile)) f->writeBehind = true;
}

// Syncs the folder rather than the file: a new or renamed entry is the folder's data, which
// syncing the file alone need not put on disk.
BOOL FlushFolderOf(LPCSTR lpFileName) {
  const std::string path = os_paths::ToHost(lpFileName);
  const auto slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FailErrno();
  const bool synced = fsync(fd) == 0;
  // Saved before close, which may set errno itself.
  const int err = errno;
  close(fd);
  if (!synced) return Fail(os_files::ErrorFromErrno(err));
  return TRUE;
}

}  // namespace os_files

// The security attributes, the flags and the template handle are ignored. The order matters: open,
// refuse folders, claim sharing, and only then truncate, so that a refused open leaves existing
// contents untouched.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, SECURITY_ATTRIBUTES*,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::string path = os_paths::ToHost(lpFileName);
  const bool read = dwDesiredAccess & GENERIC_READ;
  const bool write = dwDesiredAccess & GENERIC_WRITE;

  // A writer never goes through a link planted where its file is: the
  // program's files hold mail and settings.
  int flags = O_CLOEXEC | (write ? O_NOFOLLOW : 0);
  // O_EXCL makes CREATE_NEW fail if the name exists, even as a link. The two dispositions that
  // empty the file get no O_TRUNC here; ftruncate does it further down.
  switch (dwCreationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  // Locks need a readable descriptor, so writers open for reading as well
  // when they may; truncation waits until the sharing check has passed.
  int fd = open(path.c_str(), flags | (write ? O_RDWR : O_RDONLY), 0666);
  bool shareable = true;
  // A file that may be written but not read gets a second try, write-only. Such a descriptor can't
  // take read locks, so its sharing is not checked.
  if (fd < 0 && errno == EACCES && write && !read) {
    fd = open(path.c_str(), flags | O_WRONLY, 0666);
    shareable = false;
  }
  if (fd < 0) {
    const int err = errno;
    // ELOOP is what O_NOFOLLOW yields when the last part of the path is a link.
    SetLastError(err == ENOENT && !ParentExists(path) ? ERROR_PATH_NOT_FOUND
                 : err == ELOOP                       ? ERROR_ACCESS_DENIED
                                                      : os_files::ErrorFromErrno(err));
    return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  // Opening a folder read-only succeeds on the host, so it has to be turned away here.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // The share flags say what others may do, so a missing flag is a denial: a share mode of 0
  // denies both reading and writing.
  if (shareable && !ClaimSharing(fd, read, write, !(dwShareMode & FILE_SHARE_READ), !(dwShareMode & FILE_SHARE_WRITE))) {
    close(fd);
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  if ((dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING) && ftruncate(fd, 0) != 0) {
    const int err = errno;
    close(fd);
    SetLastError(os_files::ErrorFromErrno(err));
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return new FileHandle{fd};
}

// Reads on until the request is filled or the file ends. The end is no error: the call succeeds
// with a smaller count, 0 if nothing was left.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, void*) {
  FileHandle* f = AsFile(hFile);
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  DWORD done = 0;
  auto* out = static_cast<char*>(lpBuffer);
  while (done < nNumberOfBytesToRead) {
    const ssize_t n = read(f->fd, out + done, nNumberOfBytesToRead - done);
    if (n < 0) {
      // A signal came before any byte was read; the same read is simply repeated.
      if (errno == EINTR) continue;
      return FailErrno();
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  return TRUE;
}

// One write may take only part of the data, so the loop goes on from where it stopped.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten, void*) {
  FileHandle* f = AsFile(hFile);
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  DWORD done = 0;
  const auto* in = static_cast<const char*>(lpBuffer);
  while (done < nNumberOfBytesToWrite) {
    const ssize_t n = write(f->fd, in + done, nNumberOfBytesToWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Tells the caller how much had been written before the failure, for instance when the disk
      // fills up midway.
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
      return FailErrno();
    }
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  if (f->writeBehind) QueueForDisk(*f, done);
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  FileHandle* f = AsFile(hFile);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  std::int64_t distance = lDistanceToMove;
  // With a high half given, both halves form one 64-bit distance, and the low one is taken as
  // unsigned so that its sign can't spill upwards: high 0 with low -1 means 4294967295 forward.
  // Without it, -1 means one byte back.
  if (lpDistanceToMoveHigh)
    distance = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                         static_cast<std::uint32_t>(lDistanceToMove));
  const int whence = dwMoveMethod == FILE_BEGIN ? SEEK_SET : dwMoveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  const off_t base = whence == SEEK_SET ? 0 : lseek(f->fd, 0, whence);
  // The target is worked out first so that a position before the start gets its own error code
  // instead of the general one for EINVAL.
  if (base + distance < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  const off_t pos = lseek(f->fd, base + distance, SEEK_SET);
  if (pos < 0) {
    SetLastError(os_files::ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<std::uint64_t>(pos) >> 32);
  // Position 0xFFFFFFFF has the same low half as the failure value; a cleared error code is how
  // the caller tells them apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(pos);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  FileHandle* f = AsFile(hFile);
  struct stat st {};
  if (!f || fstat(f->fd, &st) != 0) {
    SetLastError(f ? os_files::ErrorFromErrno(errno) : ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
  // Cleared for the same reason as in SetFilePointer: a size's low half can equal
  // INVALID_FILE_SIZE.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(st.st_size);
}

// The current position becomes the file's length. Beyond the old end the file grows, and the added
// part reads as zeros.
BOOL SetEndOfFile(HANDLE hFile) {
  FileHandle* f = AsFile(hFile);
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  const off_t pos = lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(f->fd, pos) != 0) return FailErrno();
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  FileHandle* f = AsFile(hFile);
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  if (fsync(f->fd) != 0) return FailErrno();
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  FileHandle* f = AsFile(hObject);
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  const int rc = close(f->fd);
  // Deleted even when close reports an error, so the handle must not be used or closed again.
  // Closing also gives up the sharing locks.
  delete f;
  if (rc != 0) return FailErrno();
  return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
  const std::string path = os_paths::ToHost(lpFileName);
  struct stat st {};
  // lstat looks at the name itself, so a link to a folder passes and only the link is removed.
  // Real folders are left to RemoveDirectoryA.
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(path.c_str()) != 0) return FailErrno();
  return TRUE;
}

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  const std::string from = os_paths::ToHost(lpExistingFileName);
  const std::string to = os_paths::ToHost(lpNewFileName);
  struct stat st {};
  if (lstat(from.c_str(), &st) != 0) return FailErrno();
  // From here st describes the target, no longer the source.
  const bool targetExists = lstat(to.c_str(), &st) == 0;
  if (targetExists && !(dwFlags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
  // A finished file never takes the place of a folder or of a link planted
  // where it goes.
  if (targetExists && (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))) return Fail(ERROR_ACCESS_DENIED);
  // Within one file system the target is replaced in a single step. Across file systems rename
  // fails with EXDEV, which ErrorFromErrno reports as access denied; nothing is copied instead.
  if (std::rename(from.c_str(), to.c_str()) != 0) return FailErrno();
  return TRUE;
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  // Without flags, an existing target makes the move fail.
  return MoveFileExA(lpExistingFileName, lpNewFileName, 0);
}

// Follows links, unlike the listing in dirs.cpp: a link shows the attributes of its target, and a
// dangling one fails as not found.
DWORD GetFileAttributesA(LPCSTR lpFileName) {
  struct stat st {};
  if (stat(os_paths::ToHost(lpFileName).c_str(), &st) != 0) {
    SetLastError(os_files::ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  // A file is marked as written since the last backup (see AttributesOf in
  // dirs.cpp).
  DWORD attrs = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) attrs |= FILE_ATTRIBUTE_READONLY;
  return attrs;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, SECURITY_ATTRIBUTES*) {
  // The process's umask takes its bits away from 0777.
  if (mkdir(os_paths::ToHost(lpPathName).c_str(), 0777) != 0) return FailErrno();
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  // Removes empty folders only; one with entries fails with ERROR_DIR_NOT_EMPTY.
  if (rmdir(os_paths::ToHost(lpPathName).c_str()) != 0) return FailErrno();
  return TRUE;
}

// Only the message number, the buffer and its size count; flags, source, language and arguments
// are ignored. Unknown numbers get a general text.
DWORD FormatMessageA(DWORD, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize, void*) {
  const char* text;
  switch (dwMessageId) {
    case ERROR_SUCCESS: text = "La operación se completó correctamente."; break;
    case ERROR_FILE_NOT_FOUND: text = "El sistema no encuentra el archivo especificado."; break;
    case ERROR_PATH_NOT_FOUND: text = "El sistema no encuentra la ruta especificada."; break;
    case ERROR_TOO_MANY_OPEN_FILES: text = "Hay demasiados archivos abiertos."; break;
    case ERROR_ACCESS_DENIED: text = "Acceso denegado."; break;
    case ERROR_INVALID_HANDLE: text = "El identificador no es válido."; break;
    case ERROR_NOT_ENOUGH_MEMORY: text = "No hay memoria suficiente para completar la operación."; break;
    case ERROR_WRITE_PROTECT: text = "El medio está protegido contra escritura."; break;
    case ERROR_SHARING_VIOLATION: text = "El archivo está siendo utilizado por otro proceso."; break;
    case ERROR_LOCK_VIOLATION: text = "Otro proceso ha bloqueado una parte del archivo."; break;
    case ERROR_HANDLE_EOF: text = "Se ha alcanzado el final del archivo."; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: text = "No hay espacio suficiente en el disco."; break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: text = "El archivo ya existe."; break;
    case ERROR_DIR_NOT_EMPTY: text = "El directorio no está vacío."; break;
    case ERROR_FILENAME_EXCED_RANGE: text = "El nombre del archivo es demasiado largo."; break;
    case ERROR_INVALID_NAME: text = "El nombre del archivo no es válido."; break;
    default: text = "Error no especificado."; break;
  }
  // Texts here are source-file UTF-8; callers receive code page 1252.
  const std::string local = cp1252::FromUtf8(text);
  if (!lpBuffer || nSize == 0) return 0;
  // Leaves room for the closing zero: with nSize 10, "Acceso denegado." is cut to the 9 bytes
  // "Acceso de". The cut comes after the conversion, where each character is one byte, so it can't
  // split an accented letter.
  const DWORD n = static_cast<DWORD>(local.size()) < nSize ? static_cast<DWORD>(local.size()) : nSize - 1;
  std::memcpy(lpBuffer, local.data(), n);
  lpBuffer[n] = '\0';
  return n;
}

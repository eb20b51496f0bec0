/* Preloaded into a process under test: counts the calls that change files
 * (a file created or truncated, written, synced, renamed, linked, removed; a
 * folder made or removed) and, as the environment asks,
 *
 *   KD_SHIM_ROOT=FOLDER    counts (and traces, kills at, fails) only the calls
 *                          on paths inside FOLDER, so that the files of the
 *                          world outside it (a window registry cleaning up
 *                          after other processes) do not shift the count;
 *   KD_SHIM_TRACE=FILE     appends one line per such call to FILE:
 *                          "<n> <call> <path>[ <second path>]"; a sync of a
 *                          folder shows as "fsyncdir <folder>";
 *   KD_SHIM_KILL_AT=K      kills the process (SIGKILL) just before its K-th
 *                          such call, which then never happens;
 *   KD_SHIM_FAIL=CALL:TEXT:ERRNO
 *                          makes every call of that kind ("write", "fsync",
 *                          "rename", "open", ...) on a path containing TEXT
 *                          fail with ERRNO instead of running.
 *
 * Writes to anything but a regular file (a terminal, a pipe, a socket) are
 * neither counted nor failed. The calls reach the C library through their
 * usual names, so the shim sees what a program, the mail libraries and
 * SQLite ask of the system without knowing any of them. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static atomic_long g_calls;

static long EnvNumber(const char* name) {
  const char* value = getenv(name);
  return value && *value ? strtol(value, NULL, 10) : 0;
}

static void PathOfFd(int fd, char* out, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, out, size - 1);
  out[n > 0 ? n : 0] = '\0';
}

/* "<folder>/<name>", cut to the room there is. */
static void Join(char* out, size_t size, const char* folder, const char* name) {
  size_t used = 0;
  for (const char* parts[] = {folder, "/", name}, **p = parts; p < parts + 3; ++p)
    for (const char* c = *p; *c && used + 1 < size; ++c) out[used++] = *c;
  out[used] = '\0';
}

static void PathAt(int dirfd, const char* path, char* out, size_t size) {
  char dir[4096];
  if (!path) {
    out[0] = '\0';
  } else if (path[0] == '/') {
    snprintf(out, size, "%s", path);
  } else if (dirfd == AT_FDCWD) {
    if (getcwd(dir, sizeof dir)) Join(out, size, dir, path);
    else snprintf(out, size, "%s", path);
  } else {
    PathOfFd(dirfd, dir, sizeof dir);
    Join(out, size, dir, path);
  }
}

static void Trace(long n, const char* call, const char* a, const char* b) {
  const char* file = getenv("KD_SHIM_TRACE");
  if (!file || !*file) return;
  char line[9000];
  const int len = snprintf(line, sizeof line, "%ld %s %s%s%s\n", n, call, a, b ? " " : "", b ? b : "");
  if (len <= 0) return;
  /* Straight to the kernel: the trace is no call of the program's own. */
  const int fd = (int)syscall(SYS_openat, AT_FDCWD, file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  syscall(SYS_write, fd, line, (size_t)(len < (int)sizeof line ? len : (int)sizeof line - 1));
  syscall(SYS_close, fd);
}

/* Whether the call is to fail: its errno, else 0. */
static int Injected(const char* call, const char* a, const char* b) {
  const char* rule = getenv("KD_SHIM_FAIL");
  if (!rule || !*rule) return 0;
  const char* colon = strchr(rule, ':');
  if (!colon || (size_t)(colon - rule) != strlen(call) || strncmp(rule, call, strlen(call)) != 0) return 0;
  const char* text = colon + 1;
  const char* last = strrchr(text, ':');
  if (!last) return 0;
  char pattern[1024];
  const size_t len = (size_t)(last - text) < sizeof pattern - 1 ? (size_t)(last - text) : sizeof pattern - 1;
  memcpy(pattern, text, len);
  pattern[len] = '\0';
  if (!strstr(a, pattern) && !(b && strstr(b, pattern))) return 0;
  return atoi(last + 1);
}

/* Counts a call; kills the process at the chosen one. Returns the errno the
 * call is to fail with, or 0 to let it run. */
static int Inside(const char* path) {
  const char* root = getenv("KD_SHIM_ROOT");
  if (!root || !*root) return 1;
  const size_t len = strlen(root);
  return path && strncmp(path, root, len) == 0 && (path[len] == '/' || path[len] == '\0');
}

static int Step(const char* call, const char* a, const char* b) {
  if (!Inside(a) && !Inside(b)) return 0;
  const long n = atomic_fetch_add(&g_calls, 1) + 1;
  Trace(n, call, a, b);
  const long killAt = EnvNumber("KD_SHIM_KILL_AT");
  if (killAt > 0 && n == killAt) syscall(SYS_kill, getpid(), SIGKILL);
  return Injected(call, a, b);
}

static int IsRegularFd(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

static int IsFolderFd(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))
#define FAIL_WITH(err) \
  do {                 \
    errno = (err);     \
    return -1;         \
  } while (0)

static int ChangesFile(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; }

static int StepOpen(int dirfd, const char* path, int flags) {
  if (!ChangesFile(flags)) return 0;
  char full[4096];
  PathAt(dirfd, path, full, sizeof full);
  return Step("open", full, NULL);
}

static mode_t ModeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  const int err = StepOpen(AT_FDCWD, path, flags);
  if (err) FAIL_WITH(err);
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  const int err = StepOpen(AT_FDCWD, path, flags);
  if (err) FAIL_WITH(err);
  return NEXT(open64)(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  const int err = StepOpen(dirfd, path, flags);
  if (err) FAIL_WITH(err);
  return NEXT(openat)(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  const int err = StepOpen(dirfd, path, flags);
  if (err) FAIL_WITH(err);
  return NEXT(openat64)(dirfd, path, flags, mode);
}

static int StepFd(const char* call, int fd) {
  char path[4096];
  PathOfFd(fd, path, sizeof path);
  return Step(call, path, NULL);
}

#define WRITE_CALL(ret, name, params, args)            \
  ret name params {                                    \
    if (IsRegularFd(fd)) {                             \
      const int err = StepFd("write", fd);             \
      if (err) FAIL_WITH(err);                         \
    }                                                  \
    return NEXT(name) args;                            \
  }

WRITE_CALL(ssize_t, write, (int fd, const void* buf, size_t n), (fd, buf, n))
WRITE_CALL(ssize_t, pwrite, (int fd, const void* buf, size_t n, off_t at), (fd, buf, n, at))
WRITE_CALL(ssize_t, pwrite64, (int fd, const void* buf, size_t n, off64_t at), (fd, buf, n, at))
WRITE_CALL(ssize_t, writev, (int fd, const struct iovec* iov, int count), (fd, iov, count))

static int StepSync(int fd) {
  return StepFd(IsFolderFd(fd) ? "fsyncdir" : "fsync", fd);
}

int fsync(int fd) {
  const int err = StepSync(fd);
  if (err) FAIL_WITH(err);
  return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
  const int err = StepSync(fd);
  if (err) FAIL_WITH(err);
  return NEXT(fdatasync)(fd);
}

int ftruncate(int fd, off_t length) {
  const int err = StepFd("ftruncate", fd);
  if (err) FAIL_WITH(err);
  return NEXT(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  const int err = StepFd("ftruncate", fd);
  if (err) FAIL_WITH(err);
  return NEXT(ftruncate64)(fd, length);
}

static int StepPaths(const char* call, int fromDir, const char* from, int toDir, const char* to) {
  char a[4096], b[4096];
  PathAt(fromDir, from, a, sizeof a);
  if (to) PathAt(toDir, to, b, sizeof b);
  return Step(call, a, to ? b : NULL);
}

int rename(const char* from, const char* to) {
  const int err = StepPaths("rename", AT_FDCWD, from, AT_FDCWD, to);
  if (err) FAIL_WITH(err);
  return NEXT(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  const int err = StepPaths("rename", fromDir, from, toDir, to);
  if (err) FAIL_WITH(err);
  return NEXT(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  const int err = StepPaths("rename", fromDir, from, toDir, to);
  if (err) FAIL_WITH(err);
  return NEXT(renameat2)(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
  const int err = StepPaths("link", AT_FDCWD, from, AT_FDCWD, to);
  if (err) FAIL_WITH(err);
  return NEXT(link)(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  const int err = StepPaths("link", fromDir, from, toDir, to);
  if (err) FAIL_WITH(err);
  return NEXT(linkat)(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
  const int err = StepPaths("unlink", AT_FDCWD, path, AT_FDCWD, NULL);
  if (err) FAIL_WITH(err);
  return NEXT(unlink)(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
  const int err = StepPaths("unlink", dirfd, path, AT_FDCWD, NULL);
  if (err) FAIL_WITH(err);
  return NEXT(unlinkat)(dirfd, path, flags);
}

int remove(const char* path) {
  const int err = StepPaths("unlink", AT_FDCWD, path, AT_FDCWD, NULL);
  if (err) FAIL_WITH(err);
  return NEXT(remove)(path);
}

int mkdir(const char* path, mode_t mode) {
  const int err = StepPaths("mkdir", AT_FDCWD, path, AT_FDCWD, NULL);
  if (err) FAIL_WITH(err);
  return NEXT(mkdir)(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
  const int err = StepPaths("mkdir", dirfd, path, AT_FDCWD, NULL);
  if (err) FAIL_WITH(err);
  return NEXT(mkdirat)(dirfd, path, mode);
}

int rmdir(const char* path) {
  const int err = StepPaths("rmdir", AT_FDCWD, path, AT_FDCWD, NULL);
  if (err) FAIL_WITH(err);
  return NEXT(rmdir)(path);
}

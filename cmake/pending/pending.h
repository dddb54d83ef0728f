// Temporary: POSIX calls the Windows build lacks, faked so that the build
// links while the Windows side of the platform layer is being written.
#pragma once
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifndef O_CLOEXEC
// Zero adds no bits to the open flags, so callers compile unchanged but nothing is marked
// close-on-exec.
#define O_CLOEXEC 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0
#endif
#ifndef O_TMPFILE
#define O_TMPFILE 0
#endif
#ifndef S_ISLNK
// No mode counts as a link, in keeping with lstat below, which goes through stat.
#define S_ISLNK(m) 0
#endif
#ifndef S_IFLNK
#define S_IFLNK 0
#endif
inline int lstat(const char* p, struct stat* s) { return stat(p, s); }
inline int mkdir(const char* p, int) { return _mkdir(p); }
inline int fsync(int fd) { return _commit(fd); }
// Modes and owners are not applied, yet 0 is returned so that a caller which treats a failed
// change as an error can go on.
inline int fchmod(int, int) { return 0; }
// Both identity calls give 0, so a test of the real against the effective user finds them equal.
inline int geteuid() { return 0; }
inline int getuid() { return 0; }
inline int fchown(int, int, int) { return 0; }
inline int chown(const char*, int, int) { return 0; }
inline int lchown(const char*, int, int) { return 0; }
// A link that was not made must be reported; ENOSYS lets the caller tell a call without support
// from an ordinary file error.
inline int link(const char*, const char*) { errno = ENOSYS; return -1; }
inline int symlink(const char*, const char*) { errno = ENOSYS; return -1; }
inline int linkat(int, const char*, int, const char*, int) { errno = ENOSYS; return -1; }
inline int openat(int, const char*, int, ...) { errno = ENOSYS; return -1; }
inline int fstatat(int, const char*, struct stat*, int) { errno = ENOSYS; return -1; }
inline int unlinkat(int, const char*, int) { errno = ENOSYS; return -1; }
inline int mkdirat(int, const char*, int) { errno = ENOSYS; return -1; }
inline int renameat(int, const char*, int, const char*) { errno = ENOSYS; return -1; }
inline int fdatasync(int fd) { return _commit(fd); }
// _mktemp rewrites the template in place, so t must be a writable buffer; the same pointer comes
// back, or null when either step fails.
inline char* mkdtemp(char* t) { return _mktemp(t) && _mkdir(t) == 0 ? t : nullptr; }
inline int setenv(const char* n, const char* v, int) { return _putenv_s(n, v); }
inline int unsetenv(const char* n) { return _putenv_s(n, ""); }
// localtime_s takes its arguments the other way round and returns an error code, which is turned
// back into a pointer or null.
inline struct tm* localtime_r(const time_t* t, struct tm* r) { return localtime_s(r, t) == 0 ? r : nullptr; }
inline int mkfifo(const char*, int) { errno = ENOSYS; return -1; }
inline long readlink(const char*, char*, size_t) { errno = ENOSYS; return -1; }
inline int fchdir(int) { errno = ENOSYS; return -1; }
#define AT_FDCWD (-100)
#define AT_SYMLINK_NOFOLLOW 0x100
#define AT_REMOVEDIR 0x200
#define AT_EMPTY_PATH 0x1000
#define AT_SYMLINK_FOLLOW 0x400
#include <csignal>
#include <dirent.h>
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#define F_GETFL 3
#define F_SETFL 4
#define F_SETFD 2
#define FD_CLOEXEC 1
// The same value as AT_REMOVEDIR does not clash, because the two go to different calls, faccessat
// and unlinkat.
#define AT_EACCESS 0x200
#ifndef SIGKILL
#define SIGKILL 9
#endif
// F_GETFL therefore reads as no flags set, and settings are accepted without effect.
inline int fcntl(int, int, ...) { return 0; }
inline int faccessat(int, const char*, int, int) { errno = ENOSYS; return -1; }
inline DIR* fdopendir(int) { errno = ENOSYS; return nullptr; }
inline int dirfd(DIR*) { return -1; }
// 260 is the size that r must have; with a null r, _fullpath allocates the result and the caller
// frees it.
inline char* realpath(const char* p, char* r) { return _fullpath(r, p, 260); }
// Seeks before it reads, so the descriptor's own position ends up behind the bytes read; a failed
// seek gives -1 without reading.
inline long pread(int fd, void* b, size_t n, long long off) {
    return _lseeki64(fd, off, SEEK_SET) < 0 ? -1 : _read(fd, b, static_cast<unsigned>(n));
}
#include <clocale>
#include <cwctype>
typedef _locale_t locale_t;
#define LC_CTYPE_MASK 0
// The null result does no harm here: towupper_l drops its locale and goes by the program's current
// one.
inline locale_t newlocale(int, const char*, locale_t) { return nullptr; }
inline wint_t towupper_l(wint_t c, locale_t) { return towupper(c); }

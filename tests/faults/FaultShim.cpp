// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loaded with LD_PRELOAD into a program under test, this library makes the
// file system fail as a full or broken disk does, so that tests can see what
// the program leaves behind and tells the user. Set by the environment:
//
//   TARNWICK_FAULT_ERROR        ENOSPC (the default) or EIO
//   TARNWICK_FAULT_WRITE_BYTES  N: writes (write, pwrite, writev) to regular
//                               files succeed for N bytes in all; the write
//                               that reaches N is cut short there, the later
//                               ones fail
//   TARNWICK_FAULT_FSYNC        K: the Kth fsync or fdatasync fails
//   TARNWICK_FAULT_RENAME       K: the Kth call that gives a file its name
//                               (rename, renameat, renameat2, linkat) fails
//   TARNWICK_FAULT_UNLINK       TEXT: removing a name that holds TEXT fails
//   TARNWICK_FAULT_PAUSE        create:TEXT or close:TEXT: the first open that
//                               creates a file whose path holds TEXT, or the
//                               first close of a file opened by such a path,
//                               waits once it is done, so that a test can run
//                               another program at that moment
//   TARNWICK_FAULT_PAUSE_FILE   the file that says so: the shim creates it
//                               when it starts waiting and goes on when the
//                               test removes it (or after 20 seconds)
//
// Only regular files are touched: the program's messages on standard error
// still get out.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

long long Setting(const char* name) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoll(text) : -1;
}

int FaultError() {
    const char* text = std::getenv("TARNWICK_FAULT_ERROR");
    return text && std::strcmp(text, "EIO") == 0 ? EIO : ENOSPC;
}

template <typename TFunction>
TFunction Next(const char* name) {
    return reinterpret_cast<TFunction>(::dlsym(RTLD_NEXT, name));
}

bool IsRegularFile(int handle) {
    struct stat info {};
    return ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
}

std::atomic<long long> bytesWritten{0};
std::atomic<long long> syncCalls{0};
std::atomic<long long> namingCalls{0};

// How many of `count` bytes may still be written; -1 with errno set when none.
ssize_t Allowed(int handle, size_t count) {
    static const long long limit = Setting("TARNWICK_FAULT_WRITE_BYTES");
    if (limit < 0 || count == 0 || !IsRegularFile(handle)) return static_cast<ssize_t>(count);
    const long long before = bytesWritten.fetch_add(static_cast<long long>(count));
    if (before >= limit) {
        errno = FaultError();
        return -1;
    }
    return static_cast<ssize_t>(std::min<long long>(static_cast<long long>(count), limit - before));
}

bool NthCallFails(std::atomic<long long>& calls, const char* setting) {
    const long long failing = Setting(setting);
    if (failing < 0 || ++calls != failing) return false;
    errno = FaultError();
    return true;
}

bool Holds(const char* path, const char* text) {
    return path && text && *text && std::strstr(path, text);
}

// The pause's moment ("create" or "close") and the text its path holds;
// false when no pause is asked for.
bool PauseSetting(const char* moment, const char*& text) {
    const char* setting = std::getenv("TARNWICK_FAULT_PAUSE");
    const size_t length = std::strlen(moment);
    if (!setting || std::strncmp(setting, moment, length) != 0 || setting[length] != ':') return false;
    text = setting + length + 1;
    return true;
}

std::atomic<bool> paused{false};
std::atomic<int> closingPauses{-1};  // the descriptor whose close waits

void Pause() {
    if (paused.exchange(true)) return;
    const char* file = std::getenv("TARNWICK_FAULT_PAUSE_FILE");
    if (!file) return;
    static const auto open = Next<int (*)(const char*, int, ...)>("open");
    static const auto close = Next<int (*)(int)>("close");
    close(open(file, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const timespec step{0, 10 * 1000 * 1000};
    for (int waited = 0; waited < 2000 && ::access(file, F_OK) == 0; ++waited) ::nanosleep(&step, nullptr);
}

// What an open of `path` that gave `handle` means for the pause.
int AfterOpen(const char* path, int flags, int handle) {
    const char* text = nullptr;
    if (handle < 0 || paused) return handle;
    if ((flags & O_CREAT) && PauseSetting("create", text) && Holds(path, text)) Pause();
    if (PauseSetting("close", text) && Holds(path, text)) closingPauses = handle;
    return handle;
}

bool UnlinkFails(const char* path) {
    if (!Holds(path, std::getenv("TARNWICK_FAULT_UNLINK"))) return false;
    errno = FaultError();
    return true;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    return AfterOpen(path, flags, next(path, flags, mode));
}

int openat(int folder, const char* path, int flags, ...) {
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    return AfterOpen(path, flags, next(folder, path, flags, mode));
}

int close(int handle) {
    static const auto next = Next<int (*)(int)>("close");
    int expected = handle;
    if (handle >= 0 && closingPauses.compare_exchange_strong(expected, -1)) Pause();
    return next(handle);
}

int unlink(const char* path) {
    static const auto next = Next<int (*)(const char*)>("unlink");
    return UnlinkFails(path) ? -1 : next(path);
}

int unlinkat(int folder, const char* path, int flags) {
    static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    return UnlinkFails(path) ? -1 : next(folder, path, flags);
}

ssize_t write(int handle, const void* buffer, size_t count) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t allowed = Allowed(handle, count);
    return allowed < 0 ? -1 : next(handle, buffer, static_cast<size_t>(allowed));
}

ssize_t pwrite(int handle, const void* buffer, size_t count, off_t offset) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t allowed = Allowed(handle, count);
    return allowed < 0 ? -1 : next(handle, buffer, static_cast<size_t>(allowed), offset);
}

ssize_t pwrite64(int handle, const void* buffer, size_t count, off64_t offset) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const ssize_t allowed = Allowed(handle, count);
    return allowed < 0 ? -1 : next(handle, buffer, static_cast<size_t>(allowed), offset);
}

// The standard C++ streams write a full buffer and the bytes after it in one
// call.
ssize_t writev(int handle, const struct iovec* pieces, int count) {
    static const auto next = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    size_t total = 0;
    for (int i = 0; i < count; ++i) total += pieces[i].iov_len;
    ssize_t allowed = Allowed(handle, total);
    if (allowed < 0) return -1;
    int kept = 0;
    struct iovec cut[IOV_MAX];
    for (; kept < count && kept < IOV_MAX && allowed > 0; ++kept) {
        cut[kept] = pieces[kept];
        cut[kept].iov_len = std::min(cut[kept].iov_len, static_cast<size_t>(allowed));
        allowed -= static_cast<ssize_t>(cut[kept].iov_len);
    }
    return next(handle, cut, kept);
}

int fsync(int handle) {
    static const auto next = Next<int (*)(int)>("fsync");
    return NthCallFails(syncCalls, "TARNWICK_FAULT_FSYNC") ? -1 : next(handle);
}

int fdatasync(int handle) {
    static const auto next = Next<int (*)(int)>("fdatasync");
    return NthCallFails(syncCalls, "TARNWICK_FAULT_FSYNC") ? -1 : next(handle);
}

int rename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    return NthCallFails(namingCalls, "TARNWICK_FAULT_RENAME") ? -1 : next(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return NthCallFails(namingCalls, "TARNWICK_FAULT_RENAME") ? -1 : next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return NthCallFails(namingCalls, "TARNWICK_FAULT_RENAME") ? -1 : next(fromFolder, from, toFolder, to, flags);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return NthCallFails(namingCalls, "TARNWICK_FAULT_RENAME") ? -1 : next(fromFolder, from, toFolder, to, flags);
}

}  // extern "C"

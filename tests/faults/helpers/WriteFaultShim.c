// Preloaded into a program under test: makes one chosen file-system call on
// files below a folder fail with a chosen error, at its Nth occurrence.
//
//   MOVENDO_FAULT_DIR    the folder whose files count (absolute, no trailing /)
//   MOVENDO_FAULT_CALL   write | fsync | close | rename
//                        (write also covers pwrite and writev, fsync also
//                        fdatasync, rename also renameat, renameat2 and linkat)
//   MOVENDO_FAULT_AT     the 1-based number of the call that fails
//   MOVENDO_FAULT_ERRNO  ENOSPC | EIO
//   MOVENDO_FAULT_TIMES  how many calls from the Nth on fail (default 1; a
//                        large number is a disk that stays full)
//
// When it fires it says so on standard error ("movendo-fault: fired ...");
// a failed close still releases the descriptor, as the kernel does.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

enum { kWrite, kFsync, kClose, kRename, kNone };

static int g_kind = -1; // -1: not read yet
static long g_at;
static int g_errno;
static char g_dir[PATH_MAX];
static size_t g_dirLen;
static long g_count;
static long g_times = 1;
static long g_fired;

static void Setup(void)
{
    if (g_kind != -1)
        return;
    g_kind = kNone;
    const char* dir = getenv("MOVENDO_FAULT_DIR");
    const char* call = getenv("MOVENDO_FAULT_CALL");
    const char* at = getenv("MOVENDO_FAULT_AT");
    const char* err = getenv("MOVENDO_FAULT_ERRNO");
    if (!dir || !call || !at || !err || strlen(dir) >= sizeof g_dir)
        return;
    strcpy(g_dir, dir);
    g_dirLen = strlen(g_dir);
    g_at = atol(at);
    g_errno = strcmp(err, "EIO") == 0 ? EIO : ENOSPC;
    const char* times = getenv("MOVENDO_FAULT_TIMES");
    if (times && atol(times) > 0)
        g_times = atol(times);
    if (strcmp(call, "write") == 0)
        g_kind = kWrite;
    else if (strcmp(call, "fsync") == 0)
        g_kind = kFsync;
    else if (strcmp(call, "close") == 0)
        g_kind = kClose;
    else if (strcmp(call, "rename") == 0)
        g_kind = kRename;
}

static int Below(const char* path)
{
    return path && strncmp(path, g_dir, g_dirLen) == 0 && (path[g_dirLen] == '/' || path[g_dirLen] == 0);
}

static int FdBelow(int fd)
{
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return 0;
    target[n] = 0;
    return Below(target);
}

static void Say(const char* what)
{
    char line[256];
    const int n = snprintf(line, sizeof line, "movendo-fault: fired %s #%ld errno=%d\n", what, g_count, g_errno);
    // Straight to the system call: our own write() would count itself.
    if (n > 0)
        (void)!syscall(SYS_write, 2, line, (size_t)n);
}

// True when this call is the one to fail.
static int Hit(int kind, int below, const char* what)
{
    Setup();
    if (g_kind != kind || !below || g_fired >= g_times)
        return 0;
    if (++g_count < g_at)
        return 0;
    ++g_fired;
    Say(what);
    return 1;
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* buf, size_t count)
{
    if (Hit(kWrite, fd > 2 && FdBelow(fd), "write")) {
        errno = g_errno;
        return -1;
    }
    return REAL(write)(fd, buf, count);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset)
{
    if (Hit(kWrite, fd > 2 && FdBelow(fd), "pwrite")) {
        errno = g_errno;
        return -1;
    }
    return REAL(pwrite64)(fd, buf, count, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int iovcnt)
{
    if (Hit(kWrite, fd > 2 && FdBelow(fd), "writev")) {
        errno = g_errno;
        return -1;
    }
    return REAL(writev)(fd, iov, iovcnt);
}

int fsync(int fd)
{
    if (Hit(kFsync, FdBelow(fd), "fsync")) {
        errno = g_errno;
        return -1;
    }
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    if (Hit(kFsync, FdBelow(fd), "fdatasync")) {
        errno = g_errno;
        return -1;
    }
    return REAL(fdatasync)(fd);
}

int close(int fd)
{
    if (Hit(kClose, fd > 2 && FdBelow(fd), "close")) {
        REAL(close)(fd);
        errno = g_errno;
        return -1;
    }
    return REAL(close)(fd);
}

int rename(const char* from, const char* to)
{
    if (Hit(kRename, Below(to), "rename")) {
        errno = g_errno;
        return -1;
    }
    return REAL(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    if (Hit(kRename, to && to[0] == '/' ? Below(to) : FdBelow(toDir), "renameat")) {
        errno = g_errno;
        return -1;
    }
    return REAL(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    if (Hit(kRename, to && to[0] == '/' ? Below(to) : FdBelow(toDir), "renameat2")) {
        errno = g_errno;
        return -1;
    }
    return REAL(renameat2)(fromDir, from, toDir, to, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    if (Hit(kRename, to && to[0] == '/' ? Below(to) : FdBelow(toDir), "linkat")) {
        errno = g_errno;
        return -1;
    }
    return REAL(linkat)(fromDir, from, toDir, to, flags);
}

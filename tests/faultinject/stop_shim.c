/* Stop points for the fault-injection tests, loaded with LD_PRELOAD into a
 * command under test. Every rename, every write into a regular file and
 * every unlink (a database's commit point) is an event; with
 * NJ4_STOP_AT=N the process stops itself (SIGSTOP) just before its N-th
 * event, so that the test can kill it there by its process id. With
 * NJ4_EVENT_COUNT=FILE the number of events is written to FILE at exit. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static long events;

static void event(void) {
    static long stopAt = -1;
    if (stopAt < 0) {
        const char* at = getenv("NJ4_STOP_AT");
        stopAt = at ? atol(at) : 0;
    }
    if (++events == stopAt) raise(SIGSTOP);
}

static int regularFile(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int rename(const char* from, const char* to) {
    event();
    return NEXT(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    event();
    return NEXT(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    event();
    return NEXT(renameat2)(fromDir, from, toDir, to, flags);
}

ssize_t write(int fd, const void* data, size_t size) {
    if (regularFile(fd)) event();
    return NEXT(write)(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    if (regularFile(fd)) event();
    return NEXT(pwrite)(fd, data, size, at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
    if (regularFile(fd)) event();
    return NEXT(pwrite64)(fd, data, size, at);
}

int unlink(const char* file) {
    event();
    return NEXT(unlink)(file);
}

__attribute__((destructor)) static void reportEvents(void) {
    const char* file = getenv("NJ4_EVENT_COUNT");
    if (!file) return;
    FILE* out = fopen(file, "w");
    if (!out) return;
    fprintf(out, "%ld\n", events);
    fclose(out);
}

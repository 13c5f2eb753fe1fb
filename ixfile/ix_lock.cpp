// The writer's lock on a pair, and what a read-only handle watches to
// notice that the writer changed the files.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "ixfile/ix_internal.h"

namespace {

bool lock_file(FILE *f) {
    for (;;) {
        // LOCK_NB makes a lock held elsewhere fail at once instead of waiting; only an interrupted
        // call is retried.
        if (flock(fileno(f), LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

void ix_keep_from_children(FILE *f) {
    int fd = fileno(f);
    int flags = fcntl(fd, F_GETFD);
    // Children that exec do not inherit the descriptor, nor the lock on it; when F_GETFD fails the
    // flags are left alone.
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

bool ix_lock_pair(FILE *index, FILE *data) {
    // index may be null, which locks only the data file.
    if (index && !lock_file(index)) return false;
    if (lock_file(data)) return true;
    // A failed data lock releases the index lock, so neither file stays locked.
    if (index) flock(fileno(index), LOCK_UN);
    return false;
}

ix_file_stamp ix_stamp_of(FILE *index, FILE *data) {
    ix_file_stamp s;
    struct stat a, b;
    // When either fstat fails the default stamp is returned.
    if (fstat(fileno(index), &a) != 0 || fstat(fileno(data), &b) != 0) return s;
    auto ns = [](const timespec &t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    s.index_size = a.st_size, s.data_size = b.st_size;
    s.index_mtime_ns = ns(a.st_mtim), s.data_mtime_ns = ns(b.st_mtim);
    s.index_ctime_ns = ns(a.st_ctim), s.data_ctime_ns = ns(b.st_ctim);
    return s;
}

bool ix_may_write(ix_handle *h) {
    if (!h->read_only) return true;
    h->status = IX_LOCKED;
    return false;
}

// One writer per pair: whoever opens a pair first holds it for writing; a
// later opener, in another process or through a second handle of this
// one, reads it (and sees the writer's changes) but cannot change it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ix_test_util.h"

namespace {

const pair_shape SHAPE{32, 4, 8, IX_SINGLE_CHAIN};

struct lock_fixture : ::testing::Test {
    scratch_dir dir;
    std::string data = dir.path("LIST.ADR"), index = dir.path("LIST.PTR");

    void insert(ix_handle &h, const std::string &key, uint8_t payload = 0x20) {
        bytes r = make_record(SHAPE, key, payload);
        ix_insert(&h, r.data());
        ASSERT_EQ(h.status, IX_OK) << key;
    }
};

// A small line between the two processes: one byte at a time.
struct channel {
    int to_child[2], to_parent[2];
    channel() {
        if (pipe(to_child) != 0 || pipe(to_parent) != 0) abort();
    }
    static void send(int fd, char c) {
        if (write(fd, &c, 1) != 1) _exit(90);
    }
    static char receive(int fd) {
        char c = 0;
        return read(fd, &c, 1) == 1 ? c : char(0);
    }
};

TEST_F(lock_fixture, SecondProcessReadsButCannotWriteAndLosesNothing) {
    ix_handle w;
    ASSERT_TRUE(open_pair(w, data, SHAPE, true));  // created pairs are held too
    EXPECT_FALSE(w.read_only);
    for (int i = 0; i < 20; ++i) ASSERT_NO_FATAL_FAILURE(insert(w, "K" + std::to_string(100 + i)));

    channel ch;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each failed expectation sets a bit of the exit status.
        int faults = 0;
        ix_handle r;
        if (!open_pair(r, data, pair_shape{0, 0, 0, 0}, false)) _exit(100);
        if (!r.read_only) faults |= 1;
        bytes rec = make_record(SHAPE, "K105");
        ix_find(&r, rec.data());
        if (r.status != IX_OK) faults |= 2;
        bytes other = make_record(SHAPE, "K999");
        ix_insert(&r, other.data());
        if (r.status != IX_LOCKED) faults |= 4;
        ix_delete(&r, rec.data());
        if (r.status != IX_LOCKED) faults |= 4;
        ix_replace(&r, rec.data());
        if (r.status != IX_LOCKED) faults |= 4;
        channel::send(ch.to_parent[1], 'a');
        // The writer adds a record meanwhile: the reader finds it.
        if (channel::receive(ch.to_child[0]) != 'b') _exit(101);
        bytes added = make_record(SHAPE, "K500");
        ix_find(&r, added.data());
        if (r.status != IX_OK || added[31] != 0x55) faults |= 8;
        int count = 0;
        for (ix_first(&r, rec.data()); r.status == IX_OK; ix_next(&r, rec.data())) ++count;
        if (r.status != IX_END || count != 21) faults |= 16;
        ix_close(&r);
        _exit(faults);
    }
    ASSERT_EQ(channel::receive(ch.to_parent[0]), 'a');
    // Nothing the reader tried reached the files; the writer goes on.
    const bytes ix_before = read_file(index), dat_before = read_file(data);
    ASSERT_NO_FATAL_FAILURE(insert(w, "K500", 0x55));
    channel::send(ch.to_child[1], 'b');
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 not read-only, 2 find, 4 a change was not refused, 8 writer's insert unseen, "
                                         "16 scan";
    ix_close(&w);
    EXPECT_EQ(check_pair(data, index, order_rules{SHAPE}), "");
    bytes dat = read_file(data);
    EXPECT_EQ(bytes(dat.begin(), dat.begin() + long(dat_before.size())), dat_before);
    EXPECT_EQ(dat.size(), dat_before.size() + 32);
    EXPECT_NE(read_file(index), ix_before);  // the writer's insert, not the reader's

    // With the writer gone, the next opener writes.
    ASSERT_TRUE(open_pair(w, data, SHAPE, false));
    EXPECT_FALSE(w.read_only);
    ASSERT_NO_FATAL_FAILURE(insert(w, "K600"));
    ix_close(&w);
}

TEST_F(lock_fixture, TwoProcessesWritingInTurnKeepEveryRecord) {
    ix_handle w;
    ASSERT_TRUE(open_pair(w, data, SHAPE, true));
    ix_close(&w);
    // Two writers take turns by the lock: each tries its inserts until it
    // holds the pair; what the other wrote stays.
    auto writer = [&](char tag) {
        int done = 0;
        for (int tries = 0; tries < 20000 && done < 50; ++tries) {
            ix_handle h;
            if (!open_pair(h, data, SHAPE, false)) _exit(1);
            if (h.read_only) {
                bytes r = make_record(SHAPE, std::string(1, tag) + "X");
                ix_insert(&h, r.data());
                if (h.status != IX_LOCKED) _exit(2);
            } else {
                for (int i = 0; i < 5; ++i, ++done) {
                    bytes r = make_record(SHAPE, std::string(1, tag) + std::to_string(1000 + done));
                    ix_insert(&h, r.data());
                    if (h.status != IX_OK) _exit(3);
                }
            }
            ix_close(&h);
        }
        _exit(done == 50 ? 0 : 4);
    };
    pid_t a = fork();
    if (a == 0) writer('A');
    pid_t b = fork();
    if (b == 0) writer('B');
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    for (pid_t p : {a, b}) {
        int status = 0;
        ASSERT_EQ(waitpid(p, &status, 0), p);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    std::vector<bytes> all;
    EXPECT_EQ(check_pair(data, index, order_rules{SHAPE}, &all), "");
    EXPECT_EQ(all.size(), 100u);
}

TEST_F(lock_fixture, SecondHandleInOneProcessReadsAndFollowsTheWriter) {
    ix_handle a, b;
    ASSERT_TRUE(open_pair(a, data, SHAPE, true));
    for (int i = 0; i < 30; ++i) ASSERT_NO_FATAL_FAILURE(insert(a, "K" + std::to_string(100 + i)));
    ASSERT_TRUE(open_pair(b, data, SHAPE, false));
    EXPECT_TRUE(b.read_only);
    const bytes ix = read_file(index), dat = read_file(data);
    bytes r = make_record(SHAPE, "K110");
    ix_delete(&b, r.data());
    EXPECT_EQ(b.status, IX_LOCKED);
    ix_insert(&b, make_record(SHAPE, "K999").data());
    EXPECT_EQ(b.status, IX_LOCKED);
    EXPECT_EQ(read_file(index), ix);
    EXPECT_EQ(read_file(data), dat);
    // The writer deletes and inserts; the reader's next searches see it.
    ix_delete(&a, r.data());
    ASSERT_EQ(a.status, IX_OK);
    ASSERT_NO_FATAL_FAILURE(insert(a, "K200", 'z'));
    ix_find(&b, r.data());
    EXPECT_EQ(b.status, IX_NOT_FOUND);
    bytes added = make_record(SHAPE, "K200");
    ix_find(&b, added.data());
    EXPECT_EQ(b.status, IX_OK);
    EXPECT_EQ(added, make_record(SHAPE, "K200", 'z'));
    // Closing the reader leaves the writer's lock in place.
    ix_close(&b);
    ASSERT_TRUE(open_pair(b, data, SHAPE, false));
    EXPECT_TRUE(b.read_only);
    ix_close(&b);
    ix_close(&a);
    ASSERT_TRUE(open_pair(b, data, SHAPE, false));
    EXPECT_FALSE(b.read_only);
    ix_close(&b);
}

TEST_F(lock_fixture, FilesTheSystemWillNotWriteOpenReadOnly) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    ix_handle h;
    ASSERT_TRUE(open_pair(h, data, SHAPE, true));
    ASSERT_NO_FATAL_FAILURE(insert(h, "K1"));
    ix_close(&h);
    chmod(index.c_str(), 0444);
    chmod(data.c_str(), 0444);
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    EXPECT_TRUE(h.read_only);
    bytes r = make_record(SHAPE, "K1");
    ix_find(&h, r.data());
    EXPECT_EQ(h.status, IX_OK);
    ix_insert(&h, make_record(SHAPE, "K2").data());
    EXPECT_EQ(h.status, IX_LOCKED);
    ix_close(&h);
}

}  // namespace

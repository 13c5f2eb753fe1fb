// A writer killed at random moments: a child process inserts, deletes,
// replaces and reinserts (reusing deleted records) records of a pair,
// logging each operation before and after it; the parent kills it with
// SIGKILL and reopens the pair. Every logged operation must be there, the
// one under way at most missing, the pair undamaged and fully scannable,
// and the next writer must carry on from it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <random>

#include "ix_test_util.h"

namespace {

constexpr int KEYS = 500;  // few enough that records are deleted and reused, many enough for splits

struct log_entry {
    uint8_t done;  // 0 before the operation, 1 after it returned IX_OK
    uint8_t op;    // 'I' insert, 'D' delete, 'R' replace
    uint16_t unused;
    int32_t key;
    uint32_t payload;
};

std::string key_text(int k) {
    char t[16];
    snprintf(t, sizeof t, "K%05d", k);
    return t;
}

bytes record_for(const pair_shape &s, int key, uint32_t payload) {
    bytes r = make_record(s, key_text(key), uint8_t(payload));
    const size_t at = size_t(s.key_offset + s.key_length);  // the payload after the key
    for (int i = 0; i < 4 && at + size_t(i) < r.size(); ++i) r[at + size_t(i)] = uint8_t(payload >> (8 * i));
    return r;
}

// The child: works on the pair until it is killed. Exits on its own only
// when an operation gives an unexpected status.
[[noreturn]] void writer(const std::string &data, const pair_shape &s, const std::string &log_path, unsigned seed) {
    int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ix_handle h;
    if (log < 0 || !open_pair(h, data, s, false) || h.read_only || h.damaged) _exit(2);
    std::set<int> present;
    bytes rec(size_t(s.record_length), 0);
    for (ix_first(&h, rec.data()); h.status == IX_OK; ix_next(&h, rec.data()))
        present.insert(atoi(key_of(s, rec).c_str() + 1));
    if (h.status != IX_END) _exit(3);
    std::mt19937 rng(seed);
    for (uint32_t n = 1;; ++n) {
        const int key = int(rng() % KEYS);
        const uint32_t payload = seed << 16 | n;
        const bool has = present.count(key) > 0;
        log_entry e{0, uint8_t(has ? (rng() % 3 ? 'D' : 'R') : 'I'), 0, key, payload};
        if (write(log, &e, sizeof e) != sizeof e) _exit(4);
        bytes r = record_for(s, key, payload);
        if (e.op == 'I') ix_insert(&h, r.data());
        if (e.op == 'D') ix_delete(&h, r.data());
        if (e.op == 'R') ix_replace(&h, r.data());
        if (h.status != IX_OK) _exit(5);
        if (e.op == 'D')
            present.erase(key);
        else
            present.insert(key);
        e.done = 1;
        if (write(log, &e, sizeof e) != sizeof e) _exit(4);
    }
}

std::vector<log_entry> read_log(const std::string &path) {
    bytes b = read_file(path);
    std::vector<log_entry> out(b.size() / sizeof(log_entry));
    if (!out.empty()) memcpy(out.data(), b.data(), out.size() * sizeof(log_entry));
    return out;
}

// The records of a pair as a full scan delivers them; the scan must end
// with IX_END within as many steps as the data file has records.
std::map<int, bytes> scan_all(ix_handle &h, const pair_shape &s, size_t bound) {
    std::map<int, bytes> out;
    bytes rec(size_t(s.record_length), 0);
    size_t steps = 0;
    for (ix_first(&h, rec.data()); h.status == IX_OK && steps <= bound; ix_next(&h, rec.data()), ++steps) {
        int key = atoi(key_of(s, rec).c_str() + 1);
        EXPECT_TRUE(out.emplace(key, rec).second) << "delivered twice: " << key;
    }
    EXPECT_EQ(h.status, IX_END);
    EXPECT_LE(steps, bound);
    return out;
}

class killed_writer : public ::testing::TestWithParam<pair_shape> {};

TEST_P(killed_writer, EveryCompletedOperationSurvivesAndTheInterruptedOneAtMostIsMissing) {
    const pair_shape s = GetParam();
    scratch_dir dir;
    const std::string data = dir.path("LIST.DAT"), index = dir.path("LIST.PTR"), log = dir.path("ops.log");
    ix_handle h;
    ASSERT_TRUE(open_pair(h, data, s, true));
    ix_close(&h);
    std::map<int, bytes> model;  // what the pair holds
    std::set<int> touched_by_interrupted;
    std::mt19937 rng(77);
    int completed = 0, interrupted = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::remove(log.c_str());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) writer(data, s, log, unsigned(round + 1));
        usleep(useconds_t(500 + rng() % 12000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        // The model after every completed operation; the last one begun and
        // not completed may have happened or not.
        log_entry open_op{};
        bool under_way = false;
        for (const log_entry &e : read_log(log)) {
            under_way = !e.done;
            if (!e.done) {
                open_op = e;
                continue;
            }
            ++completed;
            if (e.op == 'D')
                model.erase(e.key);
            else
                model[e.key] = record_for(s, e.key, e.payload);
        }
        ASSERT_TRUE(open_pair(h, data, s, false)) << h.status;
        EXPECT_FALSE(h.read_only);  // the killed writer's lock went with it
        EXPECT_FALSE(h.damaged);
        EXPECT_EQ(h.mended, 0);  // nothing of the kind an index-first writer leaves
        const size_t bound = read_file(data).size() / size_t(s.record_length) + 1;
        std::map<int, bytes> found = scan_all(h, s, bound);
        if (under_way) {
            ++interrupted;
            const int k = open_op.key;
            touched_by_interrupted.insert(k);
            std::optional<bytes> before, after;
            if (model.count(k)) before = model[k];
            if (open_op.op != 'D') after = record_for(s, k, open_op.payload);
            std::optional<bytes> now;
            if (found.count(k)) now = found[k];
            EXPECT_TRUE(now == before || now == after) << "interrupted operation on " << k;
            if (now)
                model[k] = *now;
            else
                model.erase(k);
        }
        ASSERT_EQ(found.size(), model.size());
        EXPECT_TRUE(found == model);
        // Searches agree with the scan, for present and absent keys.
        for (int k = 0; k < KEYS; k += 7) {
            bytes r = record_for(s, k, 0);
            ix_find(&h, r.data());
            if (model.count(k)) {
                EXPECT_EQ(h.status, IX_OK) << k;
                EXPECT_EQ(r, model[k]) << k;
            } else {
                EXPECT_EQ(h.status, IX_NOT_FOUND) << k;
            }
        }
        ix_close(&h);
    }
    EXPECT_GT(completed, 300);
    EXPECT_GT(interrupted, 0);

    // A rebuild from the data file finds every record of the model; at most
    // the records of interrupted operations come back besides.
    ix_rebuild_report report;
    h = ix_handle();
    snprintf(h.data_name, sizeof h.data_name, "%s", data.c_str());
    ix_rebuild(&h, &report);
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_TRUE(report.shape_from_header);
    // Records an interrupted delete left unmarked share a key with a later
    // insert: the indexed one is kept.
    EXPECT_LE(report.left_out, interrupted);
    ASSERT_TRUE(open_pair(h, data, s, false));
    EXPECT_FALSE(h.damaged);
    std::map<int, bytes> rebuilt = scan_all(h, s, read_file(data).size() / size_t(s.record_length) + 1);
    for (auto &m : model) EXPECT_EQ(rebuilt[m.first], m.second) << m.first;
    for (auto &r : rebuilt) {
        if (!model.count(r.first)) {
            EXPECT_TRUE(touched_by_interrupted.count(r.first)) << r.first;
        }
    }
    ix_close(&h);
}

INSTANTIATE_TEST_SUITE_P(Shapes, killed_writer,
                         ::testing::Values(pair_shape{32, 4, 8, IX_SINGLE_CHAIN}, pair_shape{24, 2, 6, 0}));

}  // namespace

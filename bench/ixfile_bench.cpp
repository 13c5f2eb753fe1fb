// Speed of the indexed file engine on address files and mailing files of
// 1,000, 10,000 and 100,000 records, with the same inserts and searches
// through SQLite beside them when it is available; and the memory an open
// address file of 100,000 and 1,000,000 records holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ixfile/ix.h"

#ifdef PELIM_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace {

constexpr int RL = 260, NAME = 12, NAME_LEN = 40, SEQ = 52, ZIP = 0;

// Surnames in groups that share their first four letters, as real lists do.
const char *SURNAMES[] = {
    "ANDERSON", "ANDERSEN", "ANDREWS",  "ANDRADE",  "MARTIN",   "MARTINEZ", "MARTINS",   "MARTINO",  "JOHNSON",
    "JOHNSTON", "JOHNS",    "JOHNSTONE", "WILLIAMS", "WILLIS",  "WILLIAMSON", "WILKINS", "WILKINSON", "BROWN",
    "BROWNE",   "BROWNING", "BROWNELL", "GARCIA",   "GARDNER",  "GARDINER", "GARNER",   "HARRIS",    "HARRISON",
    "HARRINGTON", "HARPER", "MILLER",   "MILLS",    "MILLARD",  "MILNE",    "THOMPSON", "THOMAS",    "THOMSEN",
    "ROBERTS",  "ROBERTSON", "ROBINSON", "ROBBINS", "CAMPBELL", "CAMPOS",   "CAMERON",  "MCDONALD",  "MCDOWELL",
    "MCDANIEL", "CARTER",   "CARTWRIGHT", "CARR",   "STEVENS",  "STEVENSON", "STEWART", "STEPHENS",  "RICHARDS",
    "RICHARDSON", "RICHMOND", "EDWARDS", "EDMONDS", "COLLINS",  "COLEMAN",  "COLE",     "PETERSON",  "PETERS",
    "PETTY",    "SANDERS",  "SANDOVAL", "SANCHEZ",  "FERGUSON", "FERNANDEZ", "HERNANDEZ", "HENDERSON", "HENDRICKS",
    "WASHINGTON", "WALKER", "WALLACE",  "WALTERS",  "LEE",      "LEWIS",    "YOUNG",    "KING",      "KINGSLEY",
    "NELSON",   "NEWMAN",   "NEWTON",   "PATTERSON", "PATEL",   "PARKER",   "PARKS",    "PARSONS",   "SCHMIDT",
    "SCHNEIDER", "SCHULTZ", "SCHWARTZ", "BAKER",    "BAILEY",   "BARNES",   "BARKER",   "BARNETT"};
const char *FIRSTS[] = {"JAMES", "MARY",  "JOHN",   "PATRICIA", "ROBERT", "JENNIFER", "MICHAEL", "LINDA",
                        "DAVID", "ELIZABETH", "WILLIAM", "BARBARA", "RICHARD", "SUSAN", "JOSEPH", "JESSICA",
                        "THOMAS", "SARAH", "CHARLES", "KAREN",   "DANIEL", "NANCY",    "MATTHEW", "LISA",
                        "ANTHONY", "BETTY", "MARK",  "HELEN",  "PAUL",     "SANDRA", "STEVEN",   "DONNA"};

void put32(uint8_t *p, int32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(v) >> (8 * i));
}

struct person {
    std::string name;
    int32_t seq;
    std::string zip;
};

// n people in random order: surname, first name and initial; the sequence
// number tells equal names apart.
const std::vector<person> &people(int n) {
    static std::map<int, std::vector<person>> made;
    auto &list = made[n];
    if (!list.empty()) return list;
    std::mt19937 rng{unsigned(n)};
    std::map<std::string, int32_t> seen;
    for (int i = 0; i < n; ++i) {
        std::string name = std::string(SURNAMES[rng() % (sizeof SURNAMES / sizeof *SURNAMES)]) + " " +
                           FIRSTS[rng() % (sizeof FIRSTS / sizeof *FIRSTS)] + " " + char('A' + rng() % 26);
        char zip[8];
        snprintf(zip, sizeof zip, "%05u", unsigned(rng() % 100000));
        list.push_back({name, ++seen[name], zip});
    }
    return list;
}

void fill(uint8_t *rec, const person &p) {
    memset(rec, 0, RL);
    memcpy(rec + ZIP, p.zip.data(), p.zip.size());
    memcpy(rec + NAME, p.name.data(), std::min<size_t>(p.name.size(), NAME_LEN));
    put32(rec + SEQ, p.seq);
    memcpy(rec + 56, "1 MAIN STREET", 13);
    memcpy(rec + 176, "SPRINGFIELD", 11);
    memcpy(rec + 202, "IL", 2);
}

std::string folder() {
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/ixbenchXXXXXX";
        dir = mkdtemp(tmpl);
        atexit([] { std::filesystem::remove_all(dir); });
    }
    return dir;
}

struct kind {
    const char *name;
    uint8_t flags;
    int16_t key_offset, key_length;
};
const kind ADDRESS{"ADR", IX_SINGLE_CHAIN, NAME, 44};  // name and sequence number
const kind MAILING{"MAI", 0, ZIP, 56};                 // ZIP code, name and sequence number

void create(ix_handle &h, const kind &k, int n, const char *tag) {
    std::string path = folder() + "/" + tag + std::to_string(n) + "." + k.name;
    std::filesystem::remove(path);
    std::filesystem::remove(path.substr(0, path.rfind('.')) + ".PTR");
    h = ix_handle();
    snprintf(h.data_name, sizeof h.data_name, "%s", path.c_str());
    h.record_length = RL, h.key_offset = k.key_offset, h.key_length = k.key_length, h.flags = k.flags;
    ix_create(&h);
    if (h.status != IX_OK) abort();
}

void insert_all(ix_handle &h, const std::vector<person> &list, size_t from, size_t to) {
    uint8_t rec[RL];
    for (size_t i = from; i < to; ++i) {
        fill(rec, list[i]);
        ix_insert(&h, rec);
        if (h.status != IX_OK) abort();
    }
}

void per_record(benchmark::State &state, double ops) {
    state.counters["per_op"] = benchmark::Counter(ops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A built pair per kind and size, kept open for the searching benchmarks.
ix_handle &built(const kind &k, int n) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<ix_handle>> pairs;
    auto &slot = pairs[{k.name, n}];
    if (!slot) {
        slot.reset(new ix_handle);
        create(*slot, k, n, "S");
        insert_all(*slot, people(n), 0, size_t(n));
    }
    return *slot;
}

void Build(benchmark::State &state, const kind &k) {
    const int n = int(state.range(0));
    const auto &list = people(n);
    for (auto _ : state) {
        state.PauseTiming();
        ix_handle h;
        create(h, k, n, "B");
        state.ResumeTiming();
        insert_all(h, list, 0, size_t(n));
        state.PauseTiming();
        ix_close(&h);
        state.ResumeTiming();
    }
    per_record(state, double(n) * double(state.iterations()));
}

// The searches' keys, worked out before the timing: the first KEYS bytes of
// each record (both kinds of key lie there), in the order the searches use
// them, so that the timed loop reads them one after another whatever the
// size and its cost is the engine's.
constexpr size_t KEYS = 56;
constexpr size_t STRIDE = 7919;

const std::vector<uint8_t> &search_keys(int n) {
    static std::map<int, std::vector<uint8_t>> made;
    auto &keys = made[n];
    if (!keys.empty()) return keys;
    const auto &list = people(n);
    keys.resize(size_t(n) * KEYS);
    uint8_t rec[RL];
    for (size_t i = 0; i < size_t(n); ++i) {
        fill(rec, list[(i * STRIDE) % size_t(n)]);
        memcpy(keys.data() + i * KEYS, rec, KEYS);
    }
    return keys;
}

// One untimed pass over every key, so that what the engine fills in on
// first use is not charged to the first timed searches.
void warm_up(ix_handle &h, const std::vector<uint8_t> &keys, int n) {
    uint8_t rec[RL] = {};
    for (size_t i = 0; i < size_t(n); ++i) {
        memcpy(rec, keys.data() + i * KEYS, KEYS);
        ix_find(&h, rec);
        if (h.status != IX_OK) abort();
    }
}

void Find(benchmark::State &state, const kind &k) {
    const int n = int(state.range(0));
    ix_handle &h = built(k, n);
    const auto &keys = search_keys(n);
    warm_up(h, keys, n);
    uint8_t rec[RL] = {};
    size_t i = 0;
    for (auto _ : state) {
        memcpy(rec, keys.data() + i * KEYS, KEYS);
        if (++i == size_t(n)) i = 0;
        ix_find(&h, rec);
        if (h.status != IX_OK) abort();
    }
    per_record(state, double(state.iterations()));
}

// A search by the first letters of a name, as the name lookup does.
void Partial(benchmark::State &state, const kind &k) {
    const int n = int(state.range(0));
    ix_handle &h = built(k, n);
    const auto &keys = search_keys(n);
    warm_up(h, keys, n);
    uint8_t rec[RL] = {};
    size_t i = 0, turn = 0;
    for (auto _ : state) {
        memcpy(rec, keys.data() + i * KEYS, KEYS);
        if (++i == size_t(n)) i = 0;
        int16_t len = int16_t(4 + ++turn % 8);
        ix_find_partial(&h, rec, len);
        if (h.status != IX_OK) abort();
    }
    per_record(state, double(state.iterations()));
}

void Scan(benchmark::State &state, const kind &k) {
    const int n = int(state.range(0));
    ix_handle &h = built(k, n);
    uint8_t rec[RL];
    for (auto _ : state) {
        int count = 0;
        for (ix_first(&h, rec); h.status == IX_OK; ix_next(&h, rec)) ++count;
        if (count != n) abort();
    }
    per_record(state, double(n) * double(state.iterations()));
}

// Deleting every second record, then (untimed) putting them back.
void DeleteHalf(benchmark::State &state, const kind &k, bool time_delete) {
    const int n = int(state.range(0));
    ix_handle &h = built(k, n);
    const auto &list = people(n);
    uint8_t rec[RL];
    for (auto _ : state) {
        if (!time_delete) state.PauseTiming();
        for (size_t i = 0; i < size_t(n); i += 2) {
            fill(rec, list[i]);
            ix_delete(&h, rec);
            if (h.status != IX_OK) abort();
        }
        if (time_delete) state.PauseTiming(); else state.ResumeTiming();
        for (size_t i = 0; i < size_t(n); i += 2) {
            fill(rec, list[i]);
            ix_insert(&h, rec);
            if (h.status != IX_OK) abort();
        }
        if (time_delete) state.ResumeTiming();
    }
    per_record(state, double((n + 1) / 2) * double(state.iterations()));
}

// Resident memory of the process in bytes, from /proc/self/statm.
double resident_bytes() {
    long pages = 0, resident = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Heap in use: small blocks and the large ones given their own mappings.
double heap_in_use() {
    struct mallinfo2 mi = mallinfo2();
    return double(mi.uordblks + mi.hblkhd);
}

// What an open address file of n records holds in memory: the growth of
// resident memory and of the heap in use from before its creation to after
// it was built and every record searched once (so that all the engine keeps
// of it has been filled). The records and search keys are made beforehand.
void Address_Memory(benchmark::State &state) {
    const int n = int(state.range(0));
    const auto &list = people(n);
    const auto &keys = search_keys(n);
    for (auto _ : state) {
        malloc_trim(0);
        const double rss0 = resident_bytes(), heap0 = heap_in_use();
        ix_handle h;
        create(h, ADDRESS, n, "M");
        insert_all(h, list, 0, size_t(n));
        warm_up(h, keys, n);
        state.counters["built_rss_MB"] = (resident_bytes() - rss0) / 1e6;
        state.counters["built_heap_MB"] = (heap_in_use() - heap0) / 1e6;
        ix_close(&h);
        malloc_trim(0);
        const double rss1 = resident_bytes(), heap1 = heap_in_use();
        ix_open(&h);  // the handle keeps its data name
        if (h.status != IX_OK) abort();
        warm_up(h, keys, n);
        state.counters["opened_rss_MB"] = (resident_bytes() - rss1) / 1e6;
        state.counters["opened_heap_MB"] = (heap_in_use() - heap1) / 1e6;
        ix_close(&h);
    }
}

void Address_Build(benchmark::State &s) { Build(s, ADDRESS); }
void Address_Find(benchmark::State &s) { Find(s, ADDRESS); }
void Address_Partial(benchmark::State &s) { Partial(s, ADDRESS); }
void Address_Scan(benchmark::State &s) { Scan(s, ADDRESS); }
void Address_DeleteHalf(benchmark::State &s) { DeleteHalf(s, ADDRESS, true); }
void Address_Reinsert(benchmark::State &s) { DeleteHalf(s, ADDRESS, false); }
void Mailing_Build(benchmark::State &s) { Build(s, MAILING); }
void Mailing_Find(benchmark::State &s) { Find(s, MAILING); }
void Mailing_Scan(benchmark::State &s) { Scan(s, MAILING); }

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(Address_Build) SIZES;
BENCHMARK(Address_Find) SIZES;
BENCHMARK(Address_Partial) SIZES;
BENCHMARK(Address_Scan) SIZES;
BENCHMARK(Address_DeleteHalf) SIZES;
BENCHMARK(Address_Reinsert) SIZES;
BENCHMARK(Mailing_Build) SIZES;
BENCHMARK(Mailing_Find) SIZES;
BENCHMARK(Mailing_Scan) SIZES;
BENCHMARK(Address_Memory)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef PELIM_HAVE_SQLITE
// The same address records in SQLite: one INSERT per record in autocommit
// mode, synchronous=OFF, a primary key on name and sequence number.
struct sql_file {
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr, *find = nullptr, *partial = nullptr;

    explicit sql_file(const std::string &path) {
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) abort();
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE address(name BLOB, seq INTEGER, rec BLOB, PRIMARY KEY(name, seq))", nullptr,
                     nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO address VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT rec FROM address WHERE name = ?1 AND seq = ?2", -1, &find, nullptr);
        sqlite3_prepare_v2(db, "SELECT rec FROM address WHERE name >= ?1 ORDER BY name, seq LIMIT 1", -1, &partial,
                           nullptr);
    }
    ~sql_file() {
        sqlite3_finalize(insert);
        sqlite3_finalize(find);
        sqlite3_finalize(partial);
        sqlite3_close(db);
    }
    void add(const person &p) {
        uint8_t rec[RL];
        fill(rec, p);
        sqlite3_bind_blob(insert, 1, p.name.data(), int(p.name.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, p.seq);
        sqlite3_bind_blob(insert, 3, rec, RL, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) abort();
        sqlite3_reset(insert);
    }
    void get(sqlite3_stmt *st, const std::string &name, int32_t seq, uint8_t *rec) {
        sqlite3_bind_blob(st, 1, name.data(), int(name.size()), SQLITE_STATIC);
        if (st == find) sqlite3_bind_int(st, 2, seq);
        if (sqlite3_step(st) != SQLITE_ROW) abort();
        memcpy(rec, sqlite3_column_blob(st, 0), RL);
        sqlite3_reset(st);
    }
};

sql_file &sql_built(int n) {
    static std::map<int, std::unique_ptr<sql_file>> files;
    auto &f = files[n];
    if (!f) {
        f.reset(new sql_file(folder() + "/S" + std::to_string(n) + ".db"));
        for (const person &p : people(n)) f->add(p);
    }
    return *f;
}

void Sqlite_Build(benchmark::State &state) {
    const int n = int(state.range(0));
    const auto &list = people(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<sql_file>(folder() + "/B" + std::to_string(n) + ".db");
        state.ResumeTiming();
        for (const person &p : list) f->add(p);
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    per_record(state, double(n) * double(state.iterations()));
}

void Sqlite_Find(benchmark::State &state) {
    const int n = int(state.range(0));
    sql_file &f = sql_built(n);
    const auto &list = people(n);
    uint8_t rec[RL];
    size_t i = 0;
    for (auto _ : state) {
        const person &p = list[(i++ * 7919) % size_t(n)];
        f.get(f.find, p.name, p.seq, rec);
    }
    per_record(state, double(state.iterations()));
}

void Sqlite_Partial(benchmark::State &state) {
    const int n = int(state.range(0));
    sql_file &f = sql_built(n);
    const auto &list = people(n);
    uint8_t rec[RL];
    size_t i = 0;
    for (auto _ : state) {
        const person &p = list[(i++ * 7919) % size_t(n)];
        f.get(f.partial, p.name.substr(0, 4 + i % 8), 0, rec);
    }
    per_record(state, double(state.iterations()));
}

BENCHMARK(Sqlite_Build)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Sqlite_Find) SIZES;
BENCHMARK(Sqlite_Partial) SIZES;
#endif

}  // namespace

BENCHMARK_MAIN();

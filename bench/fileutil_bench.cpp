// Speed of the address file utilities at 100,000 records: text import into
// a new address file, the two exports, a merge into an empty file and a
// listing to the printer, each through the logic the screens call, with the
// files, handles and printer stream passed in.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "addrbook/address_file.h"
#include "fileutil/exports.h"
#include "fileutil/listing.h"
#include "fileutil/merge.h"
#include "fileutil/place.h"
#include "fileutil/record_filter.h"
#include "fileutil/text_reader.h"
#include "platform/printer.h"

namespace {

constexpr int N = 100000;

const char *SURNAMES[] = {"ANDERSON", "MARTINEZ", "JOHNSON", "WILLIAMS", "BROWN",   "GARCIA",  "HARRIS",
                          "MILLER",   "THOMPSON", "ROBERTS", "CAMPBELL", "CARTER",  "STEVENS", "RICHARDS",
                          "EDWARDS",  "COLLINS",  "PETERSON", "SANDERS", "FERGUSON", "WALKER", "YOUNG"};
const char *FIRSTS[] = {"JAMES", "MARY", "JOHN", "PATRICIA", "ROBERT", "JENNIFER", "MICHAEL", "LINDA"};

// A folder of its own under /tmp, the current folder while the benchmark runs.
struct bench_folder {
    std::string path;
    bench_folder() {
        char name[] = "/tmp/pelim_bench_XXXXXX";
        path = mkdtemp(name);
        std::filesystem::current_path(path);
    }
    ~bench_folder() {
        std::error_code ec;
        std::filesystem::current_path("/tmp", ec);
        std::filesystem::remove_all(path, ec);
    }
};

bench_folder &folder() {
    static bench_folder f;
    return f;
}

// Deletes a data file and its index so each iteration starts without them. The index name swaps
// everything after the last '.' for ".PTR", so "imp.adr" gives "imp.PTR". A name with no '.' has
// ".PTR" appended whole.
void remove_pair(const char *name) {
    std::remove(name);
    std::string index = name;
    index = index.substr(0, index.rfind('.')) + ".PTR";
    std::remove(index.c_str());
}

// The 100,000-record address file "big.adr", in random order of names.
void make_source() {
    // The source is built once per process and shared by every benchmark. folder() runs first so
    // that "big.adr" and "big.txt" are made inside the temporary folder.
    static bool made = false;
    if (made) return;
    made = true;
    folder();
    ix_handle h;
    create_pair(h, "big.adr", ADDRESS_FILE_SHAPE);
    std::mt19937 rng(7);
    address_rec r;
    for (int i = 0; i < N; ++i) {
        r.clear();
        // Names are unique, so that the screens ask no add/replace question.
        std::snprintf(r.name(), AR_NAME_LEN, "%s %s %c %d", SURNAMES[rng() % 21], FIRSTS[rng() % 8],
                      'A' + int(rng() % 26), i);
        std::snprintf(r.line1(), AR_LINE_LEN, "%d MAIN ST", int(rng() % 9999));
        if (i % 3 == 0) std::strcpy(r.line2(), "SUITE 100");
        std::strcpy(r.city(), "SPRINGFIELD");
        std::strcpy(r.state(), "IL");
        std::snprintf(r.zip(), AR_ZIP_LEN, "%05d-%04d", int(rng() % 100000), int(rng() % 10000));
        insert_next_seq(h, r);
    }
    ix_close(&h);
    // The text file of the same records, as the text export writes it.
    ix_open(&h);
    FILE *out = std::fopen("big.txt", "wb");
    export_records(h, r, out, export_format::text, {});
    std::fclose(out);
    ix_close(&h);
}

// Each timed iteration includes deleting and re-creating "imp.adr". Every parsed line is placed
// with a chooser that always answers add, and the iteration is marked as an error if fewer than N
// records were placed.
void Logic_TextImport(benchmark::State &state) {
    make_source();
    for (auto _ : state) {
        remove_pair("imp.adr");
        ix_handle into;
        create_pair(into, "imp.adr", ADDRESS_FILE_SHAPE);
        FILE *in = std::fopen("big.txt", "rb");
        text_reader reader(in);
        address_rec rec;
        int64_t placed = 0;
        while (reader.next(rec))
            if (was_placed(place_address(into, rec, [](const address_rec &, const address_rec &) {
                    return place_choice::add;
                })))
                ++placed;
        std::fclose(in);
        ix_close(&into);
        if (placed != N) state.SkipWithError("not every line imported");
    }
}

// The source pair stays open across iterations. Each iteration reopens "out.exp" with "wb", which
// empties it, so its file size never grows from one iteration to the next.
void Logic_Export(benchmark::State &state, export_format format) {
    make_source();
    ix_handle h;
    open_pair(h, "big.adr", ADDRESS_FILE_SHAPE);
    address_rec rec;
    for (auto _ : state) {
        FILE *out = std::fopen("out.exp", "wb");
        export_counts c = export_records(h, rec, out, format, {});
        std::fclose(out);
        if (c.exported != N) state.SkipWithError("not every record exported");
    }
    ix_close(&h);
}
void Logic_TextExport(benchmark::State &s) { Logic_Export(s, export_format::text); }
void Logic_CassExport(benchmark::State &s) { Logic_Export(s, export_format::cass); }

// The filter has empty first arguments and the ZIP range 00000 to 99999-9999. The placed count
// against N confirms that every record came through the filter into a freshly created "into.adr".
void Logic_MergeIntoEmpty(benchmark::State &state) {
    make_source();
    ix_handle from;
    open_pair(from, "big.adr", ADDRESS_FILE_SHAPE);
    address_rec rec;
    record_filter all = make_record_filter("", "", "00000", "99999-9999");
    for (auto _ : state) {
        remove_pair("into.adr");
        ix_handle into;
        create_pair(into, "into.adr", ADDRESS_FILE_SHAPE);
        int64_t placed = 0;
        merge_records(from, rec, all,
                      [&](const address_rec &r) {
                          // The bool from was_placed adds 1 for each record actually placed and 0
                          // for any that was not.
                          placed += was_placed(place_address(
                              into, r, [](const address_rec &, const address_rec &) { return place_choice::add; }));
                          return true;
                      },
                      {});
        ix_close(&into);
        if (placed != N) state.SkipWithError("not every record merged");
    }
    ix_close(&from);
}

void Logic_ListToPrinter(benchmark::State &state) {
    make_source();
    ix_handle h;
    open_pair(h, "big.adr", ADDRESS_FILE_SHAPE);
    address_rec rec;
    record_filter all = make_record_filter("", "", "00000", "99999-9999");
    // plat::printer_open writes to this relative name, so the listing lands in the benchmark
    // folder. The file is deleted before each iteration so that no run appends to the last one.
    setenv("PELIM_PRINTER", "listing.prn", 1);
    for (auto _ : state) {
        std::remove("listing.prn");
        FILE *printer = plat::printer_open();
        // Each record that passes the filter is formatted straight to the printer stream by
        // print_listing_block.
        listing_counts c = list_records(h, rec, all, [&](const address_rec &r) { return print_listing_block(printer, r); }, {});
        plat::printer_close(printer);
        if (c.listed != N) state.SkipWithError("not every record listed");
    }
    ix_close(&h);
}

// Each benchmark runs exactly three iterations, reported in milliseconds, because one iteration
// already handles all 100,000 records.
#define ONCE ->Unit(benchmark::kMillisecond)->Iterations(3)
BENCHMARK(Logic_TextImport) ONCE;
BENCHMARK(Logic_TextExport) ONCE;
BENCHMARK(Logic_CassExport) ONCE;
BENCHMARK(Logic_MergeIntoEmpty) ONCE;
BENCHMARK(Logic_ListToPrinter) ONCE;

}  // namespace

BENCHMARK_MAIN();

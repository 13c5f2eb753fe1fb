// Speed of a bulk mailing of 100,000 addresses: the mailing file built from
// the address file through the ZIP range, read in presort order, and every
// piece formatted to a printer file (laser #10 envelopes, with and without
// the permit imprint); and the presort statistics of the same mailing.
// Peak memory is reported beside the times.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "addrbook/address_file.h"
#include "bulk/bulk_run.h"
#include "bulk/mailing_file.h"
#include "bulk/presort_stats.h"
#include "platform/printer.h"
#include "print/layout.h"

namespace {

constexpr int ADDRESSES = 100000;
const char *const STATES[] = {"NY", "NJ", "PA", "MA", "CT", "VT", "TX", "CA", "IL", "OH"};
const char *const STREETS[] = {"MAIN ST", "OAK AVE", "ELM ST", "PARK RD", "BOX"};

long peak_rss_mb() {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// A folder of its own holding "list.adr" of 100,000 addresses: names in
// random order, ZIP codes clustered in a few hundred 5-digit codes, two
// thirds of them ZIP+4, a state per 3-digit prefix.
struct mailing_setup {
    std::string folder;
    ix_handle addresses;
    address_rec sender{};

    mailing_setup() {
        char tmpl[] = "/tmp/pelim-bulk-bench-XXXXXX";
        folder = mkdtemp(tmpl);
        std::filesystem::current_path(folder);
        std::mt19937 rng(12345);
        create_pair(addresses, "list.adr", ADDRESS_FILE_SHAPE);
        address_rec r;
        for (int i = 0; i < ADDRESSES; ++i) {
            r.clear();
            int zip5 = 10000 + static_cast<int>(rng() % 400) * 211;
            std::snprintf(r.name(), AR_NAME_LEN, "PERSON %08u %d", static_cast<unsigned>(rng()), i);
            std::snprintf(r.line1(), AR_LINE_LEN, "%u %s", 1 + static_cast<unsigned>(rng() % 9999),
                          STREETS[rng() % 5]);
            std::snprintf(r.city(), AR_CITY_LEN, "CITY %d", zip5 / 1000);
            std::snprintf(r.state(), AR_STATE_LEN, "%s", STATES[(zip5 / 100) % 10]);
            if (rng() % 3) std::snprintf(r.zip(), AR_ZIP_LEN, "%05d-%04u", zip5, static_cast<unsigned>(rng() % 50));
            else std::snprintf(r.zip(), AR_ZIP_LEN, "%05d", zip5);
            ix_insert(&addresses, r.raw);
            if (addresses.status != IX_OK) std::abort();
        }
        std::strcpy(sender.name(), "ACME SUPPLY");
        std::strcpy(sender.line1(), "PO BOX 678");
        std::strcpy(sender.city(), "SPRINGFIELD");
        std::strcpy(sender.state(), "IL");
        std::strcpy(sender.zip(), "62701");
        setenv("PELIM_PRINTER", (folder + "/printer.prn").c_str(), 1);
    }
    ~mailing_setup() {
        ix_close(&addresses);
        std::filesystem::current_path("/");
        std::filesystem::remove_all(folder);
    }
};

mailing_setup &setup() {
    static mailing_setup s;
    return s;
}

// F10 from the built address file to the completion of the run: the
// mailing file built and deleted, every piece in the printer file.
void BulkMailing(benchmark::State &state, int32_t permit) {
    mailing_setup &s = setup();
    layout_values layout;
    run_values run;
    run.permit_number = permit;
    std::strcpy(run.permit_city, "SPRINGFIELD");
    std::strcpy(run.permit_state, "IL");
    run.mail_class = 'B';
    run.zip4_discount = 'Y';
    long long bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(s.folder + "/printer.prn");
        FILE *out = plat::printer_open();
        print_job job;
        job.out = out;
        job.setup.printer_type = 'H';
        job.setup.paper_number = PAPER_NO10;
        job.setup.feed = 'A';
        job.setup.return_size = 'C';
        apply_paper_layout(job.setup.paper_number, layout);
        job.layout = &layout;
        job.run = &run;
        state.ResumeTiming();

        ix_handle mailing;
        address_rec rec;
        mailing_build_result built = build_mailing_file(mailing, s.addresses, s.sender, "00000", "99999-9999", rec);
        if (built.outcome != mailing_build::built || built.selected != ADDRESSES) std::abort();
        record_cursor cursor(mailing);
        cursor.next(rec.raw);
        run.pieces_sent = 0;
        run_result r = bulk_print_run(job, run_kind::bulk_mailing, s.sender, cursor, rec);
        close_mailing_file(mailing);
        if (r.outcome != run_outcome::complete || run.pieces_sent != ADDRESSES) std::abort();

        state.PauseTiming();
        plat::printer_close(out);
        bytes = static_cast<long long>(std::filesystem::file_size(s.folder + "/printer.prn"));
        state.ResumeTiming();
    }
    state.counters["printer_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_rss_MB"] = static_cast<double>(peak_rss_mb());
}

void BulkMailing_Envelopes(benchmark::State &state) { BulkMailing(state, 0); }
void BulkMailing_PermitEnvelopes(benchmark::State &state) { BulkMailing(state, 1234); }

// Only the printing: the mailing file read in presort order and every
// envelope formatted to the printer file (the file built untimed).
void PrintRun_Envelopes(benchmark::State &state) {
    mailing_setup &s = setup();
    layout_values layout;
    run_values run;
    ix_handle mailing;
    address_rec rec;
    build_mailing_file(mailing, s.addresses, s.sender, "00000", "99999-9999", rec);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(s.folder + "/printer.prn");
        FILE *out = plat::printer_open();
        print_job job;
        job.out = out;
        job.setup.paper_number = PAPER_NO10;
        apply_paper_layout(job.setup.paper_number, layout);
        job.layout = &layout;
        job.run = &run;
        state.ResumeTiming();
        record_cursor cursor(mailing);
        cursor.next(rec.raw);
        run.pieces_sent = 0;
        bulk_print_run(job, run_kind::bulk_mailing, s.sender, cursor, rec);
        if (run.pieces_sent != ADDRESSES) std::abort();
        state.PauseTiming();
        plat::printer_close(out);
        state.ResumeTiming();
    }
    close_mailing_file(mailing);
}

// Only the mailing file: built from the address file and deleted.
void MailingFile_Build(benchmark::State &state) {
    mailing_setup &s = setup();
    for (auto _ : state) {
        ix_handle mailing;
        address_rec rec;
        mailing_build_result built = build_mailing_file(mailing, s.addresses, s.sender, "00000", "99999-9999", rec);
        if (built.selected != ADDRESSES) std::abort();
        close_mailing_file(mailing);
    }
}

// The statistics run on a built mailing file: the groups counted in one pass
// and the report written to the printer file.
void Statistics_Count(benchmark::State &state, bool with_build) {
    mailing_setup &s = setup();
    layout_values layout;
    run_values run;
    ix_handle mailing;
    address_rec rec;
    if (!with_build) build_mailing_file(mailing, s.addresses, s.sender, "00000", "99999-9999", rec);
    FILE *out = plat::printer_open();
    print_job job;
    job.out = out;
    job.layout = &layout;
    job.run = &run;
    presort_totals totals;
    for (auto _ : state) {
        if (with_build) build_mailing_file(mailing, s.addresses, s.sender, "00000", "99999-9999", rec);
        record_cursor cursor(mailing);
        cursor.next(rec.raw);
        if (statistics_run(job, "list.adr", cursor, rec, totals) != stats_outcome::printed) std::abort();
        if (totals.pieces_sent != ADDRESSES) std::abort();
        if (with_build) close_mailing_file(mailing);
    }
    if (!with_build) close_mailing_file(mailing);
    plat::printer_close(out);
    state.counters["peak_rss_MB"] = static_cast<double>(peak_rss_mb());
}

void Statistics_FromMailingFile(benchmark::State &state) { Statistics_Count(state, false); }
void Statistics_WithMailingFile(benchmark::State &state) { Statistics_Count(state, true); }

}  // namespace

BENCHMARK(MailingFile_Build)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrintRun_Envelopes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BulkMailing_Envelopes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BulkMailing_PermitEnvelopes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Statistics_FromMailingFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Statistics_WithMailingFile)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

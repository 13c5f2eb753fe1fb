/*
 * Program entry point. With no arguments it runs the full-screen program through pelim_run. With
 * --version or --help it prints to standard output and returns 0, and with --repair FILE it
 * rebuilds that address file's index and returns 0 or 1. Any other first argument returns 2 with a
 * message on standard error.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "addrbook/address_file.h"
#include "app/pelim.h"
#include "platform/files.h"

#ifndef PELIM_VERSION
// A build can define PELIM_VERSION; otherwise this text is what --version prints.
#define PELIM_VERSION "5.30"
#endif

namespace {

const char USAGE[] =
    "Usage: pelim\n"
    "       pelim --repair FILE\n"
    "Pelimar: envelopes, labels and bulk mailings with POSTNET barcodes from\n"
    "address files, on a full-screen 80 x 25 terminal. It works in the current\n"
    "folder: settings in pelim.ini, help in pelim.hlp (or the installed one),\n"
    "address files as named on its screens.\n"
    "PELIM_PRINTER chooses the printer: unset, the file pelim.prn; a path; or\n"
    "|command, a pipe. PELIM_DRIVE_X names the folder of drive X:.\n"
    "\n"
    "  --repair FILE  rebuild the index of the address file FILE from its\n"
    "                 records (the old index is kept as FILE's .PTR.BAK)\n"
    "  --help         show this text and exit\n"
    "  --version      show the version and exit\n";

// pelim --repair FILE: the index of an address file rebuilt from its data
// file. Status 0 rebuilt, 1 not.
int repair(const char *name) {
    // An empty index name means the data file name was too long to form one.
    std::string index_name = index_file_name(name);
    if (index_name.empty()) {
        std::fprintf(stderr, "pelim: %s: the name is too long\n", name);
        return 1;
    }
    ix_rebuild_report report;
    // The report is filled with the number of records indexed and the number left out.
    int16_t rc = rebuild_pair(name, ADDRESS_FILE_SHAPE, &report);
    switch (rc) {
    case IX_OK: {
        std::string index = plat::existing_path(index_name);
        std::printf("%s: index %s rebuilt with %ld records", name, index.c_str(), static_cast<long>(report.records));
        // Records that repeat a name and number already indexed are left out of the new index and
        // only counted here.
        if (report.left_out > 0)
            std::printf(" (%ld more share a name and number and were left out)", static_cast<long>(report.left_out));
        std::printf("; the old index is kept as %s.BAK\n", index.c_str());
        return 0;
    }
    case IX_DATA_OPEN_FAILED:
        std::fprintf(stderr, "pelim: %s: no such address file\n", name);
        return 1;
    case IX_LOCKED:
        std::fprintf(stderr, "pelim: %s: in use by another copy of the program; close it there first\n", name);
        return 1;
    case IX_BAD_KEY:
        // IX_BAD_KEY is reported as a record length other than 260 bytes.
        std::fprintf(stderr, "pelim: %s: not an address file (its records are not 260 bytes long)\n", name);
        return 1;
    default:
        std::fprintf(stderr, "pelim: %s: the index could not be rebuilt (status %d)\n", name, rc);
        return 1;
    }
}

}  // namespace

int main(int argc, char **argv) {
    // Only argv[1] is looked at, in the order --version, --repair, --help, so any extra arguments
    // after --version or --help are ignored.
    if (argc > 1) {
        if (std::strcmp(argv[1], "--version") == 0) {
            std::printf("pelim (Pelimar) %s\n", PELIM_VERSION);
            return 0;
        }
        if (std::strcmp(argv[1], "--repair") == 0) {
            // --repair needs exactly one file name (argc of 3); anything else is a usage error
            // with status 2.
            if (argc != 3) {
                std::fprintf(stderr, "pelim: --repair needs the name of one address file\n");
                return 2;
            }
            return repair(argv[2]);
        }
        if (std::strcmp(argv[1], "--help") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        std::fprintf(stderr, "pelim: unknown option '%s'\nTry 'pelim --help'.\n", argv[1]);
        return 2;
    }
    return pelim_run();
}

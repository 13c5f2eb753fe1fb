#include <cstdio>
#include <cstring>

#include "app/pelim.h"

#ifndef PELIM_VERSION
#define PELIM_VERSION "5.30"
#endif

namespace {

const char USAGE[] =
    "Usage: pelim\n"
    "Pelimar: envelopes, labels and bulk mailings with POSTNET barcodes from\n"
    "address files, on a full-screen 80 x 25 terminal. It works in the current\n"
    "folder: settings in pelim.ini, help in pelim.hlp (or the installed one),\n"
    "address files as named on its screens.\n"
    "PELIM_PRINTER chooses the printer: unset, the file pelim.prn; a path; or\n"
    "|command, a pipe. PELIM_DRIVE_X names the folder of drive X:.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1) {
        if (std::strcmp(argv[1], "--version") == 0) {
            std::printf("pelim (Pelimar) %s\n", PELIM_VERSION);
            return 0;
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

// The installer pelcopy: asks for the target folder on the screen, then
// copies the product files from the folder the program lies in and reports
// on the standard output, in the terminal the user started it from.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "install/copy_product.h"
#include "install/install_paths.h"
#include "install/ui/target_screen.h"
#include "platform/services.h"
#include "platform/terminal_console.h"
#include "screen/scr.h"

#ifndef PELIM_VERSION
#define PELIM_VERSION "5.30"
#endif

namespace {

const char USAGE[] =
    "Usage: pelcopy\n"
    "Installs Pelimar: asks for a target folder (C: is your home folder),\n"
    "makes it if needed, and copies into it the product files that lie beside\n"
    "pelcopy: pelim, pelcopy, pelim.hlp, pelim.ini (only where the target has\n"
    "none), the documents and the sample address file.\n"
    "Exit status: 0 when installed, 4 when stopped or a file could not be copied.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

// The installer's own program path, as the system knows it.
std::string program_path(const char *argv0) {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return argv0 ? argv0 : "";
    path[n] = '\0';
    return path;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1) {
        if (std::strcmp(argv[1], "--version") == 0) {
            std::printf("pelcopy (Pelimar) %s\n", PELIM_VERSION);
            return 0;
        }
        if (std::strcmp(argv[1], "--help") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        std::fprintf(stderr, "pelcopy: unknown option '%s'\nTry 'pelcopy --help'.\n", argv[1]);
        return 2;
    }

    // A file size limit shows as a failed write, reported like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);

    char source_dir[PATH_MAX];
    if (!source_dir_from_program(program_path(argv[0]).c_str(), source_dir, sizeof source_dir)) {
        std::fputs("pelcopy: the folder of the program is too long a path.\n", stderr);
        return INSTALL_STOPPED;
    }

    plat::terminal_console terminal;
    if (!terminal.start()) {
        std::fputs("pelcopy: cannot use this terminal; check that TERM names it.\n", stderr);
        return 1;
    }
    plat::set_console(&terminal);
    char target_dir[INSTALL_TEXT_SIZE] = {};
    std::string why;
    target_answer answer = ask_target_directory(target_dir, why);
    scr_clear_screen();
    plat::con().refresh();
    plat::set_console(nullptr);
    terminal.stop();

    switch (answer) {
    case TARGET_ESCAPED: return report_terminated(stdout);
    case TARGET_NOT_MADE: return report_not_created(why, stdout);
    case TARGET_SETTLED: break;
    }
    return install_product(source_dir, target_dir, stdout);
}

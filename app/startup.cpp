// The main program's entry: title screen, start-up, the main menu, and the
// exit that closes the printer and the open address file.
#include <cstdio>
#include <string>

#include "addrbook/ui/address_book.h"
#include "app/pelim.h"
#include "app/startup.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "platform/terminal_console.h"
#include "platform/terminal_lost.h"
#include "print/barcode_file.h"
#include "render/render.h"
#include "shell/ui/state.h"

namespace {

constexpr int VERSION_MAJOR = 5;
constexpr int VERSION_MINOR = 30;
constexpr int STATUS_NO_PRINTER = 4;

// Everything before the menu. Returns 0, or the exit status when the
// program cannot go on.
int start_up() {
    show_title_screen();

    pending_message[0] = '\0';
    address_record.name()[0] = '\0';
    address_record.set_name_seq(0);

    init_screen_state();

    printer_stream = plat::printer_open();
    if (!printer_stream) {
        plat::con().refresh();  // the title screen stays
        return STATUS_NO_PRINTER;
    }

    load_settings();
    apply_layout();
    // A malformed barcode setting leaves POSTNET in force for the run; its
    // message waits on the main menu's message line.
    std::string problem = load_barcode_settings(BARCODE_SETTINGS_FILE, &barcode_choice);
    if (!problem.empty()) std::snprintf(pending_message, sizeof pending_message, "e%s", problem.c_str());

    // Let the title screen be seen for about two seconds.
    plat::con().refresh();
    scr_wait_seconds(2);
    return 0;
}

// Leaves the program after Esc in the main menu; returns the exit status.
int shut_down() {
    scr_clear_screen();
    plat::con().refresh();

    int status = plat::printer_close(printer_stream);
    printer_stream = nullptr;
    if (address_file_open) {
        ix_close(&address_handle);
        status = address_handle.status;
        address_file_open = false;
    }
    return status;
}

// A printer that takes no bytes for a while gets the printer-ready prompt:
// true to wait again, false when the user gave the job up with Esc.
bool printer_wait_prompt() { return scr_printer_ready(message_row) == 1; }

// A PDF printer (PELIM_PRINTER=pdf:...): each job drawn on the paper the
// setup names, which the printer bytes of some families do not say.
bool pdf_of_job(const std::string &printer_bytes, std::string &pdf, std::string &error) {
    render::options opts;
    opts.paper = settings.paper_number();
    return render::render_to_pdf_bytes(printer_bytes, opts, pdf, error);
}

// The terminal went away (or SIGHUP, SIGINT, SIGTERM came) wherever the
// program waited for a key: it ends as after Esc in the main menu, with the
// printer and the open address file closed, and the status
// plat::TERMINAL_LOST_STATUS (the terminal is given back at exit).
void terminal_gone() {
    // Nobody can answer a prompt now: a printer still busy gets a short
    // while to finish, then its job is given up.
    plat::printer_set_wait_handler(nullptr);
    plat::printer_set_wait_ms(500);
    shut_down();
}

}  // namespace

void show_title_screen() {
    char version[32];

    scr_clear_screen();
    scr_write_at(8, 14, 14, "P e l i m a r");
    scr_write_at(8, 56, 7, "(tm)");
    std::snprintf(version, sizeof version, "Version %2d.%02d", VERSION_MAJOR, VERSION_MINOR);
    scr_write_at(10, 30, 14, version);
}

int pelim_run_on(plat::console &console) {
    plat::console *before = &plat::con();
    plat::set_console(&console);
    plat::set_terminal_lost_handler(terminal_gone);
    plat::printer_set_wait_handler(printer_wait_prompt);
    plat::printer_set_pdf_converter(pdf_of_job);

    int status = start_up();
    if (status == 0) {
        main_menu();
        status = shut_down();
    }

    plat::printer_set_wait_handler(nullptr);
    plat::set_terminal_lost_handler(nullptr);
    plat::set_console(before);
    return status;
}

int pelim_run() {
    // A console installed by whoever runs us is used as it is. Installing
    // nothing shows the default one, so comparing the two tells them apart.
    plat::console *installed = &plat::con();
    plat::set_console(nullptr);
    plat::console *fallback = &plat::con();
    if (installed != fallback) {
        plat::set_console(installed);
        return pelim_run_on(*installed);
    }

    plat::terminal_console terminal;
    if (!terminal.start()) {
        // Curses found no terminal it can drive (TERM unknown or unusable).
        std::fprintf(stderr, "pelim: cannot use this terminal; check that TERM names it.\n");
        return 1;
    }
    int status = pelim_run_on(terminal);
    terminal.stop();
    // Said on the terminal given back, as the title screen is gone.
    if (status == STATUS_NO_PRINTER) std::fprintf(stderr, "pelim: %s\n", plat::printer_open_error().c_str());
    return status;
}

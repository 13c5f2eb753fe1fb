/*
 * Runs the single envelope screen: a loop redraws the form when asked, runs it and dispatches on
 * the key that ended it. Acting keys go through common_part, which stores the file name in
 * settings, checks the addresses, saves settings and opens the address file. Only then does
 * act_on_key print, save, delete or fetch. screen_state carries redraw and the last key between
 * rounds, and the loop ends on Esc.
 */
#include "addrbook/ui/envelope_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "addrbook/ui/address_book.h"
#include "addrbook/ui/name_lookup.h"
#include "print/barcode.h"
#include "print/layout.h"
#include "print/piece.h"
#include "print/ui/choose_label.h"
#include "screen/print_result.h"
#include "shell/ui/state.h"

namespace {

// What the keys of the key lines do on this screen.
constexpr int KEY_PRINT = SCR_FORM_DONE;
constexpr int KEY_ESC = plat::KB_ESC;
constexpr int KEY_HELP = plat::SC_F1;
constexpr int KEY_SAVE_RETURN = plat::SC_F3;
constexpr int KEY_SAVE_SEND = plat::SC_F4;
constexpr int KEY_DELETE = plat::SC_F5;
constexpr int KEY_FIND_RETURN = plat::SC_F6;
constexpr int KEY_FIND_SEND = plat::SC_F7;
constexpr int KEY_FILE_NAME = plat::SC_F8;
constexpr int KEY_SWAP = plat::SC_F9;

constexpr int HELP_SECTION = 3;
constexpr int FILE_FIELD = 1;
constexpr int RETURN_FIRST = 2;
constexpr int SEND_FIRST = 9;

struct screen_state {
    bool redraw = true;
    int last_key = 0;
};

// After F8 the cursor starts in the file-name field; after any other key it starts in the first
// send field. Only one of the two keeps SCR_START.
void set_start_field(int last_key) {
    scr_field &file = main_form[FILE_FIELD];
    scr_field &send = main_form[SEND_FIRST];
    if (last_key == KEY_FILE_NAME) {
        file.flags |= SCR_START;
        send.flags &= static_cast<uint8_t>(~SCR_START);
    } else {
        file.flags &= static_cast<uint8_t>(~SCR_START);
        send.flags |= SCR_START;
    }
}

void swap_addresses() {
    for (int i = 0; i < 7; ++i) {
        char held[FIELD_BUFFER_SIZE];
        // Whole FIELD_BUFFER_SIZE buffers are exchanged, so each text moves with its zero byte,
        // for all seven fields name to ZIP.
        std::memcpy(held, main_form[RETURN_FIRST + i].text, FIELD_BUFFER_SIZE);
        std::memcpy(main_form[RETURN_FIRST + i].text, main_form[SEND_FIRST + i].text,
                    FIELD_BUFFER_SIZE);
        std::memcpy(main_form[SEND_FIRST + i].text, held, FIELD_BUFFER_SIZE);
    }
}

// F3 and F4: saves one of the two addresses under its name.
void save_address(const address_rec &rec, const char *blank_question, const char *error_format) {
    // Only a blank name asks, and any answer but 'Y' cancels before anything is written.
    if (rec.name()[0] == 0 && scr_ask(message_row, blank_question) != 'Y') {
        std::strcpy(pending_message, "iSave cancelled");
        return;
    }
    int status = save_name(rec, new_file_created);
    // IX_LOCKED gets the shared in-use message; any other non-zero status fills the one %d of
    // error_format.
    if (status == IX_LOCKED)
        std::snprintf(pending_message, sizeof pending_message, "%s", ADDRESS_FILE_IN_USE);
    else if (status != 0)
        std::snprintf(pending_message, sizeof pending_message, error_format, status);
}

void act_on_key(screen_state &s) {
    switch (s.last_key) {
    case KEY_PRINT:
        print_single_piece(&s.redraw);
        break;
    case KEY_SAVE_RETURN:
        save_address(return_address, "eReturn name is blank, save anyway (Y/N)?",
                     "eError writing return address, record not saved, rc = %d");
        break;
    case KEY_SAVE_SEND:
        save_address(send_address, "eSend name is blank, save anyway (Y/N)?",
                     "eError writing send to address, record not saved, rc = %d");
        break;
    case KEY_DELETE:
        delete_name();
        s.redraw = true;
        break;
    case KEY_FIND_RETURN:
        fetch_name(return_address);
        s.redraw = true;
        break;
    case KEY_FIND_SEND:
        fetch_name(send_address);
        s.redraw = true;
        break;
    default:
        break;
    }
}

// What every acting key does first: remember the file name, check and save
// both addresses, open the address file, then act.
void common_part(screen_state &s, int create_allowed) {
    const char *file_name = main_form[FILE_FIELD].text;
    // An empty field leaves the address file name kept in settings as it was.
    if (file_name[0] != 0)
        std::snprintf(settings.address_file(), settings_rec::ADDRESS_FILE_SIZE, "%s", file_name);

    int code = 0, moved = 0;
    check_screen_addresses(&code, &moved);
    if (moved) s.redraw = true;
    // A failing check puts its code into last_key in place of the key. So even Esc with a bad
    // address keeps the screen, and nothing is saved or opened.
    if (code != 0) {
        s.last_key = code;
        return;
    }
    save_settings();
    // Swap and Esc need only the check and the saved settings; they open no file.
    if (s.last_key == KEY_SWAP || s.last_key == KEY_ESC) return;

    if (file_name[0] == 0) {
        // Printing works without an address file; every other acting key needs one.
        if (s.last_key != KEY_PRINT) {
            std::strcpy(pending_message,
                        "eNo address file has been specified, one is required for this option");
            return;
        }
    } else {
        new_file_created = false;
        if (open_address_file(create_allowed) != OPEN_OK) {
            s.last_key = 1;
            return;
        }
    }
    act_on_key(s);
}

}  // namespace

void print_single_piece(bool *redraw) {
    int label = 0;
    // With labels on a sheet, the user picks one first and redraw is set. A -1 from choose_label
    // ends the print.
    if (layout.labels_per_sheet != 0) {
        *redraw = true;
        label = choose_label();
        if (label == -1) return;
    }
    print_job job = screen_print_job();
    // Any non-zero return from print_piece is reported as cancelled by the user, and nothing after
    // it runs.
    if (print_piece(job, {send_address, return_address}, 0, label) != 0) {
        std::strcpy(pending_message, "ePrint cancelled at user request");
        return;
    }
    const char *text = "iEnvelope printed";
    // Paper numbers above PAPER_NO10 count as labels; on a label sheet a form feed ends the page.
    if (settings.paper_number() > PAPER_NO10) {
        text = "iLabel printed";
        if (layout.labels_per_sheet != 0) std::fputs("\f", printer_stream);
    }
    send_single_job_closing(job);
    // The serial number the piece used is kept whatever the printer does
    // with the job: a number that may have been printed is never given out
    // again.
    std::string barcode_message = end_barcode_job(job.barcode);
    // The success text only when the printer took the whole job; a printer
    // that failed is what the user must hear about first. When it did take
    // the job, a barcode message (no IMb on the piece, the serial number
    // not saved) replaces the success text.
    if (scr_end_print_job(printer_stream, text, pending_message, sizeof pending_message) &&
        !barcode_message.empty())
        std::snprintf(pending_message, sizeof pending_message, "%s", barcode_message.c_str());
}

void single_envelope_screen() {
    screen_state s;
    do {
        if (s.redraw) {
            define_envelope_form();
            draw_envelope_screen();
            fill_envelope_fields();
            s.redraw = false;
        }
        set_start_field(s.last_key);
        // Reset to 0 each round; only print and the two saves set 1, so only they may create a new
        // address file.
        int create_allowed = 0;
        s.last_key = scr_run_form(main_form, pending_message, message_row);

        switch (s.last_key) {
        case KEY_HELP:
            show_help(HELP_SECTION);
            s.redraw = true;
            break;
        case KEY_FILE_NAME: {
            int code = 0, moved = 0;
            // F8 only checks the addresses, storing nothing and opening no file. The next round
            // starts in the file-name field.
            check_screen_addresses(&code, &moved);
            if (moved) s.redraw = true;
            if (code != 0) s.last_key = code;
            break;
        }
        case KEY_SWAP:
            // Swapping first means common_part checks and saves the swapped addresses.
            swap_addresses();
            s.redraw = true;
            common_part(s, create_allowed);
            break;
        case KEY_PRINT:
        case KEY_SAVE_RETURN:
        case KEY_SAVE_SEND:
            create_allowed = 1;
            common_part(s, create_allowed);
            break;
        case KEY_ESC:
        case KEY_DELETE:
        case KEY_FIND_RETURN:
        case KEY_FIND_SEND:
            common_part(s, create_allowed);
            break;
        default:
            break;
        }
    } while (s.last_key != KEY_ESC);
}

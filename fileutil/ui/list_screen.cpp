// List an address file on the screen, page by page, or on the printer.
#include <cstdio>
#include <cstring>

#include "addrbook/ui/address_book.h"
#include "addrbook/validate.h"
#include "fileutil/listing.h"
#include "fileutil/ui/plain_lines.h"
#include "fileutil/ui/progress_line.h"
#include "fileutil/ui/screens.h"
#include "shell/ui/form_screen.h"
#include "shell/ui/state.h"

namespace {

constexpr int HELP_SECTION = 5;
constexpr int FIELD_FILE = 1, FIELD_DESTINATION = 2, FIELD_CITY = 3, FIELD_STATE = 4, FIELD_FROM_ZIP = 5,
              FIELD_TO_ZIP = 6;
constexpr int LIST_FIELDS = 6;
// Has the same value as the Esc key. list_line and list_record return it only when Esc is pressed
// at a page prompt, and 0 otherwise.
constexpr int ESC_AT_PROMPT = plat::KB_ESC;

// Destination defaults to D. The ZIP range defaults to all codes, from 00000-0000 to 99999-9999.
void define_list_form() {
    main_form[0].length = LIST_FIELDS;
    scr_clear_fields(main_form, MAIN_FORM_FIELDS + 1);
    define_main_field(FIELD_FILE, 5, 19, 50, SCR_CLEAR_FIRST | SCR_START);
    define_main_field(FIELD_DESTINATION, 7, 45, 1, SCR_CLEAR_FIRST | SCR_UPPER);
    define_main_field(FIELD_CITY, 12, 6, 25, SCR_CLEAR_FIRST);
    define_main_field(FIELD_STATE, 12, 41, 2, SCR_CLEAR_FIRST | SCR_UPPER);
    define_main_field(FIELD_FROM_ZIP, 14, 16, 10, SCR_CLEAR_FIRST);
    define_main_field(FIELD_TO_ZIP, 14, 35, 10, SCR_CLEAR_FIRST);
    std::strcpy(main_form[FIELD_DESTINATION].text, "D");
    std::strcpy(main_form[FIELD_FROM_ZIP].text, "00000-0000");
    std::strcpy(main_form[FIELD_TO_ZIP].text, "99999-9999");
}

void draw_list_screen() {
    scr_clear_screen();
    draw_header("List Address File");
    scr_write_at(5, 1, 10, "Address File Name");
    scr_write_at(7, 1, 10, "Place Listing on Display (D) or Printer (P) ");
    scr_write_at(10, 1, 14, "Specify Listing Parameters for Address File");
    scr_write_at(12, 1, 10, "City                              State");
    scr_write_at(14, 1, 10, "List Zip Codes xxxxx-xxxx Through");
    scr_write_at(15, 1, 7, "(Zip Code is ignored if City or State is entered)");
    scr_write_at(24, 1, 5, "Esc - Return to Main Menu   F1 - Help   F10 - List File");
    fill_with_address_file(FIELD_FILE);
}

// One line of the listing. On the screen a full page waits for a key
// (Esc: 27, the listing stops); elsewhere it goes to the printer.
int list_line(const char *text, char destination, int *line_count) {
    if (destination != 'D') {
        *line_count = 0;
        std::fprintf(printer_stream, "%s\n", text);
        return 0;
    }
    plain_write(text);
    plain_write("\n");
    if (*line_count < message_row - 2) {
        ++*line_count;
        return 0;
    }
    scr_show_message(message_row, "i<more, press any key to continue (Esc will quit)>");
    int key = scr_read_key();
    *line_count = 0;
    plain_clear();
    return key == plat::KB_ESC ? ESC_AT_PROMPT : 0;
}

// The address block of rec on the screen; a block never starts a page
// with fewer than 6 lines left.
int list_record(const address_rec &rec, int *line_count) {
    char lines[LISTING_BLOCK_LINES][LISTING_LINE_SIZE];
    int n = listing_block(rec, lines);
    for (int i = 0; i < n; ++i)
        if (list_line(lines[i], 'D', line_count) == ESC_AT_PROMPT) return ESC_AT_PROMPT;
    // With message_row 24, a block that ends at a count of 17 or more has its count moved to 22.
    // The blank line that follows then raises the page prompt, so the next block starts on a fresh
    // page.
    if (*line_count >= message_row - 7) *line_count = message_row - 2;
    return list_line("", 'D', line_count);
}

// Fields 3 to 6 are numbered one after another (city, state, from ZIP, to ZIP). Each is trimmed on
// the right and then left-justified before use.
void trim_selection_fields() {
    for (int i = FIELD_CITY; i <= FIELD_TO_ZIP; ++i) {
        scr_trim_right(main_form[i].text);
        left_justify(main_form[i].text);
    }
}

// F10: the listing. Returns when it is done; the screen is drawn again.
void run_listing(bool *redraw) {
    if (open_address_file(0) != OPEN_OK) return;
    // The name is saved to the settings once the address file opens, even if the checks below then
    // fail.
    std::snprintf(settings.address_file(), settings_rec::ADDRESS_FILE_SIZE, "%s", main_form[FIELD_FILE].text);
    save_settings();

    trim_selection_fields();
    char low[ZIP_BOUND_SIZE], high[ZIP_BOUND_SIZE];
    // Both ZIP fields are turned into the low and high bounds, and each bound is checked for
    // validity.
    zip_range_bounds(main_form[FIELD_FROM_ZIP].text, main_form[FIELD_TO_ZIP].text, low, high);
    if (zip_is_invalid(low) || zip_is_invalid(high)) {
        std::strcpy(pending_message, "eFrom or to zip code is invalid.");
        return;
    }

    // The screen is cleared before the destination is checked, so the redraw flag is set even on
    // that error; otherwise the form would not come back.
    plain_clear();
    *redraw = true;
    char destination = main_form[FIELD_DESTINATION].text[0];
    int line_count = 0;
    char title[96];
    listing_title(title, sizeof title, main_form[FIELD_FILE].text);
    if (destination == 'P') {
        std::fputs(title, printer_stream);
    } else if (destination == 'D') {
        plain_write(title);
        // The title on the screen counts as two lines toward the page.
        line_count += 2;
    } else {
        std::strcpy(pending_message, "eListing destination must be 'P' or 'D', please correct");
        return;
    }

    record_filter filter =
        make_record_filter(main_form[FIELD_CITY].text, main_form[FIELD_STATE].text, low, high);
    bool printer_failed = false;
    progress_line progress("iListing, %lld records printed");
    // Each matching record is sent to the printer or to the screen. The run stops when the printer
    // fails or when Esc is pressed at a page prompt. Only the printer run shows progress; the
    // screen run gets an empty progress_fn.
    listing_counts counts = list_records(
        address_handle, address_record, filter,
        [&](const address_rec &rec) {
            if (destination == 'P') {
                line_count = 0;
                printer_failed = !print_listing_block(printer_stream, rec);
                return !printer_failed;
            }
            return list_record(rec, &line_count) != ESC_AT_PROMPT;
        },
        destination == 'P' ? progress.fn() : progress_fn());

    if (destination == 'P') {
        // The printer has the whole listing before the screen says so.
        std::fputs("\f", printer_stream);
        // The flush and the stream error flag catch a write that failed while still in the buffer,
        // as well as the form feed.
        if (std::fflush(printer_stream) != 0 || std::ferror(printer_stream)) printer_failed = true;
        scr_clear_line(message_row);
    }
    if (printer_failed) {
        // Clears the stream's error state, so the next listing's checks start fresh.
        std::clearerr(printer_stream);
        scr_ask(message_row, "eError writing to the printer, the listing is not complete");
    } else if (counts.stopped) {
        // Esc at a page prompt: neither totals nor a message.
    } else if (counts.status == IX_END) {
        char totals[96];
        std::snprintf(totals, sizeof totals, "%s %lld, %s %lld.", "Total Records Listed = ",
                      static_cast<long long>(counts.listed), "Total Records in File = ",
                      static_cast<long long>(counts.read));
        // The totals always go to the screen, even for a printer listing. If Esc is pressed at a
        // page prompt that this line raises, the closing question is skipped.
        if (list_line(totals, 'D', &line_count) != ESC_AT_PROMPT)
            scr_ask(message_row, "iList complete, press any key to return to List Menu");
    } else {
        scr_ask(message_row, "eError reading Address File, press any key to return to List Menu");
    }
    // The screen is cleared. The redraw flag, set earlier, brings the form back.
    scr_clear_screen();
}

}  // namespace

// Only an empty field is filled. The copy is bounded by both FIELD_BUFFER_SIZE and
// ADDRESS_FILE_SIZE.
void fill_with_address_file(int i) {
    if (main_form[i].text[0] != 0) return;
    copy_field_text(main_form[i].text, FIELD_BUFFER_SIZE, settings.address_file(), settings_rec::ADDRESS_FILE_SIZE);
}

void list_address_file() {
    define_list_form();
    run_form_screen({draw_list_screen, HELP_SECTION, run_listing});
}

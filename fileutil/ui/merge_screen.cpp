// Merge one address file (the from file, the open address file) into
// another (the into file, in work_handle), created on request.
#include <cstdio>
#include <cstring>

#include "addrbook/address_file.h"
#include "addrbook/ui/address_book.h"
#include "addrbook/validate.h"
#include "fileutil/merge.h"
#include "fileutil/output_file.h"
#include "fileutil/pair_files.h"
#include "fileutil/ui/place_record.h"
#include "fileutil/ui/progress_line.h"
#include "fileutil/ui/screens.h"
#include "shell/ui/form_screen.h"
#include "shell/ui/state.h"

namespace {

constexpr int HELP_SECTION = 6;
constexpr int FIELD_FROM = 1, FIELD_INTO = 2, FIELD_CITY = 3, FIELD_STATE = 4, FIELD_FROM_ZIP = 5,
              FIELD_TO_ZIP = 6;
constexpr int MERGE_FIELDS = 6;

// Six fields: the from file, the into file, city, state and the ZIP range. The range defaults to
// all ZIP codes.
void define_merge_form() {
    main_form[0].length = MERGE_FIELDS;
    scr_clear_fields(main_form, MAIN_FORM_FIELDS + 1);
    define_main_field(FIELD_FROM, 5, 24, 50, SCR_CLEAR_FIRST | SCR_START);
    define_main_field(FIELD_INTO, 7, 24, 50, SCR_CLEAR_FIRST);
    define_main_field(FIELD_CITY, 12, 6, 25, SCR_CLEAR_FIRST);
    define_main_field(FIELD_STATE, 12, 41, 2, SCR_CLEAR_FIRST | SCR_UPPER);
    define_main_field(FIELD_FROM_ZIP, 14, 17, 10, SCR_CLEAR_FIRST);
    define_main_field(FIELD_TO_ZIP, 14, 36, 10, SCR_CLEAR_FIRST);
    std::strcpy(main_form[FIELD_FROM_ZIP].text, "00000-0000");
    std::strcpy(main_form[FIELD_TO_ZIP].text, "99999-9999");
}

void draw_merge_screen() {
    scr_clear_screen();
    // The count of placed records is reset each time the screen is drawn. run_merge asks for a
    // redraw after every merge that ran, so the next merge counts from zero.
    records_placed = 0;
    draw_header("Merge Two Address Files");
    scr_write_at(5, 1, 10, "From Address File Name");
    scr_write_at(7, 1, 10, "Into Address File Name ");
    scr_write_at(10, 1, 14, "Specify Merge Parameters for Address Files");
    scr_write_at(12, 1, 10, "City                              State");
    scr_write_at(14, 1, 10, "Merge Zip Codes xxxxx-xxxx Through");
    scr_write_at(15, 1, 7, "(Zip Code is ignored if City or State is entered)");
    scr_write_at(24, 1, 5, "Esc - Return to Main Menu   F1 - Help   F10 - Merge Files");
    // Only the from field is filled from the settings; the into field starts empty.
    fill_with_address_file(FIELD_FROM);
}

// Opens the into file in work_handle, creating it when the user agrees.
// False (with the message pending) when there is nothing to merge into.
bool open_into_file(const char *name) {
    if (names_open_file(name, address_handle.data_file) || names_open_file(name, address_handle.index_file)) {
        std::strcpy(pending_message, "eFrom and Into are the same address file, nothing merged.");
        return false;
    }
    if (open_pair(work_handle, name, ADDRESS_FILE_SHAPE) == IX_OK) return true;
    if (pair_file_exists(name)) {
        // Never offered for creation: the files there stay as they are.
        std::strcpy(pending_message, "eInto file is not an address file, is damaged or in use; nothing merged.");
        return false;
    }
    if (scr_ask(message_row, "eInto address file does not exist, should it be created (Y/N)?") != 'Y') {
        std::strcpy(pending_message, "eProcessing terminated.");
        return false;
    }
    if (create_pair(work_handle, name, ADDRESS_FILE_SHAPE) != IX_OK) {
        std::strcpy(pending_message, "eCould not create new Into Address File");
        return false;
    }
    return true;
}

// F10: the merge.
void run_merge(bool *redraw) {
    if (open_address_file(0) != OPEN_OK) return;

    for (int i = FIELD_CITY; i <= FIELD_TO_ZIP; ++i) {
        scr_trim_right(main_form[i].text);
        // When justifying moves any field, a redraw is asked for, so the form shows the adjusted
        // values.
        if (left_justify(main_form[i].text)) *redraw = true;
    }
    char low[ZIP_BOUND_SIZE], high[ZIP_BOUND_SIZE];
    zip_range_bounds(main_form[FIELD_FROM_ZIP].text, main_form[FIELD_TO_ZIP].text, low, high);
    if (zip_is_invalid(low) || zip_is_invalid(high)) {
        std::strcpy(pending_message, "eFrom or to zip code is invalid");
        return;
    }
    // The into file is opened only after the ZIP check passes, so a bad ZIP never opens or creates
    // it.
    if (!open_into_file(main_form[FIELD_INTO].text)) return;

    scr_clear_screen();
    record_filter filter = make_record_filter(main_form[FIELD_CITY].text, main_form[FIELD_STATE].text, low, high);
    progress_line progress("iMerging, %lld records so far");
    // place_record is called for each record that matches the filter. A false return stops the
    // merge and sets counts.stopped.
    merge_counts counts = merge_records(address_handle, address_record, filter, place_record, progress.fn());

    char text[96];
    // The stop message is left pending without a key prompt. The count comes from records_placed,
    // which place_record keeps, not from counts.
    if (counts.stopped) {
        std::snprintf(pending_message, sizeof pending_message,
                      "eMerge stopped by the error; %lld records were merged before it",
                      static_cast<long long>(records_placed));
    } else if (counts.status == IX_END) {
        std::snprintf(text, sizeof text, "i%lld records merged, press any key to return to Merge Menu",
                      static_cast<long long>(records_placed));
        scr_ask(message_row, text);
    } else {
        scr_ask(message_row, "eError reading From Address File, press any key to return to Merge Menu");
    }
    // Every path after a successful open_into_file reaches this point, so work_handle is always
    // closed.
    ix_close(&work_handle);
    scr_clear_screen();
    *redraw = true;
}

}  // namespace

void merge_address_files() {
    scr_clear_screen();
    define_merge_form();
    run_form_screen({draw_merge_screen, HELP_SECTION, run_merge});
}

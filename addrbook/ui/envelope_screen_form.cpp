/*
 * Builds, draws and fills the fifteen-field form of the single envelope screen, and reads it back
 * into return_address and send_address for checking. The field numbers tie the functions together:
 * field 1 is the address file name, fields 2 to 8 the return address and fields 9 to 15 the
 * send-to address. fill_envelope_fields moves data from the settings and both records into the
 * field texts, and check_screen_addresses goes the other way before validating.
 */
#include <cstring>

#include "addrbook/ui/address_book.h"
#include "addrbook/ui/envelope_screen.h"
#include "addrbook/validate.h"
#include "shell/ui/state.h"

namespace {

constexpr int ENVELOPE_FIELDS = 15;

}  // namespace

void define_envelope_form() {
    // Entry 0 of the form carries the number of fields in use (15 here); the clearing call is
    // given the whole array, entry 0 included.
    main_form[0].length = ENVELOPE_FIELDS;
    scr_clear_fields(main_form, MAIN_FORM_FIELDS + 1);
    define_main_field(1, 5, 21, 50, SCR_CLEAR_FIRST);
    define_return_fields();
    define_main_field(9, 16, 30, 39, SCR_CLEAR_FIRST);
    define_main_field(10, 17, 30, 39, SCR_CLEAR_FIRST);
    define_main_field(11, 18, 30, 39, SCR_CLEAR_FIRST);
    define_main_field(12, 19, 30, 39, SCR_CLEAR_FIRST);
    // City, state and ZIP of the send-to address sit on row 20, under the "City  ST Zip" label
    // that starts at column 30 on row 21; the state is 2 characters and upper-cased, the ZIP 10
    // characters and numeric.
    define_main_field(13, 20, 30, 25, SCR_CLEAR_FIRST);
    define_main_field(14, 20, 56, 2, SCR_CLEAR_FIRST | SCR_UPPER);
    define_main_field(15, 20, 59, 10, SCR_CLEAR_FIRST | SCR_NUMERIC);
}

void draw_envelope_screen() {
    scr_clear_screen();
    draw_header("Print Single Envelope or Label");
    scr_write_at(5, 1, 10, "Address File Name ");
    // A return_size of 'C' means the return address prints compressed; any other value shows the
    // normal-print label.
    scr_write_at(7, 1, 10,
                 settings.return_size() == 'C' ? "Return Address   (Compress Print)"
                                               : "Return Address   (Normal Print)");
    scr_write_at(13, 1, 10, "City                      ST Zip");
    scr_write_at(15, 30, 10, "Send To Address");
    scr_write_at(21, 30, 10, "City                      ST Zip");
    scr_write_at(22, 1, 5, "F1  - Help         F3  - Save Ret Name  F4 - Save Send Name");
    scr_write_at(23, 1, 5, "F5  - Delete Name  F6  - Find Ret Name  F7 - Find Send Name");
    scr_write_at(24, 1, 5,
                 "Esc - Main Menu    F8  - Chg Addr File  F9 - Swap Names      F10 - Print");
}

void fill_envelope_fields() {
    // The name in the settings may lack its terminator in a damaged file.
    copy_field_text(main_form[1].text, FIELD_BUFFER_SIZE, settings.address_file(),
                    settings_rec::ADDRESS_FILE_SIZE);
    // The second argument is the first field number of the block: 2 for the return address, 9 for
    // the send-to address.
    record_to_form(return_address, 2);
    record_to_form(send_address, 9);
}

void check_screen_addresses(int *code, int *moved) {
    // Both addresses are copied out before either is checked, so the send-to record is current
    // even when the return address fails.
    form_to_record(return_address, 2);
    form_to_record(send_address, 9);
    // Each address gets its own moved flag, and the two are OR-ed at the end, so *moved is 5 if
    // either address moved. The send-to address is checked only after the return address passes,
    // so at most one error message is pending.
    int return_moved = 0, send_moved = 0;
    *code = validate_address(return_address, &return_moved);
    if (*code != ADDRESS_OK) {
        report_address_error("return", *code);
    } else {
        *code = validate_address(send_address, &send_moved);
        if (*code != ADDRESS_OK) report_address_error("send", *code);
    }
    *moved = return_moved | send_moved;
}

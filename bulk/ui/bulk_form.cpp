/*
 * Sets up, draws and checks the Bulk Mailing form held in the shared main_form. define_bulk_form
 * fills the fields from settings and return_address and has to run before scr_run_form;
 * draw_bulk_screen paints the fixed texts around the fields; check_permit reads the permit fields
 * back into bulk_run after F10. The permit part, both its fields and its texts, appears only while
 * permit_part_shown holds, and each function here asks it again from the current settings, so the
 * field count and the drawn texts agree.
 */
#include "bulk/ui/bulk_form.h"

#include <cstdio>
#include <cstring>

#include "addrbook/ui/address_book.h"
#include "addrbook/ui/address_fields.h"
#include "addrbook/validate.h"
#include "print/layout.h"
#include "shell/ui/state.h"

namespace {

constexpr int FIELDS_WITH_PERMIT = 15;
constexpr int FIELDS_WITHOUT_PERMIT = 10;

void set_text(int field, const char *text) {
    std::snprintf(main_form[field].text, FIELD_BUFFER_SIZE, "%s", text);
}

// The number typed in the permit number field: leading blanks skipped,
// digits up to the first other character.
long permit_value(const char *text) {
    while (*text == ' ') ++text;
    long value = 0;
    // Once the value reaches 100000000 no further digit is taken, so the result is at most
    // 999999999 and fits the int32_t that check_permit stores it in; "123456789012" gives
    // 123456789.
    for (; *text >= '0' && *text <= '9' && value < 100000000L; ++text) value = value * 10 + (*text - '0');
    return value;
}

void fail(const char *message) { std::snprintf(pending_message, sizeof pending_message, "%s", message); }

}  // namespace

bool permit_part_shown() {
    return settings.printer_type() != 'M' && is_envelope_paper(settings.paper_number());
}

void define_bulk_form() {
    // Entry 0's length is the number of fields the form runs: 15 with the permit part, and 10
    // (file, return address and ZIP range) without it.
    main_form[0].length = permit_part_shown() ? FIELDS_WITH_PERMIT : FIELDS_WITHOUT_PERMIT;
    scr_clear_fields(main_form, MAIN_FORM_FIELDS + 1);
    define_main_field(BULK_FILE_FIELD, 5, 21, 50, SCR_CLEAR_FIRST);
    define_return_fields();
    define_main_field(BULK_FROM_ZIP, 15, 19, 10, SCR_CLEAR_FIRST);
    define_main_field(BULK_TO_ZIP, 15, 38, 10, SCR_CLEAR_FIRST);
    define_main_field(BULK_PERMIT_NUMBER, 20, 1, 5, SCR_CLEAR_FIRST | SCR_NUMERIC);
    define_main_field(BULK_PERMIT_CITY, 20, 20, 16, SCR_CLEAR_FIRST | SCR_UPPER);
    define_main_field(BULK_PERMIT_STATE, 20, 38, 2, SCR_CLEAR_FIRST | SCR_UPPER);
    define_main_field(BULK_MAIL_CLASS, 22, 44, 1, SCR_UPPER);
    define_main_field(BULK_ZIP4_DISCOUNT, 22, 74, 1, SCR_UPPER);

    // The name in the settings may lack its terminator in a damaged file.
    copy_field_text(main_form[BULK_FILE_FIELD].text, FIELD_BUFFER_SIZE, settings.address_file(),
                    settings_rec::ADDRESS_FILE_SIZE);
    record_to_form(return_address, BULK_RETURN_FIRST);
    set_text(BULK_FROM_ZIP, "00000-0000");
    set_text(BULK_TO_ZIP, "99999-9999");
    // A zero number is what check_permit takes as no permit, so no permit is set unless a number
    // is typed.
    set_text(BULK_PERMIT_NUMBER, "    0");
    set_text(BULK_PERMIT_CITY, "");
    set_text(BULK_PERMIT_STATE, "");
    set_text(BULK_MAIL_CLASS, "B");
    set_text(BULK_ZIP4_DISCOUNT, "N");
}

void draw_bulk_screen() {
    scr_clear_screen();
    draw_header("Bulk Mailing");
    scr_write_at(5, 1, 10, "Address File Name ");
    scr_write_at(7, 1, 10,
                 settings.return_size() == 'C' ? "Return Address   (Compress Print)"
                                               : "Return Address   (Normal Print)");
    scr_write_at(13, 1, 10, "City                      ST Zip");
    scr_write_at(15, 1, 10, "Mail To Zip Codes xxxxx-xxxx Through");
    if (permit_part_shown()) {
        scr_write_at(18, 1, 14, "Completing permit information below will cause permit box to be printed");
        scr_write_at(19, 1, 10, "Permit Number");
        scr_write_at(19, 20, 10, "Permit City");
        scr_write_at(19, 38, 10, "State");
        scr_write_at(22, 1, 10, "(B)ulk, (N)on-Profit, Sorted (F)irst Class");
        scr_write_at(22, 48, 10, "Take ZIP+4 discount (Y/N)");
    }
    // The F8 text depends only on envelope paper, so it shows with printer type 'M' too, while the
    // permit texts above also need another printer type.
    if (is_envelope_paper(settings.paper_number()))
        scr_write_at(23, 1, 5, "F1  - Help                                       F8  - Print Return Envelopes");
    else
        scr_write_at(23, 1, 5, "F1  - Help  ");
    scr_write_at(24, 1, 5, "Esc - Terminate Mailing  F9  - Print Statistics  F10 - Print Bulk Mailing");
}

bool check_permit(bool *redraw) {
    // With the permit part hidden nothing is read, and bulk_run keeps the zero permit the screen
    // loop set.
    if (!permit_part_shown()) return true;
    run_values &run = bulk_run;
    run.permit_number = static_cast<int32_t>(permit_value(main_form[BULK_PERMIT_NUMBER].text));
    // A zero, or a field with no leading digit, means no permit: city and state are cleared, and
    // class and discount go unchecked.
    if (run.permit_number == 0) {
        run.permit_city[0] = '\0';
        run.permit_state[0] = '\0';
        return true;
    }

    // The number is written back right-justified in the 5-wide field, e.g. "12" becomes "   12",
    // so the form shows what was taken.
    std::snprintf(main_form[BULK_PERMIT_NUMBER].text, FIELD_BUFFER_SIZE, "%5ld",
                  static_cast<long>(run.permit_number));
    char *city = main_form[BULK_PERMIT_CITY].text;
    char *state = main_form[BULK_PERMIT_STATE].text;
    scr_trim_right(city);
    scr_trim_right(state);
    // Bitwise or, so the state is justified even when the city already moved.
    int moved = left_justify(city) | left_justify(state);
    if (moved) *redraw = true;
    if (city[0] == '\0' || state[0] == '\0') {
        fail("eMust specify city and state of P.O. issuing permit");
        return false;
    }
    std::snprintf(run.permit_city, sizeof run.permit_city, "%s", city);
    std::snprintf(run.permit_state, sizeof run.permit_state, "%s", state);

    // Mail class and discount are checked only once a permit number is given; both fields are
    // defined with SCR_UPPER, so only capitals are compared.
    run.mail_class = main_form[BULK_MAIL_CLASS].text[0];
    if (run.mail_class != 'B' && run.mail_class != 'N' && run.mail_class != 'F') {
        run.mail_class = ' ';
        fail("eMust specify (B)ulk,(N)on-profit organization, or Sorted (F)irst Class");
        return false;
    }
    char discount = main_form[BULK_ZIP4_DISCOUNT].text[0];
    if (discount != 'Y' && discount != 'N') {
        fail("eMust answer 'Y' or 'N' to zip+4 discount");
        return false;
    }
    run.zip4_discount = discount;
    return true;
}

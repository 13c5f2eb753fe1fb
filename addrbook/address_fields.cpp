/*
 * Lays out main_form fields 2 to 8 for the return address, setting only row, column, length and
 * flags. The texts stay as they are.
 */
#include "addrbook/address_fields.h"

#include "shell/state.h"

namespace {

void define_field(int i, int row, int col, int length, uint8_t flags) {
    main_form[i].row = static_cast<int16_t>(row);
    main_form[i].col = static_cast<int16_t>(col);
    main_form[i].length = static_cast<uint16_t>(length);
    main_form[i].flags = flags;
}

}  // namespace

void define_return_fields() {
    // Rows 8 to 11 hold the name and three lines, 39 wide. Row 12 holds city (25), state (2, upper
    // case) and ZIP (10, numeric).
    define_field(2, 8, 1, 39, SCR_CLEAR_FIRST);
    define_field(3, 9, 1, 39, SCR_CLEAR_FIRST);
    define_field(4, 10, 1, 39, SCR_CLEAR_FIRST);
    define_field(5, 11, 1, 39, SCR_CLEAR_FIRST);
    define_field(6, 12, 1, 25, SCR_CLEAR_FIRST);
    define_field(7, 12, 27, 2, SCR_CLEAR_FIRST | SCR_UPPER);
    define_field(8, 12, 30, 10, SCR_CLEAR_FIRST | SCR_NUMERIC);
}

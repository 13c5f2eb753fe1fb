/*
 * Sets row, column, length and flags of main_form fields 2 to 8 for the return address. State is
 * upper case and ZIP numeric.
 */
#include "addrbook/ui/address_fields.h"

#include "shell/ui/state.h"

void define_return_fields() {
    define_main_field(2, 8, 1, 39, SCR_CLEAR_FIRST);
    define_main_field(3, 9, 1, 39, SCR_CLEAR_FIRST);
    define_main_field(4, 10, 1, 39, SCR_CLEAR_FIRST);
    define_main_field(5, 11, 1, 39, SCR_CLEAR_FIRST);
    define_main_field(6, 12, 1, 25, SCR_CLEAR_FIRST);
    define_main_field(7, 12, 27, 2, SCR_CLEAR_FIRST | SCR_UPPER);
    define_main_field(8, 12, 30, 10, SCR_CLEAR_FIRST | SCR_NUMERIC);
}

// The address fields shared by the screens that show the return address:
// fields 2 to 8 of main_form, on the rows below the address file name.
#pragma once

// Defines main_form fields 2 to 8 (return name, lines 1 to 3, city, state,
// ZIP) with their rows, columns, lengths and flags. The texts are left as
// they are.
void define_return_fields();

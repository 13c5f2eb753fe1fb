// The screen "Print Single Envelope or Label": the address file name, the
// return address and the send-to address, with saving, finding, deleting
// and swapping names and printing one envelope or label.
#pragma once

#include "addrbook/ui/address_fields.h"

// Main-menu choice "1". Returns when the user leaves with Esc.
void single_envelope_screen();

// Defines main_form as the 15 fields of the screen, all texts emptied.
void define_envelope_form();

// Draws the screen's header, labels and key lines (after clearing it).
void draw_envelope_screen();

// Fills field 1 from the settings' address file name, fields 2 to 8 from
// return_address and fields 9 to 15 from send_address.
void fill_envelope_fields();

// Copies both addresses from the form into return_address and send_address
// and validates them, return address first. *code is the first non-zero
// validation code (its message is pending) or 0; *moved is non-zero when a
// text moved.
void check_screen_addresses(int *code, int *moved);

// Prints one envelope, or one label at a place chosen on a label sheet.
// Sets *redraw when the screen was replaced by the label chooser.
void print_single_piece(bool *redraw);

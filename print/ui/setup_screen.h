// The Printer/Paper Setup screen (main-menu choice "S"): printer family,
// paper, feed and return-address size.
#pragma once

// Defines the four setup fields in main_form, filled with the current
// settings.
void define_setup_form();

// The screen; returns when the user leaves it with Esc or an entry has been
// accepted (and saved with save_settings).
void printer_setup_screen();

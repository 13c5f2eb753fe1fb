// The state all screens of the main program share, one of each: the form
// and message line, the printer stream, the settings with the saved
// addresses, the address book's record buffer and handles, the layout of the
// paper, the values of a bulk run and the barcode choice. Only screens read
// and write it; the logic below them takes what it works on as parameters.
#pragma once

#include <cstdint>
#include <cstdio>

#include "addrbook/address_record.h"
#include "ixfile/ix.h"
#include "print/barcode_settings.h"
#include "print/print_job.h"
#include "screen/scr.h"
#include "shell/settings.h"

constexpr int MAIN_FORM_FIELDS = 19;
constexpr int FIELD_BUFFER_SIZE = 65;  // a field holds at most 64 characters

extern int16_t message_row;         // row of the message line (25)
extern char pending_message[80];    // shown and emptied by the next form run
extern scr_field main_form[MAIN_FORM_FIELDS + 1];
extern scr_field lookup_form[2];
extern FILE *printer_stream;        // the printer device "PRN"

// The settings file's records: printer set-up and last address file, and
// the user's saved return and send-to addresses.
extern settings_rec settings;
extern address_rec return_address;
extern address_rec send_address;

// The record buffer of all screens and of both handles.
extern address_rec address_record;
// The current address file; its data_name is the name it was opened under.
extern ix_handle address_handle;
// Set while address_handle is open.
extern bool address_file_open;
// Set by open_address_file when it had to create the file.
extern bool new_file_created;
// The second handle: the output file of a merge or an import, or the
// mailing file of a bulk run.
extern ix_handle work_handle;

// The layout values of the paper in settings (apply_layout sets them).
extern layout_values layout;
// The values of the bulk run being printed: permit and piece count.
extern run_values bulk_run;
// The barcode the pieces carry, POSTNET or the IMb with its next serial
// number, from pelimar.cfg (start-up loads it); every print job of the
// screens carries it (screen_print_job).
extern barcode_settings barcode_choice;

// Sets up main_form and lookup_form (all entries zero, header colour 112,
// each field's text pointing at its own buffer), empties pending_message and
// asks the screen library for message_row. Start-up calls it once; tests
// call it to start from a known state.
void init_screen_state();

// Sets the place, length and flags of field i of main_form; its text
// buffer stays as it is.
void define_main_field(int i, int row, int col, int length, uint8_t flags);

// Draws the three-row heading of every screen with the given title.
void draw_header(const char *title);

// Defines main_form as a menu's one-character option field.
void define_option_form();

// Shows the help section of a screen on the whole screen (help file
// pelim.hlp in the current directory).
void show_help(int section);

// Reads pelim.ini into settings, return_address and send_address.
void load_settings();
// Writes them back to pelim.ini; a failure is reported below the cursor.
void save_settings();

// Sets layout from the paper number in settings (an unknown one becomes 10).
// Returns what apply_paper_layout returns.
int apply_layout();

// A print job on printer_stream with the printer set-up of settings, the
// shared layout and bulk run values and barcode_choice, asking its
// questions on message_row. After its closing sequence a screen calls
// end_barcode_job(job.barcode) (print/barcode.h) to keep the next serial
// number.
print_job screen_print_job();

// The text screen and form library: output at a row and column in a colour,
// the message line, key reading, the printer-ready test, forms, the form
// loop with its field editor, and the highlight-bar pick list.
#pragma once

#include <cstdint>

#include "platform/keys.h"

// Field flags.
constexpr uint8_t SCR_UPPER = 0x01;        // typed a..z stored as A..Z
constexpr uint8_t SCR_NUMERIC = 0x02;      // digits, space and . - + ( ) only
constexpr uint8_t SCR_JUMP = 0x04;         // a target of Shift+F1
constexpr uint8_t SCR_CLEAR_FIRST = 0x08;  // first key at position 0 retypes the field
constexpr uint8_t SCR_EXITED = 0x10;       // the cursor was here when the form ended
constexpr uint8_t SCR_CHANGED = 0x20;      // typed into during this run
constexpr uint8_t SCR_START = 0x40;        // the loop starts in this field
constexpr uint8_t SCR_KEEP = 0x80;         // kept by scr_clear_fields

// Result of a form run for F10, or Enter in the last field; the other
// results are the keys that ended it (plat::KB_ESC, plat::SC_F1 ...).
constexpr int SCR_FORM_DONE = 0;

// Printer port states.
constexpr int PRINTER_READY = 0;
constexpr int PRINTER_OFFLINE = 1;
constexpr int PRINTER_NO_PAPER = 2;

// One entry of a form. Entry 0 is the header: row = colour of the fields
// (0 means 32), col = spare, length = field count. Entries 1..n are fields.
struct scr_field {
    int16_t row;
    int16_t col;
    uint16_t length;
    char *text;
    uint8_t flags;
    uint8_t spare;
};

int scr_write_at(int row, int col, int colour, const char *text);
void scr_clear_line(int row);
void scr_clear_screen();
void scr_show_message(int row, const char *message);
// message may be nullptr: waits for a key on a blanked row.
int scr_ask(int row, const char *message);
int scr_read_key();
void scr_set_cursor(int row, int col);
void scr_wait_seconds(int32_t seconds);
void scr_trim_right(char *text);
void scr_get_screen_info(int16_t *cursor_value, int16_t *last_row);
int scr_printer_status(const char *port_name);

// The printer-ready retry loop every print job starts with: while "PRN" is
// not ready, asks on the message row whether to retry. Returns 1 when the
// printer is ready, 0 when the user pressed Esc (print nothing).
int scr_printer_ready(int message_row);

void scr_clear_fields(scr_field *form, int entries);
int scr_run_form(scr_field *form, char *message, int message_row);
int scr_form_loop(scr_field *form);

// lines: one 80-byte slot per row, slot k for row first + k.
int scr_pick_list(char (*lines)[80], int first_row, int last_row);

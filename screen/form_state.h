// The state of the one form that is running: shared by the form loop and
// the field editor. Only one form runs at a time; runs never nest.
#pragma once

#include "screen/scr.h"

struct scr_loop_state {
    scr_field *form = nullptr;
    int field_count = 0;   // n
    int current = 1;       // current field number, 1..n
    int pos = 0;           // cursor position p inside the field's text
    int cursor_row = 1;
    int cursor_col = 1;
    int last_key = 0;      // the last byte read (a prefix stays 0 or 224)
    bool insert = false;
    bool error_shown = false;
    bool leaving = false;  // the current field is being left
    bool ended = false;
    bool advance = false;  // move right after the next redraw
    int colour = 32;
    int result = 0;
    int error_row = 25;
};

extern scr_loop_state scr_loop;

// Cursor shapes: thin underline for overwrite, tall block for insert.
void scr_set_insert(bool on);

// Shows a field's text padded with spaces to its length, in the given
// colour. A field running past column 80 goes on at column 1 of the next row.
void scr_draw_field(const scr_field &field, int colour);

// Screen position of cell p of a field, wrapping past column 80.
void scr_field_cell(const scr_field &field, int p, int *row, int *col);

// Field editor entry points, acting on the current field.
void scr_edit_typed(int key);      // a typed byte, checked against the flags
void scr_edit_backspace();
void scr_edit_scan(int scan_code); // Left, Right, End, Ins, Del, Ctrl+End

// Reads one console byte after bringing the display up to date.
int scr_read_byte();

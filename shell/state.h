// The screen state all screens of the main program share.
#pragma once

#include <cstdint>
#include <cstdio>

#include "screen/scr.h"

constexpr int MAIN_FORM_FIELDS = 19;
constexpr int FIELD_BUFFER_SIZE = 65;  // a field holds at most 64 characters

extern int16_t message_row;         // row of the message line (25)
extern char pending_message[80];    // shown and emptied by the next form run
extern scr_field main_form[MAIN_FORM_FIELDS + 1];
extern scr_field lookup_form[2];
extern FILE *printer_stream;        // the printer device "PRN"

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

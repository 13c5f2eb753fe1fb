// Plain lines written down the screen from the top left, as a program
// writes to its console: each text goes on at the current place, and a
// '\n' moves to the start of the next row. Used by the listing on the
// screen, the two addresses of a placement question and the code list
// explanation.
#pragma once

// Clears the screen and starts again at row 1, column 1.
void plain_clear();

// Writes text (grey) at the current place; '\n' starts the next row, a
// text reaching column 80 goes on at the next row. Past the last row the
// writing stays on the last row.
void plain_write(const char *text);

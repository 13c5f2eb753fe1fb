// The loop of a screen with one form and one action: the form is run until
// Esc; F1 shows the screen's help section; F10 (or Enter in the last field)
// carries out the action, which says whether the screen must be drawn again.
#pragma once

struct form_screen {
    void (*draw)();                   // clears and draws the screen, fields included
    int help_section;                 // of the help file, shown on F1
    void (*act)(bool *redraw);        // the action of F10
};

// Runs the screen until Esc; the screen is cleared on leaving.
void run_form_screen(const form_screen &screen);

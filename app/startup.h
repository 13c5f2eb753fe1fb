// Pieces of the main program's start-up and menu, for the entry and tests.
#pragma once

// The title screen shown while the program starts.
void show_title_screen();

// The main menu loop; returns when the user presses Esc.
void main_menu();

// Painting one screen cell on the curses screen: PC attribute to curses
// colour pair and attributes, code page 437 byte to the terminal's glyph.
// Used by the terminal console only, after curses has started.
#pragma once

namespace plat {

// Sets up the colour pairs for the PC attributes as far as the terminal
// can show them; remembers whether the locale is UTF-8.
void terminal_cells_init();

// Paints the byte with the attribute at the 0-based (y, x) of the screen.
void terminal_paint_cell(int y, int x, unsigned char ch, unsigned char attr);

}  // namespace plat

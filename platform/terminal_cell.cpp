#include "platform/terminal_cell.h"

#define NCURSES_NOMACROS 1
#ifdef PELIM_NCURSESW
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <langinfo.h>

#include <cstring>

#include "platform/cp437.h"

namespace plat {

namespace {

// How the terminal shows colour: not at all, 8 colours (bright as bold) or
// 16 colours (bright as the bright colours).
enum colour_mode { MONO, EIGHT, SIXTEEN };
colour_mode mode = MONO;
bool utf8 = false;

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the curses order (black, red, green, yellow, blue, magenta, cyan, white).
const short pc_to_curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Pair numbers: background * colours + foreground, except that grey on
// black, the usual text, takes pair 0 (the terminal's default pair, set to
// grey on black) and black on black its place.
short pair_number(int fg, int bg, int colours) {
    int n = bg * colours + fg;
    if (n == 7) return 0;
    if (n == 0) return 7;
    return static_cast<short>(n);
}

void make_pairs(int colours) {
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < colours; ++fg) {
            short pair = pair_number(fg, bg, colours);
            if (pair == 0) continue;
            short f = static_cast<short>(pc_to_curses[fg & 7] + (fg & 8));
            init_pair(pair, f, pc_to_curses[bg]);
        }
}

// The curses attributes and pair of a PC attribute byte.
void curses_attr(unsigned char attr, attr_t &a, short &pair) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    a = A_NORMAL;
    pair = 0;
    if (attr & 0x80) a |= A_BLINK;
    switch (mode) {
    case SIXTEEN:
        pair = pair_number(fg, bg, 16);
        break;
    case EIGHT:
        pair = pair_number(fg & 7, bg, 8);
        if (fg & 8) a |= A_BOLD;
        break;
    case MONO:
        if (bg != 0) a |= A_REVERSE;
        if (fg & 8) a |= A_BOLD;
        break;
    }
}

// Line-drawing stand-ins for code page 437 glyphs on a terminal that
// cannot show them; 0 when there is none.
chtype acs_glyph(unsigned char ch) {
    switch (ch) {
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return ACS_LRCORNER;
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return ACS_LTEE;
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return ACS_RTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return ACS_PLUS;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return ACS_BLOCK;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF2: return ACS_GEQUAL;
    case 0xF3: return ACS_LEQUAL;
    case 0xE3: return ACS_PI;
    case 0x9C: return ACS_STERLING;
    case 0x07: case 0xF9: case 0xFA: case 0xFE: return ACS_BULLET;
    case 0x04: return ACS_DIAMOND;
    case 0x18: case 0x1E: return ACS_UARROW;
    case 0x19: case 0x1F: return ACS_DARROW;
    case 0x1A: case 0x10: return ACS_RARROW;
    case 0x1B: case 0x11: return ACS_LARROW;
    default: return 0;
    }
}

}  // namespace

void terminal_cells_init() {
    const char *codeset = nl_langinfo(CODESET);
    utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
    mode = MONO;
    if (!has_colors() || start_color() != OK) return;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
        mode = SIXTEEN;
        make_pairs(16);
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        mode = EIGHT;
        make_pairs(8);
    }
}

void terminal_paint_cell(int y, int x, unsigned char ch, unsigned char attr) {
    attr_t a;
    short pair;
    curses_attr(attr, a, pair);
    bool plain = ch >= 0x20 && ch < 0x7F;
#ifdef PELIM_NCURSESW
    if (plain || utf8) {
        wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(ch)), 0};
        cchar_t cell;
        setcchar(&cell, text, a, pair, nullptr);
        mvwadd_wch(stdscr, y, x, &cell);
        return;
    }
#endif
    chtype glyph = plain ? ch : acs_glyph(ch);
    if (glyph == 0) glyph = ch == 0 ? ' ' : '?';
    mvwaddch(stdscr, y, x, glyph | a | COLOR_PAIR(pair));
}

}  // namespace plat

#include "platform/terminal_console.h"

#define NCURSES_NOMACROS 1
#ifdef PELIM_NCURSESW
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/terminal_cell.h"

namespace plat {

namespace {

const char too_small_text[] = "Pelimar needs a terminal of at least 80 columns and 25 rows.";

// Curses waits this long for the rest of a sequence it knows after an Esc;
// the decoder waits as long again for one it reads itself, so a lone Esc
// arrives after about 50 ms.
constexpr int ESC_WAIT_MS = 25;

// A blocking read that keeps failing means the terminal is gone; the
// program then gets Esc keys, which lead it out through its own exits.
constexpr int MAX_FAILED_READS = 100;

SCREEN *screen = nullptr;
terminal_console *running = nullptr;

void stop_at_exit() {
    if (running) running->stop();
}

// Input events from curses: a character, or a key code marked as such.
constexpr int CURSES_KEY_FLAG = 0x40000000;

}  // namespace

terminal_console::terminal_console() {
    std::memset(chars, ' ', sizeof chars);
    std::memset(attrs, 7, sizeof attrs);
}

terminal_console::~terminal_console() { stop(); }

bool terminal_console::start() {
    if (started) return true;
    if (running) return false;  // one terminal at a time
    // Only the character type follows the user's locale: UTF-8 output and
    // input. Numbers keep the C format the printer output relies on.
    std::setlocale(LC_CTYPE, "");
    // Keys with modifiers that terminfo lists only as extended names
    // (Ctrl+End) then arrive as sequences the decoder reads.
    use_extended_names(FALSE);
    screen = newterm(nullptr, stdout, stdin);
    if (!screen) return false;
    set_term(screen);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(ESC_WAIT_MS);
    terminal_cells_init();
    started = true;
    running = this;
    static bool registered = false;
    if (!registered) {
        std::atexit(stop_at_exit);
        registered = true;
    }
    check_size();
    wrefresh(stdscr);
    return true;
}

void terminal_console::stop() {
    if (!started) return;
    curs_set(1);
    endwin();
    delscreen(screen);
    screen = nullptr;
    started = false;
    running = nullptr;
}

// Paints the picture when the terminal holds 80 x 25, else the sentence.
void terminal_console::check_size() {
    fits = LINES >= SCREEN_ROWS && COLS >= SCREEN_COLS;
    clearok(stdscr, TRUE);
    werase(stdscr);
    if (fits) {
        paint_all();
        show_cursor();
        place_cursor();
    } else {
        curs_set(0);
        mvwaddstr(stdscr, 0, 0, too_small_text);
    }
}

void terminal_console::paint_all() {
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) paint_cell(r, c);
}

void terminal_console::paint_cell(int r, int c) { terminal_paint_cell(r, c, chars[r][c], attrs[r][c]); }

void terminal_console::place_cursor() {
    if (started && fits) wmove(stdscr, cursor_row - 1, cursor_col - 1);
}

// BIOS cursor shapes: a start line with bit 5 set hides the cursor; a start
// line high in the cell (insert mode, 2..7) is the block; else the underline.
void terminal_console::show_cursor() {
    if (!started || !fits) return;
    if (shape_start & 0x20) curs_set(0);
    else if (shape_start <= 4) curs_set(2);
    else curs_set(1);
}

void terminal_console::put_char(int row, int col, unsigned char ch, unsigned char attr) {
    if (row < 1 || row > SCREEN_ROWS || col < 1 || col > SCREEN_COLS) return;
    chars[row - 1][col - 1] = ch;
    attrs[row - 1][col - 1] = attr;
    if (started && fits) paint_cell(row - 1, col - 1);
}

void terminal_console::set_cursor(int row, int col) {
    cursor_row = row < 1 ? 1 : row > SCREEN_ROWS ? SCREEN_ROWS : row;
    cursor_col = col < 1 ? 1 : col > SCREEN_COLS ? SCREEN_COLS : col;
}

void terminal_console::get_cursor(int &row, int &col) const {
    row = cursor_row;
    col = cursor_col;
}

void terminal_console::set_cursor_shape(int start, int end) {
    shape_start = start;
    shape_end = end;
    show_cursor();
}

int terminal_console::cursor_shape() const { return (shape_start << 8) | shape_end; }

// The picture goes out first, so the message the bell belongs to shows
// with it.
void terminal_console::bell() {
    if (!started) return;
    refresh();
    beep();
}

void terminal_console::clear() {
    std::memset(chars, ' ', sizeof chars);
    std::memset(attrs, 7, sizeof attrs);
    cursor_row = cursor_col = 1;
    if (started && fits) {
        paint_all();
        place_cursor();
    }
}

void terminal_console::refresh() {
    if (!started) return;
    place_cursor();
    wrefresh(stdscr);
}

// One input event from curses: a character, a key code or'ed with CURSES_KEY_FLAG,
// or ERR when none came (only when not waiting).
int terminal_console::next_input(bool wait) {
    wtimeout(stdscr, wait ? -1 : ESC_WAIT_MS);
#ifdef PELIM_NCURSESW
    wint_t ch = 0;
    int r = wget_wch(stdscr, &ch);
    if (r == ERR) return ERR;
    if (r == KEY_CODE_YES) return static_cast<int>(ch) | CURSES_KEY_FLAG;
    return static_cast<int>(ch);
#else
    int ch = wgetch(stdscr);
    if (ch == ERR) return ERR;
    if (ch >= KEY_MIN) return ch | CURSES_KEY_FLAG;
    return ch;
#endif
}

// Asks curses for input without waiting; what came is handed back to curses
// for read_byte to take as usual.
bool terminal_console::key_waiting() {
    if (!started) return false;
    if (decoder.has_output() || decoder.waiting()) return true;
    wtimeout(stdscr, 0);
#ifdef PELIM_NCURSESW
    wint_t ch = 0;
    int r = wget_wch(stdscr, &ch);
    if (r == ERR) return false;
    if (r == KEY_CODE_YES) {
        if (ch == KEY_RESIZE) {
            check_size();
            wrefresh(stdscr);
            return false;
        }
        ungetch(static_cast<int>(ch));
    } else {
        unget_wch(static_cast<wchar_t>(ch));
    }
#else
    int ch = wgetch(stdscr);
    if (ch == ERR) return false;
    if (ch == KEY_RESIZE) {
        check_size();
        wrefresh(stdscr);
        return false;
    }
    ungetch(ch);
#endif
    return true;
}

int terminal_console::read_byte() {
    if (!started) return 27;
    refresh();
    while (!decoder.has_output()) {
        bool wait = !decoder.waiting();
        errno = 0;
        int in = next_input(wait);
        if (in == ERR) {
            if (!wait) {
                decoder.timeout();
            } else if (errno != EINTR && ++failed_reads > MAX_FAILED_READS) {
                return 27;
            }
            continue;
        }
        failed_reads = 0;
        if (in & CURSES_KEY_FLAG) {
            int key = in & ~CURSES_KEY_FLAG;
            if (key == KEY_RESIZE) {
                check_size();
                wrefresh(stdscr);
                continue;
            }
            if (fits) decoder.feed_key(key);
        } else if (fits) {
#ifdef PELIM_NCURSESW
            decoder.feed_char(static_cast<uint32_t>(in));
#else
            decoder.feed_byte(static_cast<unsigned char>(in));
#endif
        }
    }
    return decoder.next_byte();
}

}  // namespace plat

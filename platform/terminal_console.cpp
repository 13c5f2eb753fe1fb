#include "platform/terminal_console.h"

#define NCURSES_NOMACROS 1
#ifdef PELIM_NCURSESW
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/terminal_cell.h"
#include "platform/terminal_lost.h"

namespace plat {

namespace {

const char too_small_text[] = "Pelimar needs a terminal of at least 80 columns and 25 rows.";

SCREEN *screen = nullptr;
terminal_console *running = nullptr;

void stop_at_exit() {
    if (running) running->stop();
}

// Set by the signal handlers, acted on by read_byte. The handlers are
// installed without SA_RESTART, so a wait for a key ends when one comes.
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t end_asked = 0;

void on_resize(int) { resized = 1; }
void on_end(int) { end_asked = 1; }

// The signals that end the run; SIGWINCH is handled apart.
const int END_SIGNALS[] = {SIGHUP, SIGINT, SIGTERM};
struct sigaction saved_end[3];
struct sigaction saved_resize;

void catch_signals() {
    struct sigaction act {};
    sigemptyset(&act.sa_mask);
    act.sa_handler = on_resize;
    sigaction(SIGWINCH, &act, &saved_resize);
    act.sa_handler = on_end;
    for (int i = 0; i < 3; ++i) {
        sigaction(END_SIGNALS[i], nullptr, &saved_end[i]);
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (saved_end[i].sa_handler != SIG_IGN) sigaction(END_SIGNALS[i], &act, nullptr);
    }
}

void release_signals() {
    sigaction(SIGWINCH, &saved_resize, nullptr);
    for (int i = 0; i < 3; ++i) sigaction(END_SIGNALS[i], &saved_end[i], nullptr);
}

}  // namespace

terminal_console::terminal_console() : input(STDIN_FILENO), reader(input, esc_delay_from_environment()) {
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
    // Installed before curses starts, so curses leaves these signals to us.
    catch_signals();
    screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        release_signals();
        return false;
    }
    set_term(screen);
    raw();
    noecho();
    nonl();
    // Keys are read from the terminal's bytes, not through curses; curses
    // must not hold back the picture while keys wait to be read.
    typeahead(-1);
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
    release_signals();
}

// The terminal changed its size: curses learns the new one, and the
// picture (or the sentence) is painted again.
void terminal_console::resize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    check_size();
    wrefresh(stdscr);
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

// Whether a key is waiting, without waiting for one: what came is kept for
// read_byte. A terminal that went away or a signal to end counts as a key,
// so the caller's read_byte ends the program.
bool terminal_console::key_waiting() {
    if (!started) return false;
    if (resized) {
        resized = 0;
        resize();
    }
    return end_asked || reader.key_waiting();
}

int terminal_console::read_byte() {
    if (!started) return 27;
    refresh();
    for (;;) {
        if (end_asked) terminal_lost();
        if (resized) {
            resized = 0;
            resize();
        }
        int b = reader.next_byte();
        if (b >= 0) {
            if (fits) return b;
            reader.discard();  // the rest of the key, typed while too small
            continue;
        }
        if (b == INPUT_REFUSED) {
            if (fits) bell();
        } else if (b == INPUT_LOST) {
            terminal_lost();
        }
        // INPUT_INTERRUPTED: look at the signals again.
    }
}

}  // namespace plat

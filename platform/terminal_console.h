// The console on a real terminal, through curses. It keeps its own 25 x 80
// picture of characters and attributes and paints it on the terminal; after
// a resize it paints it again, and while the terminal is smaller than
// 80 x 25 it shows a plain sentence instead (and drops the keys typed then).
//
// Keys are read from the terminal's bytes by the key reader (UTF-8 turned
// into code page 437, the Esc delay, xterm and VT sequences), not through
// curses. When the terminal goes away (end of input, hang-up, read error) or
// SIGHUP, SIGINT or SIGTERM arrives, read_byte calls plat::terminal_lost(),
// which ends the program; it never returns then. SIGHUP and SIGINT stay
// ignored when the program was started with them ignored (nohup).
//
// Use from the program's entry:
//     plat::terminal_console terminal;
//     if (!terminal.start()) return 1;   // no usable terminal
//     plat::set_console(&terminal);
//     ... run ...
//     plat::set_console(nullptr);
//     terminal.stop();                   // also done by the destructor and at exit
#pragma once

#include "platform/console.h"
#include "platform/key_reader.h"

namespace plat {

class terminal_console : public console {
public:
    terminal_console();
    ~terminal_console() override;
    terminal_console(const terminal_console &) = delete;
    terminal_console &operator=(const terminal_console &) = delete;

    // Takes over the terminal on standard input and output: raw keys
    // without echo, colours, the picture painted. False when there is no
    // usable terminal (nothing is changed then).
    bool start();
    // Gives the terminal back as it was. Safe to call more than once.
    void stop();
    bool active() const { return started; }

    void put_char(int row, int col, unsigned char ch, unsigned char attr) override;
    void set_cursor(int row, int col) override;
    void get_cursor(int &row, int &col) const override;
    void set_cursor_shape(int start, int end) override;
    int cursor_shape() const override;
    int last_row() const override { return SCREEN_ROWS; }
    int read_byte() override;
    void bell() override;
    void clear() override;
    void refresh() override;
    bool key_waiting() override;

private:
    void check_size();
    void resize();
    void paint_all();
    void paint_cell(int r, int c);
    void place_cursor();
    void show_cursor();

    unsigned char chars[SCREEN_ROWS][SCREEN_COLS];
    unsigned char attrs[SCREEN_ROWS][SCREEN_COLS];
    int cursor_row = 1, cursor_col = 1;
    int shape_start = 6, shape_end = 7;
    bool started = false;
    bool fits = false;
    fd_input_source input;
    key_reader reader;
};

}  // namespace plat

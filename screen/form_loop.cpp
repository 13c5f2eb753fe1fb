// Forms: clearing fields, a form run with its pending message, and the form
// loop that shows the fields, moves among them and ends on the form keys.
#include <cstring>
#include <string>

#include "platform/keys.h"
#include "platform/services.h"
#include "screen/form_state.h"
#include "screen/scr.h"

// Every form run and the field editor share this one object, and scr_form_loop resets it to its
// defaults at the start of each run.
scr_loop_state scr_loop;

// Entry 0 is the header, so entries counts it: pass n + 1 to clear fields 1..n. Each field keeps
// only its SCR_KEEP bit.
void scr_clear_fields(scr_field *form, int entries) {
    for (int i = 1; i < entries; ++i) {
        if (form[i].text) form[i].text[0] = '\0';
        form[i].flags &= SCR_KEEP;
    }
}

// A non-empty message is shown once and then emptied, so the next run does not show it again. The
// message row is blanked after the loop returns.
int scr_run_form(scr_field *form, char *message, int message_row) {
    if (message && message[0] != '\0') {
        scr_show_message(message_row, message);
        message[0] = '\0';
    }
    int result = scr_form_loop(form);
    scr_clear_line(message_row);
    return result;
}

void scr_set_insert(bool on) {
    scr_loop.insert = on;
    if (on) plat::con().set_cursor_shape(2, 7);
    else plat::con().set_cursor_shape(6, 7);
}

// Example: a field at column 75 with p = 10 gives c = 85, which becomes column 5 on the next row.
void scr_field_cell(const scr_field &field, int p, int *row, int *col) {
    int r = field.row;
    int c = field.col + p;
    while (c > 80) {
        c -= 80;
        ++r;
    }
    *row = r;
    *col = c;
}

// Example: length 10 and text "ABC" draws "ABC" followed by seven spaces; a longer text is cut to
// 10 characters.
void scr_draw_field(const scr_field &field, int colour) {
    const char *t = field.text ? field.text : "";
    size_t n = std::strlen(t);
    std::string copy(t, n < field.length ? n : field.length);
    copy.resize(field.length, ' ');
    // Written one row piece at a time so a wide field continues on the next
    // row, where the cursor goes when it moves past column 80.
    size_t done = 0;
    while (done < copy.size()) {
        int row, col;
        scr_field_cell(field, static_cast<int>(done), &row, &col);
        // Piece is the number of cells left on this row: at column 75 that is 6, so a 10-cell
        // field is written as 6 cells, then 4 cells at column 1 of the next row. A column outside
        // 1..80 is written one cell at a time.
        size_t piece = static_cast<size_t>(col >= 1 && col <= 80 ? 81 - col : 1);
        if (piece > copy.size() - done) piece = copy.size() - done;
        scr_write_at(row, col, colour, copy.substr(done, piece).c_str());
        done += piece;
    }
}

namespace {

// Next is not bounds-checked here: the form loop wraps a value above n to 1 and skips fields of
// length 0.
void leave_field(int next) {
    scr_loop.current = next;
    scr_set_insert(false);
    scr_loop.leaving = true;
}

void end_form(int result, bool mark_exited) {
    if (mark_exited) scr_loop.form[scr_loop.current].flags |= SCR_EXITED;
    scr_loop.result = result;
    scr_loop.ended = true;
}

// Searches the fields after the current one, then wraps to field 1; the current field itself is
// never a target. Example: with n = 5, current 4 and SCR_JUMP on field 2, the cursor goes to field
// 2. With no jump field it goes to the next field.
void jump_field() {
    scr_field *form = scr_loop.form;
    int n = scr_loop.field_count;
    int cur = scr_loop.current;
    for (int i = cur + 1; i <= n; ++i)
        if (form[i].flags & SCR_JUMP) return leave_field(i);
    for (int i = 1; i < cur; ++i)
        if (form[i].flags & SCR_JUMP) return leave_field(i);
    leave_field(cur + 1);
}

void handle_scan(int scan) {
    switch (scan) {
    case plat::SC_SHIFT_TAB:  // to the previous field from its first character
        // On a later character, re-entering the current field sends the cursor back to its first
        // cell, because the loop resets pos.
        if (scr_loop.pos == 0)
            leave_field(scr_loop.current == 1 ? scr_loop.field_count : scr_loop.current - 1);
        else
            leave_field(scr_loop.current);
        break;
    // Alt+C ends the form with the same result as F12.
    case plat::SC_ALT_C:
    case plat::SC_F12:
        end_form(plat::SC_F12, true);
        break;
    case plat::SC_F1: case plat::SC_F2: case plat::SC_F3: case plat::SC_F4: case plat::SC_F5:
    case plat::SC_F6: case plat::SC_F7: case plat::SC_F8: case plat::SC_F9:
        end_form(scan, true);
        break;
    case plat::SC_F10:
        // Unlike the other ending keys, F10 does not set SCR_EXITED.
        end_form(SCR_FORM_DONE, false);
        break;
    case plat::SC_HOME:
        leave_field(1);
        break;
    case plat::SC_LEFT: case plat::SC_RIGHT: case plat::SC_END: case plat::SC_INS: case plat::SC_DEL:
    case plat::SC_CTRL_END:
        scr_edit_scan(scan);
        break;
    case plat::SC_SHIFT_F1:
        jump_field();
        break;
    case plat::SC_F11:
        end_form(plat::SC_F11, true);
        break;
    default:  // Up, PgUp, Down, PgDn and the rest change nothing
        break;
    }
}

void handle_key() {
    int key = scr_read_byte();
    // Recorded before dispatch: redraw checks it for Backspace, and the loops test it for Esc.
    scr_loop.last_key = key;
    if (scr_loop.error_shown) {
        scr_write_at(scr_loop.error_row, 1, 4, std::string(66, ' ').c_str());
        scr_loop.error_shown = false;
    }
    switch (key) {
    case plat::KB_ENTER:
        if (scr_loop.current == scr_loop.field_count) end_form(SCR_FORM_DONE, true);
        else leave_field(scr_loop.current + 1);
        break;
    case plat::KB_TAB:
        leave_field(scr_loop.current + 1);
        break;
    case plat::KB_BACKSPACE:
        scr_edit_backspace();
        break;
    case plat::KB_ESC:
        // Esc only sets the result. The inner loop stops on last_key, the outer loop breaks, and
        // ended stays false.
        scr_loop.result = plat::KB_ESC;
        break;
    case plat::KB_EXTENDED:
    case plat::KB_EXTENDED_ALT:
        // After a prefix byte, the next byte is the scan code.
        handle_scan(scr_read_byte());
        break;
    default:
        scr_edit_typed(key);
        break;
    }
}

}  // namespace

int scr_form_loop(scr_field *form) {
    scr_loop_state &s = scr_loop;
    // Clears everything left over from the previous run, including ended, result and advance.
    s = scr_loop_state();
    s.form = form;
    s.error_row = plat::con().last_row();
    s.colour = form[0].row != 0 ? form[0].row : 32;
    scr_set_insert(false);

    int n = form[0].length;
    s.field_count = n;
    // With no fields, it returns 16 without drawing or reading a key.
    if (n == 0) return 16;

    s.current = 1;
    bool any_cells = false;
    for (int i = 1; i <= n; ++i) {
        form[i].flags &= static_cast<uint8_t>(~(SCR_CHANGED | SCR_EXITED));
        // When several fields have SCR_START, the last of them is the starting field.
        if (form[i].flags & SCR_START) s.current = i;
        if (form[i].length > 0) any_cells = true;
    }
    for (int i = 1; i <= n; ++i) {
        char *t = form[i].text;
        // A text longer than its field is cut to the field's length; the
        // buffer holds length + 1 bytes, so nothing beyond is touched.
        if (t && !std::memchr(t, '\0', form[i].length)) t[form[i].length] = '\0';
        scr_draw_field(form[i], s.colour);
    }
    // A form whose fields all have length 0 has nowhere to type.
    if (!any_cells) return 16;

    s.last_key = 0;
    while (!s.ended) {
        if (s.current > n) s.current = 1;
        while (form[s.current].length == 0) s.current = s.current >= n ? 1 : s.current + 1;
        // Each entry into a field starts at its first cell, with overwrite mode on.
        s.pos = 0;
        s.leaving = false;
        s.cursor_row = form[s.current].row;
        s.cursor_col = form[s.current].col;
        scr_set_cursor(s.cursor_row, s.cursor_col);

        while (s.last_key != plat::KB_ESC && !s.leaving && !s.ended) {
            handle_key();
            scr_set_cursor(s.cursor_row, s.cursor_col);
        }
        if (s.last_key == plat::KB_ESC) break;
    }
    return s.result;
}

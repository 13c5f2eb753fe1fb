// The field editor: typing into the current field with its type checks,
// the cursor keys inside a field, Backspace, Del, Ins and Ctrl+End. It never
// ends the form and never changes the current field.
#include <cstring>

#include "platform/keys.h"
#include "platform/services.h"
#include "screen/form_state.h"
#include "screen/scr.h"

namespace {

scr_field &field() { return scr_loop.form[scr_loop.current]; }

int text_length() { return static_cast<int>(std::strlen(field().text)); }

void move_right() {
    if (scr_loop.pos + 1 >= field().length) return;  // p stays inside the field
    ++scr_loop.pos;
    if (++scr_loop.cursor_col > 80) {
        scr_loop.cursor_col = 1;
        ++scr_loop.cursor_row;
    }
}

void move_left() {
    if (scr_loop.pos == 0) return;
    --scr_loop.pos;
    if (--scr_loop.cursor_col < 1) {
        scr_loop.cursor_col = 80;
        --scr_loop.cursor_row;
    }
}

void redraw() {
    scr_draw_field(field(), scr_loop.colour);
    if (scr_loop.last_key != plat::KB_BACKSPACE && scr_loop.advance) {
        scr_loop.advance = false;
        move_right();
    }
}

void remove_at(int p) {
    char *t = field().text;
    std::memmove(t + p, t + p + 1, std::strlen(t + p));
}

void cursor_to_pos() {
    scr_field_cell(field(), scr_loop.pos, &scr_loop.cursor_row, &scr_loop.cursor_col);
}

void type_char(char k) {
    scr_field &f = field();
    char *t = f.text;
    int len = f.length;
    int p = scr_loop.pos;
    if ((f.flags & SCR_CLEAR_FIRST) && p == 0 && !(f.flags & SCR_CHANGED)) t[0] = '\0';
    f.flags |= SCR_CHANGED;
    int n = text_length();
    if (scr_loop.insert && n == len && t[len - 1] != ' ') {
        plat::con().bell();
        return;
    }
    if (p == n) {
        t[p] = k;
        t[p + 1] = '\0';
    } else if (scr_loop.insert) {
        if (t[n - 1] == ' ') t[--n] = '\0';
        std::memmove(t + p + 1, t + p, static_cast<size_t>(n - p + 1));
        t[p] = k;
    } else {
        t[p] = k;
    }
    if (p != len - 1) scr_loop.advance = true;
    redraw();
}

void delete_char() {
    if (text_length() > scr_loop.pos) {
        remove_at(scr_loop.pos);
        redraw();
    }
}

bool is_numeric_char(int k) {
    return (k >= '0' && k <= '9') || k == '.' || k == '-' || k == '+' || k == '(' || k == ')';
}

}  // namespace

void scr_edit_typed(int key) {
    if (key != ' ') {
        uint8_t flags = field().flags;
        if ((flags & SCR_NUMERIC) && !is_numeric_char(key)) {
            scr_write_at(scr_loop.error_row, 1, 4, "ERROR, FIELD MUST BE NUMERIC");
            plat::con().bell();
            scr_loop.error_shown = true;
            return;
        }
        if ((flags & SCR_UPPER) && key >= 'a' && key <= 'z') key -= 'a' - 'A';
        // Control characters are dropped; letters beyond ASCII arrive as
        // their code page 437 bytes (128 to 255) and are typed like any other.
        if (key < 33 || key == 127 || key > 255) return;
    }
    type_char(static_cast<char>(key));
}

void scr_edit_backspace() {
    if (scr_loop.pos == 0) {
        delete_char();
        return;
    }
    move_left();
    remove_at(scr_loop.pos);
    redraw();
}

void scr_edit_scan(int scan_code) {
    switch (scan_code) {
    case plat::SC_LEFT:
        move_left();
        break;
    case plat::SC_RIGHT: {  // Right: walks over the end of the text, extending it with spaces
        if (scr_loop.pos == field().length - 1) break;
        if (text_length() < scr_loop.pos + 1) {
            char *t = field().text;
            t[scr_loop.pos] = ' ';
            t[scr_loop.pos + 1] = '\0';
        }
        move_right();
        break;
    }
    case plat::SC_END: {
        int n = text_length();
        scr_loop.pos = n >= field().length ? field().length - 1 : n;
        cursor_to_pos();
        scr_set_cursor(scr_loop.cursor_row, scr_loop.cursor_col);
        scr_set_insert(false);
        break;
    }
    case plat::SC_INS:
        scr_set_insert(!scr_loop.insert);
        break;
    case plat::SC_DEL:
        delete_char();
        break;
    case plat::SC_CTRL_END:  // cut the text at the cursor
        scr_set_insert(false);
        field().text[scr_loop.pos] = '\0';
        cursor_to_pos();
        redraw();
        break;
    default:
        break;
    }
}

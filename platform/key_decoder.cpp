#include "platform/key_decoder.h"

#define NCURSES_NOMACROS 1
#ifdef PELIM_NCURSESW
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace plat {

namespace {

constexpr unsigned char ESC = 27;
// Longest escape sequence kept; anything longer is not a key.
constexpr size_t MAX_SEQUENCE = 16;

// xterm modifier parameter: 1 + (1 shift) + (2 alt) + (4 ctrl).
constexpr int MOD_NONE = 1;
constexpr int MOD_SHIFT = 2;
constexpr int MOD_CTRL = 5;

// The scan code of a key from a "~" sequence (ESC [ n ~), 0 if none.
int tilde_key(int n) {
    switch (n) {
    case 1: case 7: return SC_HOME;
    case 2: return SC_INS;
    case 3: return SC_DEL;
    case 4: case 8: return SC_END;
    case 5: return SC_PGUP;
    case 6: return SC_PGDN;
    case 11: case 12: case 13: case 14: case 15: return SC_F1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return SC_F6 + (n - 17);
    case 23: return SC_F11;
    case 24: return SC_F12;
    default: return 0;
    }
}

// The scan code of a key from a sequence ending in a letter (ESC [ A,
// ESC O P, ...), 0 if none.
int letter_key(char final) {
    switch (final) {
    case 'A': return SC_UP;
    case 'B': return SC_DOWN;
    case 'C': return SC_RIGHT;
    case 'D': return SC_LEFT;
    case 'H': return SC_HOME;
    case 'F': return SC_END;
    case 'P': return SC_F1;
    case 'Q': return SC_F2;
    case 'R': return SC_F3;
    case 'S': return SC_F4;
    default: return 0;
    }
}

// A key with modifiers: the plain key, or the few modified keys the
// program knows; 0 for the rest.
int with_modifier(int scan, int modifier) {
    if (modifier == MOD_NONE) return scan;
    if (scan == SC_END && modifier == MOD_CTRL) return SC_CTRL_END;
    if (scan == SC_F1 && modifier == MOD_SHIFT) return SC_SHIFT_F1;
    return 0;
}

std::vector<int> numbers(const std::string &params) {
    std::vector<int> result;
    size_t start = 0;
    while (start <= params.size()) {
        size_t end = params.find(';', start);
        if (end == std::string::npos) end = params.size();
        result.push_back(std::atoi(params.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return result;
}

// The scan code a complete sequence stands for (pending = ESC, '[' or 'O',
// parameters, final byte); 0 when it is not a key the program knows. A
// sequence that is a plain byte (keypad Enter) gives that byte negated.
int sequence_key(const std::string &seq) {
    char kind = seq[1];
    char final = seq.back();
    std::string params = seq.substr(2, seq.size() - 3);

    if (kind == '[' && params == "[") {  // Linux console F1..F5: ESC [ [ A..E
        if (final >= 'A' && final <= 'E') return SC_F1 + (final - 'A');
        return 0;
    }
    for (char c : params)
        if (!((c >= '0' && c <= '9') || c == ';')) return 0;
    std::vector<int> n = params.empty() ? std::vector<int>() : numbers(params);

    if (kind == 'O') {
        if (final == 'M') return -KB_ENTER;  // keypad Enter
        // The numeric keypad in application mode: ESC O p..y are 0..9.
        if (final >= 'p' && final <= 'y') return -('0' + (final - 'p'));
        if (final >= 'j' && final <= 'o') return -("*+,-./"[final - 'j']);
        if (final == 'X') return -'=';
        int modifier = n.empty() ? MOD_NONE : n.back();
        return with_modifier(letter_key(final), modifier);
    }
    if (final == '~' || final == '^' || final == '$') {  // '^' ctrl, '$' shift (rxvt)
        if (n.empty()) return 0;
        int modifier = n.size() > 1 ? n[1] : MOD_NONE;
        if (final == '^') modifier = MOD_CTRL;
        if (final == '$') modifier = MOD_SHIFT;
        return with_modifier(tilde_key(n[0]), modifier);
    }
    if (final == 'Z') return SC_SHIFT_TAB;
    int modifier = n.size() > 1 ? n[1] : MOD_NONE;
    return with_modifier(letter_key(final), modifier);
}

}  // namespace

void key_decoder::extended(int scan_code) {
    out.push_back(0);
    out.push_back(static_cast<unsigned char>(scan_code));
}

void key_decoder::plain(unsigned char c) {
    switch (c) {
    case 0: return;  // would read as the prefix of an extended key
    case '\r': case '\n': out.push_back(KB_ENTER); return;
    case 8: case 127: out.push_back(KB_BACKSPACE); return;
    default: out.push_back(c); return;
    }
}

void key_decoder::flush_pending() {
    if (pending.empty()) return;
    std::string rest = pending.substr(1);
    pending.clear();
    out.push_back(ESC);
    for (unsigned char c : rest) plain(c);
}

void key_decoder::finish_sequence() {
    int key = sequence_key(pending);
    pending.clear();
    if (key > 0) extended(key);
    else if (key < 0) out.push_back(static_cast<unsigned char>(-key));
}

void key_decoder::ascii(unsigned char c) {
    if (pending.empty()) {
        if (c == ESC) pending.push_back(ESC);
        else plain(c);
        return;
    }
    if (pending.size() == 1) {
        if (c == '[' || c == 'O') {
            pending.push_back(static_cast<char>(c));
        } else if (c >= '1' && c <= '9') {
            pending.clear();
            extended(SC_F1 + (c - '1'));
        } else if (c == '0') {
            pending.clear();
            extended(SC_F10);
        } else if (c == 'c' || c == 'C') {
            pending.clear();
            extended(SC_ALT_C);
        } else {  // Esc, then a key of its own
            pending.clear();
            out.push_back(ESC);
            ascii(c);
        }
        return;
    }
    // Inside ESC [ or ESC O: parameter and intermediate bytes, then a final.
    if (pending == "\x1b[" && c == '[') {
        pending.push_back('[');
    } else if (pending == "\x1b[[") {
        pending.push_back(static_cast<char>(c));
        finish_sequence();
    } else if (c >= 0x20 && c <= 0x3F) {
        pending.push_back(static_cast<char>(c));
        if (pending.size() > MAX_SEQUENCE) pending.clear();  // garbage: drop it
    } else if (c >= 0x40 && c <= 0x7E) {
        pending.push_back(static_cast<char>(c));
        finish_sequence();
    } else {  // not part of a sequence: what came before was typed
        flush_pending();
        ascii(c);
    }
}

void key_decoder::feed_char(uint32_t code_point) {
    if (code_point < 0x80) {
        ascii(static_cast<unsigned char>(code_point));
        return;
    }
    flush_pending();
    typed_high_byte(unicode_to_cp437(code_point));
}

// A typed character above 0x7F as its code page 437 byte (-1: the page has
// none). Byte 0xE0 (alpha) is refused too: the form loop reads it as the
// prefix of an extended key, which would swallow the key typed after it.
void key_decoder::typed_high_byte(int byte) {
    if (byte >= 0x80 && byte != 0xE0) out.push_back(static_cast<unsigned char>(byte));
    else ++refused;
}

void key_decoder::utf8_lead(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        utf8_needed = 1;
        utf8_code = byte & 0x1F;
        utf8_least = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        utf8_needed = 2;
        utf8_code = byte & 0x0F;
        utf8_least = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        utf8_needed = 3;
        utf8_code = byte & 0x07;
        utf8_least = 0x10000;
    } else {  // a stray continuation byte, or one UTF-8 never uses
        ++refused;
    }
}

void key_decoder::feed_byte(unsigned char byte) {
    if (utf8_needed > 0) {
        if ((byte & 0xC0) == 0x80) {
            utf8_code = (utf8_code << 6) | (byte & 0x3F);
            if (--utf8_needed > 0) return;
            bool valid = utf8_code >= utf8_least && utf8_code <= 0x10FFFF &&
                         !(utf8_code >= 0xD800 && utf8_code <= 0xDFFF);
            if (valid) feed_char(utf8_code);
            else ++refused;
            return;
        }
        // The sequence broke off: it is dropped, and this byte read anew.
        utf8_needed = 0;
        ++refused;
    }
    if (byte < 0x80) {
        ascii(byte);
        return;
    }
    flush_pending();
    utf8_lead(byte);
}

void key_decoder::feed_key(int curses_key) {
    flush_pending();
    int scan = 0;
    switch (curses_key) {
    case KEY_UP: scan = SC_UP; break;
    case KEY_DOWN: scan = SC_DOWN; break;
    case KEY_LEFT: scan = SC_LEFT; break;
    case KEY_RIGHT: scan = SC_RIGHT; break;
    case KEY_PPAGE: case KEY_A3: scan = SC_PGUP; break;
    case KEY_NPAGE: case KEY_C3: scan = SC_PGDN; break;
    case KEY_HOME: case KEY_A1: scan = SC_HOME; break;
    case KEY_END: case KEY_C1: scan = SC_END; break;
    case KEY_IC: scan = SC_INS; break;
    case KEY_DC: scan = SC_DEL; break;
    case KEY_BTAB: scan = SC_SHIFT_TAB; break;
    case KEY_ENTER: out.push_back(KB_ENTER); return;
    case KEY_BACKSPACE: out.push_back(KB_BACKSPACE); return;
    default:
        if (curses_key >= KEY_F(1) && curses_key <= KEY_F(10)) scan = SC_F1 + (curses_key - KEY_F(1));
        else if (curses_key == KEY_F(11)) scan = SC_F11;
        else if (curses_key == KEY_F(12)) scan = SC_F12;
        else if (curses_key == KEY_F(13)) scan = SC_SHIFT_F1;  // xterm's and the console's Shift+F1
        break;
    }
    if (scan) extended(scan);
}

void key_decoder::timeout() {
    flush_pending();
    if (utf8_needed > 0) {
        utf8_needed = 0;
        ++refused;
    }
}

int key_decoder::next_byte() {
    int b = out.front();
    out.pop_front();
    return b;
}

}  // namespace plat

// The one vocabulary of keys: the scan codes of the extended keys, as they
// follow the 0 prefix byte and as scr_read_key and the form loop return
// them, and the ordinary key bytes the program acts on. Every screen names
// keys with these.
#pragma once

namespace plat {

enum scan_code {
    SC_SHIFT_TAB = 15,
    SC_ALT_C = 46,
    SC_F1 = 59, SC_F2, SC_F3, SC_F4, SC_F5, SC_F6, SC_F7, SC_F8, SC_F9, SC_F10,
    SC_HOME = 71,
    SC_UP = 72,
    SC_PGUP = 73,
    SC_LEFT = 75,
    SC_RIGHT = 77,
    SC_END = 79,
    SC_DOWN = 80,
    SC_PGDN = 81,
    SC_INS = 82,
    SC_DEL = 83,
    SC_SHIFT_F1 = 84,
    SC_CTRL_END = 117,
    SC_F11 = 133,
    SC_F12 = 134,
};

enum key_byte {
    KB_EXTENDED = 0,         // prefix byte of an extended key
    KB_BACKSPACE = 8,
    KB_TAB = 9,
    KB_ENTER = 13,
    KB_ESC = 27,
    KB_EXTENDED_ALT = 224,   // the other prefix byte of an extended key
};

}  // namespace plat

#include "install/ui/target_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "install/install_paths.h"
#include "install/make_directory.h"
#include "platform/files.h"
#include "screen/scr.h"

namespace {

const char DEFAULT_TARGET[] = "C:\\PELIM";
constexpr int FIELD_ROW = 4;
constexpr int FIELD_COL = 1;
constexpr int FIELD_LENGTH = 60;
constexpr int HINT_ROW = 6;
constexpr int KEY_ROW = 24;
constexpr int FORM_COLOUR = 112;

// The form: the header and two fields, each with a buffer of its own; only
// the first is used.
scr_field install_form[3];
char field_text[2][INSTALL_TEXT_SIZE];

void set_up_form() {
    std::memset(install_form, 0, sizeof install_form);
    install_form[0].row = FORM_COLOUR;
    install_form[0].text = nullptr;
    install_form[1].text = field_text[0];
    install_form[2].text = field_text[1];
}

// The lines at the top of the screen, where the cursor stands after the
// screen is cleared; the cursor ends at the start of the next row.
void print_line(int row, const char *text) {
    scr_write_at(row, 1, 7, text);
    scr_set_cursor(row + 1, 1);
}

// Where the drive C: of the field's default lies on this machine.
void show_drive_hint() {
    std::string home;
    if (!plat::map_name("C:", home)) return;
    char hint[81];
    std::snprintf(hint, sizeof hint, "C: is the folder %s; both / and \\ separate folders.", home.c_str());
    scr_write_at(HINT_ROW, 1, 7, hint);
}

void draw_screen() {
    scr_clear_screen();
    install_form[0].length = 1;
    scr_clear_fields(install_form, 2);
    install_form[1].row = FIELD_ROW;
    install_form[1].col = FIELD_COL;
    install_form[1].length = FIELD_LENGTH;
    print_line(1, "Enter the drive and path below where you want the Pelimar");
    std::snprintf(field_text[0], sizeof field_text[0], "%s", DEFAULT_TARGET);
    print_line(2, "System installed.");
    show_drive_hint();
    scr_write_at(KEY_ROW, 1, 5, "Esc - Terminate Installation     F10 - Process Menu");
}

}  // namespace

target_answer ask_target_directory(char *target_dir, std::string &why) {
    int16_t cursor_value = 0;
    int16_t message_row = 25;
    set_up_form();
    scr_get_screen_info(&cursor_value, &message_row);
    install_form[0].col = cursor_value;
    draw_screen();

    for (;;) {
        int key = scr_form_loop(install_form);
        if (key == 27) return TARGET_ESCAPED;
        if (key != 0) continue;

        std::snprintf(target_dir, INSTALL_TEXT_SIZE, "%s", field_text[0]);
        scr_trim_right(target_dir);
        if (std::strlen(target_dir) > TARGET_MAX_LENGTH) {
            scr_write_at(message_row, 1, 4, "Installation directory cannot be longer than 50 characters");
            continue;
        }
        if (!target_exists(target_dir)) {
            key = scr_ask(message_row, "eDirectory specified does not exist, should it be created (Y/N)");
            scr_clear_line(message_row);
            if (key != 'Y') continue;
            if (!make_directory_levels(target_dir, why)) return TARGET_NOT_MADE;
        }
        // 50 characters and a separator always fit the buffer.
        add_final_separator(target_dir, INSTALL_TEXT_SIZE);
        return TARGET_SETTLED;
    }
}

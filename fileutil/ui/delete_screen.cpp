// Delete an address file and its index file after a confirmation.
#include <cstring>
#include <string>

#include "addrbook/ui/address_book.h"
#include "fileutil/pair_files.h"
#include "fileutil/ui/screens.h"
#include "shell/ui/form_screen.h"
#include "shell/ui/state.h"

namespace {

constexpr int HELP_SECTION = 7;
constexpr int FIELD_FILE = 1;

// Sets up a one-field form after clearing every field of main_form. The file field is filled from
// the settings when it is empty, so the last used address file is offered.
void define_delete_form() {
    main_form[0].length = 1;
    scr_clear_fields(main_form, MAIN_FORM_FIELDS + 1);
    define_main_field(FIELD_FILE, 5, 22, 50, SCR_CLEAR_FIRST);
    fill_with_address_file(FIELD_FILE);
}

void draw_delete_screen() {
    scr_clear_screen();
    draw_header("Delete Address File");
    scr_write_at(5, 1, 10, "Delete Address File ");
    scr_write_at(24, 1, 5, "Esc - Return to Main Menu   F1 - Help   F10 - Delete File");
}

// The address file must open cleanly before anything is asked. If the open fails, nothing is
// closed or deleted.
void run_delete() {
    // Only an existing address file can be deleted, never by its index name.
    if (open_address_file(0) != OPEN_OK) return;
    // Any answer but 'Y' cancels, and the open address file stays open.
    if (scr_ask(message_row, "eAre you sure you want to delete this file? (Y/N)") != 'Y') {
        std::strcpy(pending_message, "iDelete of address file cancelled");
        return;
    }
    // The name is copied out before ix_close, so the delete does not read from the handle it has
    // just closed.
    std::string name = address_handle.data_name;
    // The pair is closed before it is deleted, and address_file_open is cleared so that no later
    // screen uses the closed handle.
    ix_close(&address_handle);
    address_file_open = false;
    if (!delete_pair(name.c_str())) {
        std::strcpy(pending_message, "eCould not delete the address file");
        return;
    }
    std::strcpy(pending_message, "iAddress file deleted");
    // Only after a successful delete are the form field and the handle name emptied, so the
    // deleted name is no longer shown as the current file.
    main_form[FIELD_FILE].text[0] = 0;
    address_handle.data_name[0] = 0;
}

}  // namespace

void delete_address_file() {
    define_delete_form();
    // The F10 action ignores the redraw flag and leaves its result in pending_message.
    run_form_screen({draw_delete_screen, HELP_SECTION, [](bool *) { run_delete(); }});
}

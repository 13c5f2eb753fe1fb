// Import a text file of comma-separated addresses into an address file (the
// into file, in work_handle), created on request.
#include <cstdio>
#include <cstring>

#include "addrbook/address_file.h"
#include "fileutil/output_file.h"
#include "fileutil/pair_files.h"
#include "fileutil/text_reader.h"
#include "fileutil/ui/place_record.h"
#include "fileutil/ui/progress_line.h"
#include "fileutil/ui/screens.h"
#include "platform/files.h"
#include "shell/ui/form_screen.h"
#include "shell/ui/state.h"

namespace {

constexpr int HELP_SECTION = 10;
constexpr int FIELD_IMPORT = 1, FIELD_INTO = 2;

// Two fields: the import file, which is the start field, and the into file.
void define_import_form() {
    main_form[0].length = 2;
    scr_clear_fields(main_form, MAIN_FORM_FIELDS + 1);
    define_main_field(FIELD_IMPORT, 5, 18, 50, SCR_CLEAR_FIRST | SCR_START);
    define_main_field(FIELD_INTO, 7, 18, 50, SCR_CLEAR_FIRST);
}

void draw_import_screen() {
    scr_clear_screen();
    // The count of placed records is reset on each drawing, and the into field is filled from the
    // settings address file when empty.
    records_placed = 0;
    draw_header("Import a Text File");
    scr_write_at(5, 1, 10, "Import File Name");
    scr_write_at(7, 1, 10, "Into File Name ");
    scr_write_at(24, 1, 5, "Esc - Return to Main Menu  F1 - Help  F10 - Import File");
    fill_with_address_file(FIELD_INTO);
}

// Opens the into file in work_handle, creating it when the user agrees.
// False (with the message pending) when the import cannot start.
bool open_into_file(const char *name) {
    // The open address file is closed first when it is the into file, so
    // that only one handle has that pair open while it changes.
    if (address_file_open &&
        (names_open_file(name, address_handle.data_file) || names_open_file(name, address_handle.index_file))) {
        ix_close(&address_handle);
        address_file_open = false;
    }
    if (open_pair(work_handle, name, ADDRESS_FILE_SHAPE) == IX_OK) return true;
    // A pair that exists but will not open is reported and never offered for creation.
    if (pair_file_exists(name)) {
        std::strcpy(pending_message, "eInto file is not an address file, is damaged or in use; import terminated.");
        return false;
    }
    if (scr_ask(message_row, "eInto address file does not exist, should it be created (Y/N)?") != 'Y') {
        // The question is wiped from the message row before the pending message replaces it.
        scr_clear_line(message_row);
        std::strcpy(pending_message, "eImport terminated.");
        return false;
    }
    if (create_pair(work_handle, name, ADDRESS_FILE_SHAPE) != IX_OK) {
        std::strcpy(pending_message, "eCould not create new Into Address File, import terminated");
        return false;
    }
    return true;
}

void run_import(bool *redraw) {
    const char *import_name = main_form[FIELD_IMPORT].text;
    // A directory name counts as a file that cannot be opened. The import file is opened before
    // the into file, so a bad import name never creates an into file.
    FILE *in = plat::is_directory(import_name) ? nullptr : plat::open_file(import_name, "rb");
    if (!in) {
        std::strcpy(pending_message, "eUnable to open the FROM file");
        return;
    }
    if (!open_into_file(main_form[FIELD_INTO].text)) {
        // The import file is closed when the into file cannot be used.
        std::fclose(in);
        return;
    }

    scr_clear_screen();
    text_reader reader(in);
    progress_line progress("iImporting, %lld lines read");
    bool stopped = false;
    address_rec rec;
    while (reader.next(rec)) {
        // Records whose name starts with 0 are skipped and not counted. A false return from
        // place_record stops the import.
        if (rec.name()[0] != 0 && !place_record(rec)) {
            stopped = true;
            break;
        }
        // Progress counts lines read, not records placed, and shows only when that count is a
        // multiple of 64.
        progress.show(reader.lines());
    }

    char text[96];
    // A stop leaves only a pending message. A read error asks for a key. Otherwise, notes about
    // unknown characters and about text after Ctrl-Z go on the two rows above the message row
    // before the closing question.
    if (stopped) {
        std::snprintf(pending_message, sizeof pending_message,
                      "eImport stopped by the error; %lld records were imported before it",
                      static_cast<long long>(records_placed));
    } else if (reader.failed()) {
        scr_ask(message_row, "eError reading From Address File, press any key to return to Import Menu");
    } else {
        if (reader.lines_with_unknown_characters() > 0) {
            std::snprintf(text, sizeof text, "i%lld lines had characters code page 437 lacks, stored as '?'",
                          static_cast<long long>(reader.lines_with_unknown_characters()));
            scr_show_message(message_row - 1, text);
        }
        if (reader.text_after_end_mark())
            scr_show_message(message_row - 2, "eText after a Ctrl-Z (end of file mark) was not imported");
        std::snprintf(text, sizeof text, "iImport complete, %lld records imported, press any key to return to Import Menu",
                      static_cast<long long>(records_placed));
        scr_ask(message_row, text);
    }
    // Both files are closed on every path that got past open_into_file.
    std::fclose(in);
    ix_close(&work_handle);
    scr_clear_screen();
    *redraw = true;
}

}  // namespace

void text_import() {
    scr_clear_screen();
    define_import_form();
    run_form_screen({draw_import_screen, HELP_SECTION, run_import});
}

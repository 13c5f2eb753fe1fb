// Export an address file for CASS certification (choice '3') or as a
// comma-separated text file (choice '4').
#include <cstdio>
#include <cstring>

#include "addrbook/ui/address_book.h"
#include "fileutil/exports.h"
#include "fileutil/output_file.h"
#include "fileutil/ui/progress_line.h"
#include "fileutil/ui/screens.h"
#include "shell/ui/state.h"

namespace {

constexpr int HELP_CASS = 11, HELP_TEXT = 12;
constexpr int FIELD_FILE = 1, FIELD_EXPORT = 2;

// Two fields, the address file and the export file. The first is the start field.
void define_export_form() {
    main_form[0].length = 2;
    scr_clear_fields(main_form, MAIN_FORM_FIELDS + 1);
    define_main_field(FIELD_FILE, 5, 19, 50, SCR_CLEAR_FIRST | SCR_START);
    define_main_field(FIELD_EXPORT, 7, 19, 50, SCR_CLEAR_FIRST);
}

void draw_export_screen(char choice) {
    scr_clear_screen();
    draw_header(choice == '3' ? "Export for CASS Certification" : "Export an Address File");
    scr_write_at(5, 1, 10, "Address File Name");
    scr_write_at(7, 1, 10, "Export File Name ");
    scr_write_at(24, 1, 5, "Esc - Return to Main Menu  F1 - Help   F10 - Export File");
    // The file field is filled here rather than in define_export_form, so an emptied field is
    // filled again from the settings each time the screen is drawn.
    fill_with_address_file(FIELD_FILE);
}

void run_export(char choice) {
    if (open_address_file(0) != OPEN_OK) return;
    const char *export_name = main_form[FIELD_EXPORT].text;
    // Refuses an export name that matches the data or the index file of the open address file.
    // Writing to it would overwrite the file being read.
    if (names_open_file(export_name, address_handle.data_file) ||
        names_open_file(export_name, address_handle.index_file)) {
        std::strcpy(pending_message, "eExport file is the address file itself, export terminated.");
        return;
    }
    output_file out;
    if (!out.open(export_name)) {
        std::strcpy(pending_message, "eUnable to open output file, export terminated.");
        return;
    }
    // The address file name goes into the settings only once both the address file and the output
    // file have opened.
    std::snprintf(settings.address_file(), settings_rec::ADDRESS_FILE_SIZE, "%s", main_form[FIELD_FILE].text);
    save_settings();

    progress_line progress("iExporting, %lld records written");
    export_counts counts =
        export_records(address_handle, address_record, out.stream(),
                       choice == '3' ? export_format::cass : export_format::text, progress.fn());
    // Complete means that no write failed and that reading ended at IX_END. finish is told whether
    // the run was complete, and its result is judged only when it was.
    bool complete = !counts.write_failed && counts.status == IX_END;
    bool written = out.finish(complete);

    // Write errors are checked before read errors. For example, a run that reached IX_END but had
    // a failed write still reports the update error.
    if (counts.write_failed || (complete && !written))
        std::strcpy(pending_message, "eError Updating the Export File, export terminated");
    else if (counts.status != IX_END)
        std::strcpy(pending_message, "eError reading From Address File, export trminated");
    else
        std::snprintf(pending_message, sizeof pending_message, "iExport complete, %lld records exported.",
                      static_cast<long long>(counts.exported));
}

}  // namespace

// The screen is drawn the first time and again after help. After F10 the loop goes straight back
// to the form, and the export's message is shown there.
void export_file(char choice) {
    define_export_form();
    bool redraw = true;
    for (;;) {
        if (redraw) {
            draw_export_screen(choice);
            redraw = false;
        }
        int result = scr_run_form(main_form, pending_message, message_row);
        if (result == plat::KB_ESC) {
            // Clears the screen before returning to exchange_menu.
            scr_clear_screen();
            return;
        }
        if (result == plat::SC_F1) {
            show_help(choice == '3' ? HELP_CASS : HELP_TEXT);
            redraw = true;
        } else if (result == SCR_FORM_DONE) {
            run_export(choice);
        }
    }
}

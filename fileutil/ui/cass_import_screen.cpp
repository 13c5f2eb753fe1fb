// Import a CASS certified file into a new address file (in work_handle),
// with the optional code list on the printer.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "addrbook/address_file.h"
#include "fileutil/cass_reader.h"
#include "fileutil/cass_record.h"
#include "fileutil/ui/plain_lines.h"
#include "fileutil/ui/progress_line.h"
#include "fileutil/ui/screens.h"
#include "platform/files.h"
#include "shell/ui/form_screen.h"
#include "shell/ui/state.h"

namespace {

constexpr int HELP_SECTION = 9;
// Indexes into main_form; run_import reads the two typed file names from these entries.
constexpr int FIELD_CASS = 1, FIELD_NEW = 2;

// The run values, zeroed whenever the screen is drawn.
struct cass_run {
    int64_t imported = 0;
    int64_t skipped = 0;
    bool certification_error = false;
    bool code_list = false;
};
// Shared by run_import and reset by draw_cass_screen, so each drawing starts with zero counts for
// the closing messages.
cass_run run;

void define_cass_form() {
    main_form[0].length = 2;
    scr_clear_fields(main_form, MAIN_FORM_FIELDS + 1);
    define_main_field(FIELD_CASS, 5, 27, 50, SCR_CLEAR_FIRST | SCR_START);
    define_main_field(FIELD_NEW, 7, 27, 50, SCR_CLEAR_FIRST);
}

void draw_cass_screen() {
    scr_clear_screen();
    draw_header("Import a CASS Certified File");
    scr_write_at(5, 1, 10, "Cass Certified File Name");
    scr_write_at(7, 1, 10, "New Address File Name ");
    scr_write_at(24, 1, 5, "Esc - Return to Main Menu  F1 - Help  F10 - Import CASS File");
    run = cass_run();
}

// True when the file reads as CASS records. Of the first ten records at
// most half may be out of shape; and none may be when the file is not a
// whole number of records long (a trailing Ctrl-Z or line end aside), as
// with records of another size. The file is read again from its start.
bool looks_like_cass_file(FILE *in) {
    constexpr int LOOK_AT = 10;
    int checked = 0, bad = 0;
    bool lines = false;
    {
        // Scoped so the reader is gone before the stream is rewound below; its counts are copied
        // out first.
        cass_reader first(in);
        unsigned char rec[CASS_RECORD_SIZE];
        while (checked < LOOK_AT && first.next(rec)) {
            ++checked;
            if (!cass_record_plausible(rec)) ++bad;
        }
        // Records skipped inside the file count against it; a short piece
        // at its end is judged by the length below.
        int skipped = static_cast<int>(first.skipped()) - (first.short_end() ? 1 : 0);
        // Example: three skipped pieces with a short end give two, added to both bad and checked.
        bad += skipped;
        checked += skipped;
        lines = first.line_layout();
    }
    struct stat st {};
    bool whole = true;
    // Judged by length only when line_layout is false. A trailing Ctrl-Z or line end leaves at
    // most two extra bytes, so a size of whole records plus 1 byte passes, and plus 5 bytes does
    // not.
    if (!lines && fstat(fileno(in), &st) == 0) {
        long long size = st.st_size;
        whole = size % CASS_RECORD_SIZE <= 2;
    }
    // Clears the end-of-file flag left by the look, so the rewound stream can be read again by the
    // import.
    std::clearerr(in);
    if (std::fseek(in, 0, SEEK_SET) != 0) return false;
    // At most half may be bad: with 10 checked, 5 bad passes (10 <= 10) and 6 fails (12 > 10). A
    // file of the wrong length passes only with no bad record.
    return bad * 2 <= checked && (whole || bad == 0);
}

int ask_code_list() {
    static const char *const LINES[] = {
        "As part of your CASS certification process, you received a report\n",
        "that indicated if any addresses in your list failed certification.\n",
        "You can use this report to correct any addresses in error after the\n",
        "import is complete. Also at the conclusion of the import, Pelimar\n",
        "will display a message indicating if any\n",
        "certification errors were found.\n\n",
        "However, even in a certified list you may have addresses that could be\n",
        "changed to make the address more correct. If you would like a list\n",
        "of ALL of the records being imported and any associated codes,\n",
        "answer 'Y' to the question below. This list will be printed on the\n",
        "system printer.\n",
    };
    plain_clear();
    for (const char *line : LINES) plain_write(line);
    // Only an answer of 'Y' turns the code list on; any other key means no list.
    return scr_ask(message_row, "eDo you want a complete code list of records being imported? (Y/N)") == 'Y';
}

void run_import(bool *redraw) {
    const char *cass_name = main_form[FIELD_CASS].text;
    // A folder is refused before opening, so it gets the same message as a file that cannot be
    // opened.
    FILE *in = plat::is_directory(cass_name) ? nullptr : plat::open_file(cass_name, "rb");
    if (!in) {
        std::strcpy(pending_message, "eUnable to open the CASS Certified file");
        return;
    }
    // The shape check runs before the new file is created, so a wrong input leaves no new address
    // file behind.
    if (!looks_like_cass_file(in)) {
        std::fclose(in);
        std::strcpy(pending_message, "eNot a CASS file of 189-character records, import terminated.");
        return;
    }
    // From here on work_handle is open and is closed once, after the loop.
    int16_t status = create_pair(work_handle, main_form[FIELD_NEW].text, ADDRESS_FILE_SHAPE);
    if (status != IX_OK) {
        std::fclose(in);
        std::strcpy(pending_message, status == IX_EXISTS
                                         ? "eNew Address File already exist. Import terminated."
                                         : "eCould not create new Into Address File, import terminated");
        return;
    }

    run.code_list = ask_code_list();
    scr_clear_screen();
    if (run.code_list) {
        // The report header is printed before any record, so the loop's entries follow under it.
        std::fprintf(printer_stream, "Listing of Errors in CASS Certified File %s\n\n", cass_name);
        std::fputs("                                               FOOTNOTE         RETURN\n", printer_stream);
        std::fputs("NAME & ADDRESS                                  FLAGS            CODE\n\n", printer_stream);
    }

    cass_reader reader(in);
    progress_line progress("iImporting, %lld records read");
    unsigned char record[CASS_RECORD_SIZE];
    address_rec rec;
    int64_t read = 0;
    bool stopped = false;
    while (reader.next(record)) {
        progress.show(++read);
        // Implausible records are counted and skipped, with nothing written to the new file or the
        // code list.
        if (!cass_record_plausible(record)) {
            ++run.skipped;
            continue;
        }
        if (cass_certification_error(record)) run.certification_error = true;
        decode_cass_record(record, rec);
        // insert_next_seq chooses the sequence number, so a duplicate status means every number
        // under that name was taken. That ends only this record, not the run.
        insert_next_seq(work_handle, rec);
        if (work_handle.status == IX_OK) {
            ++run.imported;
        } else {
            scr_ask(message_row, "eError Updating Into Address File, press any key to return to Menu");
            // A name taken under every sequence number is this record's
            // trouble; any other failure is the file's, and ends the run.
            stopped = work_handle.status != IX_DUPLICATE;
        }
        // An entry is printed for each decoded record, whether or not its insert succeeded, and
        // before a stop takes effect.
        if (run.code_list) {
            char entry[512];
            size_t n = cass_code_list_entry(record, rec, entry, sizeof entry);
            std::fwrite(entry, 1, n, printer_stream);
        }
        if (stopped) break;
    }

    bool printer_failed = false;
    if (run.code_list) {
        // The closing line is printed only after a full read; the flush still runs, so an earlier
        // printer write failure shows.
        if (!reader.failed() && !stopped)
            std::fputs("\nReport Complete. Check CASS certification document for meaning of codes\f",
                       printer_stream);
        printer_failed = std::fflush(printer_stream) != 0 || std::ferror(printer_stream);
        // Clears the error once noted, so the shared printer stream can be used again later.
        std::clearerr(printer_stream);
    }

    char text[96];
    // A stop takes precedence over a read failure. Its message goes to pending_message rather than
    // waiting for a key here.
    if (stopped) {
        std::snprintf(pending_message, sizeof pending_message,
                      "eImport stopped by the error; %lld records were imported before it",
                      static_cast<long long>(run.imported));
    } else if (reader.failed()) {
        scr_ask(message_row, "eError reading CASS Certified File, press any key to return to Import Menu");
    } else {
        if (run.certification_error)
            scr_show_message(message_row - 1,
                             "eCertification errors were found, please check U.S.P.S certification report");
        // Adds records rejected by the plausibility check to the pieces the reader skipped on its
        // own.
        int64_t skipped = run.skipped + reader.skipped();
        if (skipped > 0) {
            std::snprintf(text, sizeof text, "e%lld pieces of the file were not whole CASS records, not imported",
                          static_cast<long long>(skipped));
            // Each notice gets its own row above message_row, so all stay visible with the closing
            // question.
            scr_show_message(message_row - 2, text);
        }
        if (printer_failed) scr_show_message(message_row - 3, "eError writing the code list to the printer");
        std::snprintf(text, sizeof text, "iImport of %lld records complete, press any key to return to Import Menu",
                      static_cast<long long>(run.imported));
        scr_ask(message_row, text);
    }
    // Both files are closed on every path past the creation; the screen is then marked for
    // redrawing.
    std::fclose(in);
    ix_close(&work_handle);
    scr_clear_screen();
    *redraw = true;
}

}  // namespace

void cass_import() {
    scr_clear_screen();
    define_cass_form();
    // The form is defined once before run_form_screen, which gets the drawing, the help section
    // and the import action.
    run_form_screen({draw_cass_screen, HELP_SECTION, run_import});
}

/*
 * Runs the bulk mailing screen's three actions: F10 prints a bulk mailing, F8 return envelopes and
 * F9 the presort statistics. run_bulk_action checks the form through prepare, builds the mailing
 * file for the ZIP range, primes a cursor on its first record and hands it to print_run or
 * statistics, then deletes the mailing file. Every outcome is reported through pending_message,
 * and end_job closes each print job and may replace that message. The form, the settings and the
 * two screen addresses are shared globals that prepare writes and the runs read.
 */
#include "bulk/ui/bulk_actions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "addrbook/ui/address_book.h"
#include "addrbook/validate.h"
#include "bulk/bulk_run.h"
#include "bulk/mailing_file.h"
#include "bulk/presort_stats.h"
#include "bulk/ui/bulk_form.h"
#include "bulk/ui/run_progress.h"
#include "platform/services.h"
#include "print/barcode.h"
#include "print/layout.h"
#include "screen/print_result.h"
#include "shell/ui/state.h"

// The screen's keys must match the form's codes: F10 ends the form with its done code, and F8 and
// F9 are the platform's scan codes.
static_assert(BULK_KEY_MAILING == SCR_FORM_DONE, "F10 ends the form as done");
static_assert(BULK_KEY_RETURNS == plat::SC_F8, "F8");
static_assert(BULK_KEY_STATS == plat::SC_F9, "F9");

namespace {

template <typename... Args>
void message(const char *format, Args... args) {
    // Texts longer than pending_message are cut to fit.
    std::snprintf(pending_message, sizeof pending_message, format, args...);
}

// The checks before anything is built; false with the message pending.
// low and high receive the bounds of the ZIP range.
bool prepare(int key, char *low, char *high) {
    // Fails before the form is read when the address file does not open.
    if (open_address_file(0) != OPEN_OK) return false;

    // The screen's address: the sender of a mailing and of the statistics,
    // the addressee of return envelopes.
    address_rec &screen_address = key == BULK_KEY_RETURNS ? send_address : return_address;
    form_to_record(screen_address, BULK_RETURN_FIRST);
    int moved = 0;
    int code = validate_address(screen_address, &moved);
    if (code != ADDRESS_OK) {
        report_address_error("return", code);
        return false;
    }

    // The address file name is saved before the ZIP checks, so it is kept even when they fail; a
    // longer name is cut to ADDRESS_FILE_SIZE.
    std::snprintf(settings.address_file(), settings_rec::ADDRESS_FILE_SIZE, "%s",
                  main_form[BULK_FILE_FIELD].text);
    save_settings();

    char *from = main_form[BULK_FROM_ZIP].text;
    char *to = main_form[BULK_TO_ZIP].text;
    // Compared as typed, before the defaults fill empty fields.
    if (std::strcmp(from, to) > 0) {
        // Example: a from code of 90210 and a to code of 10001 compare greater as text, so the
        // range is refused.
        message("%s", "eEnding zip code is less than starting zip, reenter");
        return false;
    }
    // The validity checks apply to the bounds zip_range_bounds derives, not to the typed fields.
    zip_range_bounds(from, to, low, high);
    if (zip_is_invalid(low) || zip_is_invalid(high)) {
        message("%s", "eFrom or to zip code is invalid.");
        return false;
    }
    return true;
}

// The end of a print job. The serial numbers the pieces used are kept
// whatever became of the job (a number that may have been printed is never
// given out again); a failure the printer reports replaces the run's own
// message; after a complete run a barcode note (pieces without an IMb, a
// serial number not saved) replaces its success text.
void end_job(print_job &job, bool complete) {
    // The barcode job is ended first and its note kept; it is shown only when the print job ends
    // well after a complete run.
    std::string barcode_message = end_barcode_job(job.barcode);
    char run_message[sizeof pending_message];
    // The run's message is copied out because scr_end_print_job reads it and writes its result
    // into pending_message, the same buffer.
    std::snprintf(run_message, sizeof run_message, "%s", pending_message);
    bool printed = scr_end_print_job(printer_stream, run_message, pending_message, sizeof pending_message);
    if (printed && complete && !barcode_message.empty())
        message("%s", barcode_message.c_str());
}

// The message of a run that ended.
void report_run(int key, const run_result &r, int32_t bad_zip) {
    // pieces_sent is counted in the run values by bulk_print_run, so it tells how far a stopped
    // run got.
    int32_t sent = bulk_run.pieces_sent;
    switch (r.outcome) {
    case run_outcome::complete:
        if (bad_zip == 0)
            message("iAddresses sent to printer = %d, Mailing complete", sent);
        else
            message("iAddresses sent to printer = %d, Mailing complete; %d bad zip skipped", sent, bad_zip);
        break;
    case run_outcome::cancelled:
        message("%s", key == BULK_KEY_RETURNS ? "eReturn Envelope mailing terminated at user's request"
                                              : "eBulk mailing terminated at user's request");
        break;
    case run_outcome::printer_failed:
        message("ePrinter failed, mailing stopped after %d addresses", sent);
        break;
    case run_outcome::read_failed:
        message("eError reading mailing file, rc = %d, stopped after %d addresses", r.status, sent);
        break;
    }
}

void print_run(int key, record_cursor &cursor, int32_t bad_zip) {
    bool mailing = key == BULK_KEY_MAILING;
    scr_write_at(5, 1, 7, mailing ? "Starting to print bulk mailing" : "Starting to print return envelopes");
    // Return envelopes carry no permit, so the permit number is cleared before the run.
    if (!mailing) bulk_run.permit_number = 0;

    print_job job = screen_print_job();
    screen_run_monitor monitor(message_row);
    // The screen's address is the one prepare read: return_address as the sender of a mailing,
    // send_address as the addressee of return envelopes.
    run_result r = bulk_print_run(job, mailing ? run_kind::bulk_mailing : run_kind::return_envelopes,
                                  mailing ? return_address : send_address, cursor, address_record, &monitor);
    scr_clear_screen();
    scr_clear_line(message_row);
    // The run's message is set before end_job, which may replace it with the printer's failure or
    // the barcode note.
    report_run(key, r, bad_zip);
    end_job(job, r.outcome == run_outcome::complete);
}

// F9. False when the user gave up at the printer prompt: the screen ends.
bool statistics(record_cursor &cursor, int32_t bad_zip) {
    scr_write_at(1, 1, 7, "Calculating statistics");
    print_job job = screen_print_job();
    presort_totals totals;
    stats_outcome outcome = statistics_run(job, settings.address_file(), cursor, address_record, totals);
    switch (outcome) {
    case stats_outcome::cancelled:
        // Esc at the printer prompt leaves no message behind.
        pending_message[0] = '\0';
        end_job(job, false);
        return false;
    case stats_outcome::printed:
        scr_clear_screen();
        bulk_run.pieces_sent = totals.pieces_sent;
        if (bad_zip == 0) message("%s", "iStatistics sent to printer");
        else message("iStatistics sent to printer; %d bad zip skipped", bad_zip);
        break;
    case stats_outcome::read_failed:
        // The status is read from work_handle, the mailing file the cursor reads.
        message("eError reading mailing file, rc = %d, statistics not printed", work_handle.status);
        break;
    case stats_outcome::no_memory:
        message("%s", "eNot enough memory for the statistics, nothing printed");
        break;
    case stats_outcome::printer_failed:
        scr_clear_screen();
        message("%s", "ePrinter failed while printing the statistics");
        break;
    }
    // Every outcome but cancelled ends the job here and keeps the screen.
    end_job(job, false);
    return true;
}

}  // namespace

after_action run_bulk_action(int key, bool *redraw) {
    // send_address is kept before prepare, which overwrites it from the form for F8;
    // return_address is kept after prepare, so it holds the form's values for F10. Both are put
    // back after a print run.
    address_rec send_kept = send_address;
    char low[ZIP_BOUND_SIZE], high[ZIP_BOUND_SIZE];
    if (!prepare(key, low, high)) return after_action::again;
    address_rec return_kept = return_address;

    // The paper check follows prepare, so the settings and the address file name are already saved
    // when it refuses.
    if (key == BULK_KEY_RETURNS && !is_envelope_paper(settings.paper_number())) {
        message("%s", "eYou do not have a paper type of envelope, printing cancelled");
        return after_action::again;
    }

    // From here the screen is cleared, so the caller must redraw it whatever the outcome.
    scr_clear_screen();
    *redraw = true;
    if (key == BULK_KEY_MAILING) {
        scr_write_at(1, 1, 7, "Beginning bulk mail process");
        scr_write_at(3, 1, 7, "Resorting for bulk mail");
    } else if (key == BULK_KEY_RETURNS) {
        scr_write_at(1, 1, 7, "Beginning return envelope process");
        scr_write_at(3, 1, 7, "Resorting for return envelope mail");
    }
    plat::con().refresh();

    // Records matching return_address are left out for every key; for F8 that is the return
    // address as it stood before the action.
    mailing_build_result built =
        build_mailing_file(work_handle, address_handle, return_address, low, high, address_record);
    switch (built.outcome) {
    case mailing_build::built:
        break;
    // Only a create failure ends the screen; the write and read failures have already deleted the
    // mailing file and keep the screen.
    case mailing_build::create_failed:
        scr_clear_screen();
        message("%s", "eCould not create new address file");
        return after_action::leave;
    case mailing_build::write_failed:
        message("eCould not write the mailing file, rc = %d, nothing printed", built.status);
        return after_action::again;
    case mailing_build::read_failed:
        message("eError reading the address file, rc = %d, nothing printed", built.status);
        return after_action::again;
    }

    // The caller zeroes the piece count; a print run adds to it and the statistics set it.
    bulk_run.pieces_sent = 0;
    record_cursor cursor(work_handle);
    // Primes the cursor: both runs start from the record it delivered into address_record, and
    // find none when the mailing file is empty.
    cursor.next(address_record.raw);

    bool stay = true;
    if (key == BULK_KEY_STATS) {
        stay = statistics(cursor, built.bad_zip);
    } else {
        print_run(key, cursor, built.bad_zip);
        // The screen addresses are restored only after a print run, not after the statistics.
        send_address = send_kept;
        return_address = return_kept;
    }
    // The mailing file and its index are deleted after every run, whatever its outcome.
    close_mailing_file(work_handle);
    // At this point only giving up at the statistics' printer prompt leaves the screen.
    return stay ? after_action::again : after_action::leave;
}

// The print runs of a bulk mailing: one piece per record of the mailing
// file, read in presort order. F10 prints every record as the addressee
// with the screen's return address as the sender; F8 prints return
// envelopes, the screen's address as the addressee and each record as the
// sender.
#pragma once

#include <cstdint>

#include "addrbook/address_file.h"
#include "addrbook/address_record.h"
#include "print/print_job.h"
#include "print/run_monitor.h"

enum class run_kind {
    bulk_mailing,      // F10
    return_envelopes,  // F8
};

enum class run_outcome {
    complete,        // every record was printed
    cancelled,       // the user gave up at the printer prompt or pressed Esc
    printer_failed,  // the printer stream reported a write failure
    read_failed,     // reading the mailing file failed before its end
};

struct run_result {
    run_outcome outcome = run_outcome::complete;
    int16_t status = 0;  // the engine status when reading failed
};

// Prints the mailing file from the record the cursor delivered last into
// rec on (nothing when the cursor found none), reading the rest with the
// cursor into rec. screen_address is the sender of a bulk mailing or the
// addressee of return envelopes. The job's run values give the permit
// (return envelopes are printed with none) and count the pieces in
// pieces_sent, which the caller zeroes; laser label places are counted
// from 1 with a form feed after the last label of a sheet; on Deskjet label
// sheets the rows are printed by deskjet_label_run. The monitor, when given,
// is told after every piece and may stop the run. The printer family's
// closing sequence ends the run whatever its outcome, and the stream is
// flushed. A record that is the screen's addressee (same name and name_seq)
// gets no return envelope.
run_result bulk_print_run(print_job &job, run_kind kind, const address_rec &screen_address, record_cursor &cursor,
                          address_rec &rec, run_monitor *monitor = nullptr);

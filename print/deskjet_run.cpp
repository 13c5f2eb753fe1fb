// The Deskjet label-sheet run of a bulk mailing: the mailing file printed
// row by row.
#include <cstdio>

#include "print/labels.h"
#include "print/layout.h"
#include "print/piece.h"
#include "print/run_values.h"

int deskjet_label_run(print_job &job, const address_rec &from, record_cursor &cursor, address_rec &rec,
                      run_monitor *monitor) {
    const layout_values &layout = *job.layout;
    int32_t &pieces_sent = job.run->pieces_sent;
    // position is the 1-based label on the current sheet where the next row starts.
    int position = 1;
    // pieces_sent at 0 also makes the first row reset the printer.
    pieces_sent = 0;
    int columns = label_row_slots(layout);
    bool ended = cursor.status() != IX_OK;
    while (!ended) {
        address_rec slots[LABEL_ROW_SLOTS];
        // Cleared slots have empty names and print nothing in a short last row.
        for (address_rec &s : slots) s.clear();
        int k = 0;
        slots[k++] = rec;
        while (k < columns) {
            // A failed read still prints the records gathered so far.
            if (!cursor.next(rec.raw)) {
                ended = true;
                break;
            }
            slots[k++] = rec;
        }

        if (!printer_ready_prompt(job)) return PRINT_CANCELLED;
        print_deskjet_label_row(job, from, slots, pieces_sent, position);
        pieces_sent += k;

        // A form feed comes when fewer labels than position remain after this row. With 30 a sheet
        // and k 3, position 28 feeds (27 < 28), while position 25 goes on to 28.
        if (layout.labels_per_sheet - k < position) {
            std::fputs("\f", job.out);
            position = 1;
        } else {
            position += k;
        }
        if (!ended) ended = !cursor.next(rec.raw);
        // The monitor is not told after the last row.
        if (!ended && monitor && !monitor->piece_sent(pieces_sent)) return PRINT_CANCELLED;
    }
    return 0;
}

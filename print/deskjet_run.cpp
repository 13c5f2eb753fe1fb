// The Deskjet label-sheet run of a bulk mailing: the mailing file printed
// row by row.
#include <cstdio>

#include "addrbook/address_book.h"
#include "ixfile/ix.h"
#include "print/labels.h"
#include "print/layout.h"
#include "print/piece.h"
#include "print/run_values.h"
#include "shell/state.h"

int deskjet_label_run() {
    int position = 1;
    pieces_sent = 0;
    int columns = label_row_slots();
    bool ended = work_handle.status != IX_OK;
    while (!ended) {
        address_rec slots[LABEL_ROW_SLOTS];
        for (address_rec &s : slots) s.clear();
        int k = 0;
        slots[k++] = address_record;
        while (k < columns) {
            ix_next(&work_handle, &address_record);
            if (work_handle.status != IX_OK) {
                ended = true;
                break;
            }
            slots[k++] = address_record;
        }

        if (!printer_ready_prompt()) return PRINT_CANCELLED;
        print_deskjet_label_row(slots, pieces_sent, position);
        pieces_sent += k;

        if (labels_per_sheet - k < position) {
            std::fputs("\f", printer_stream);
            position = 1;
        } else {
            position += k;
        }
        if (!ended) {
            ix_next(&work_handle, &address_record);
            ended = work_handle.status != IX_OK;
        }
    }
    return 0;
}

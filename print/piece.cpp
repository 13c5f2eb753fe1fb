// One envelope or label on the configured printer family.
#include "print/piece.h"

#include <cstdio>
#include <cstring>

#include "print/address_block.h"
#include "print/barcode.h"
#include "print/labels.h"
#include "print/layout.h"
#include "print/permit.h"
#include "print/postnet.h"
#include "screen/scr.h"

namespace {

// The Lexmark/IBM laser job start and end: ESC [ K with a count of 3 and
// the bytes 00 31 02 (start) or 00 31 00 (end).
const char LEXMARK_START[8] = {'\x1b', '[', 'K', 3, 0, 0, '1', 2};
// Both sequences contain zero bytes, so put_bytes writes them at their full size; fputs would stop
// at the first zero.
const char LEXMARK_END[8] = {'\x1b', '[', 'K', 3, 0, 0, '1', 0};

void put_bytes(FILE *out, const char *bytes, size_t n) { std::fwrite(bytes, 1, n, out); }

// The return block is followed by 4 empty lines, 5 on a #9 and 6 on a #10
// envelope, so the delivery block starts on line 10, 11 or 12.
void envelope_spacing(const print_job &job) {
    FILE *out = job.out;
    std::fputs("\n\n\n\n", out);
    if (job.paper() == PAPER_NO9) std::fputs("\n", out);
    if (job.paper() == PAPER_NO10) std::fputs("\n\n", out);
}

// The addressee's barcode, POSTNET or IMb as the job's barcode settings
// choose.
void delivery_barcode(print_job &job, const address_rec &to, int column) {
    char text[BARCODE_TEXT_SIZE];
    form_barcode_text(to, text);
    // This is set before the barcode is drawn, so the barcode code reads this addressee's ZIP
    // length. strnlen stops at AR_ZIP_LEN when the field has no terminator.
    job.work.zip_length = static_cast<int16_t>(strnlen(to.zip(), AR_ZIP_LEN));
    print_piece_barcode(job, text, nullptr, column);
}

void laser_job_start(const print_job &job) {
    FILE *out = job.out;
    // Only family L opens with the Lexmark start. Every other family that reaches this point, H
    // included, gets a printer reset instead.
    if (job.setup.printer_type == 'L') put_bytes(out, LEXMARK_START, sizeof LEXMARK_START);
    else std::fputs("\x1b" "E", out);
    bool manual = job.setup.feed == 'M';
    if (job.envelope_paper()) {
        std::fputs(manual ? "\x1b&l3H" : "\x1b&l6H", out);
        // Paper 10, and any other envelope number without its own case, takes the #10 size
        // command.
        switch (job.paper()) {
        case PAPER_MONARCH: std::fputs("\x1b&l80A", out); break;
        case PAPER_NO9: std::fputs("\x1b&l89A", out); break;
        default: std::fputs("\x1b&l81A", out); break;
        }
        std::fputs("\x1b&l1O", out);
        std::fputs("\x1b&l1E\x1b&a0L", out);
    } else {
        std::fputs("\x1b&l2E\x1b&a1L", out);
        if (manual) std::fputs("\x1b&l2H", out);
    }
}

// The two address blocks of a PCL envelope: the sender's (compressed when
// set so), the spacing, the addressee's block and its barcode.
void print_envelope_addresses(print_job &job, const piece_addresses &a, int indent) {
    FILE *out = job.out;
        // Only the sender block is compressed. The reset that follows is sent every time, so the
        // delivery block always prints at normal pitch.
        if (job.setup.return_size == 'C') std::fputs("\x1b&k2S", out);
        print_address_block(job, a.from, 0, block_kind::sender);
        std::fputs("\x1b&k0S", out);
        envelope_spacing(job);
        // The delivery block's line count is kept in job.work because the vertical start of a
        // Deskjet envelope barcode is computed from it.
        job.work.address_lines = static_cast<int16_t>(print_address_block(job, a.to, indent));
        delivery_barcode(job, a.to, 1);
}

bool has_sheet_barcode(const print_job &job) {
    int paper = job.paper();
    // Paper 60 is left out. Its table row keeps barcode_x, and only sheets 61 to 64 get a barcode
    // here.
    return paper >= 61 && paper <= PAPER_SHEET_LAST;
}

}  // namespace

void position_cursor(FILE *out, int row, int column) {
    char r[16], c[16];
    // The row is padded to two digits and the column to three, and %.2s and %.3s cut longer
    // values. Row 7, column 42 gives ESC&a07R ESC&a042C, while row 123 is sent as 12.
    std::snprintf(r, sizeof r, "%02d", row);
    std::snprintf(c, sizeof c, "%03d", column);
    std::fprintf(out, "\x1b&a%.2sR\x1b&a%.3sC", r, c);
}

void print_at(FILE *out, int row, int column, const char *text) {
    position_cursor(out, row, column);
    std::fputs(text, out);
}

int printer_ready_prompt(const print_job &job) { return scr_printer_ready(job.message_row); }

int print_piece(print_job &job, const piece_addresses &a, int32_t piece, int label) {
    // The prompt comes before any output, so a cancelled piece leaves the printer stream
    // untouched.
    if (!printer_ready_prompt(job)) return PRINT_CANCELLED;
    int indent = job.layout->delivery_indent;
    // Any family letter other than D and M, H and L included, is printed as a laser piece.
    switch (job.setup.printer_type) {
    case 'D': print_deskjet_piece(job, a, piece, indent, label); break;
    case 'M': print_dot_matrix_piece(job, a, piece, indent); break;
    default: print_laser_piece(job, a, piece, indent, label); break;
    }
    return 0;
}

void print_laser_piece(print_job &job, const piece_addresses &a, int32_t piece, int indent, int label) {
    FILE *out = job.out;
    // Pieces 0 and 1 open the printer job. Later bulk pieces continue in the job the first piece
    // opened.
    if (piece < 2) laser_job_start(job);

    if (!job.envelope_paper()) {
        int row = 0, column = 0;
        print_sheet_label(job, a, &row, &column, label);
        if (has_sheet_barcode(job)) {
            // This writes into the shared layout, so the value stays for later pieces. Column 1
            // puts the bars at 83 and any other column at 3096.
            job.layout->barcode_x = column == 1 ? 83 : 3096;
            position_cursor(out, row, column);
            delivery_barcode(job, a.to, column);
        }
    } else {
        print_envelope_addresses(job, a, indent);
        // A single piece (0) gets neither a permit imprint nor a form feed here; each bulk piece
        // ends with a form feed.
        if (piece != 0) {
            // The permit text column is chosen on the first bulk piece, and again whenever it is
            // still empty.
            if (piece == 1 || job.run->permit_text_column[0] == '\0') choose_permit_text_column(job);
            // A permit number of 0 means no imprint box is printed.
            if (job.run->permit_number != 0) print_permit_imprint(job);
            std::fputs("\f", out);
        }
    }
    std::fflush(out);
}

void print_deskjet_piece(print_job &job, const piece_addresses &a, int32_t piece, int indent,
                         int label) {
    FILE *out = job.out;
    // The Deskjet job start is sent for pieces 0 and 1 only: a reset, ESC*p4N, and landscape
    // orientation on envelope paper.
    if (piece < 2) {
        std::fputs("\x1b" "E", out);
        std::fputs("\x1b*p4N", out);
        if (job.envelope_paper()) std::fputs("\x1b&l1O", out);
    }

    if (!job.envelope_paper()) {
        int row = 0, column = 0;
        print_sheet_label(job, a, &row, &column, label);
        if (has_sheet_barcode(job)) {
            // The row of the city line; the bars go 15 dots below it and
            // across the row by their byte offset.
            position_cursor(out, row - 1, 1);
            delivery_barcode(job, a.to, column);
        }
    } else {
        // The left margin for the envelope size is sent on every envelope, not once per job.
        switch (job.paper()) {
        case PAPER_MONARCH: std::fputs("\x1b&a34L", out); break;
        case PAPER_NO9: std::fputs("\x1b&a20L", out); break;
        default: std::fputs("\x1b&a15L", out); break;
        }
        std::fputs("\x1b&a0c0R", out);
        print_envelope_addresses(job, a, indent);
        std::fputs("\x1b" "9", out);
        std::fputs("\f", out);
    }
    std::fflush(out);
}

void print_dot_matrix_piece(print_job &job, const piece_addresses &a, int32_t piece, int indent) {
    FILE *out = job.out;
    // The dot-matrix start is sent for pieces 0 and 1 only; each %c writes ESC and the final 12 as
    // raw bytes.
    if (piece < 2) std::fprintf(out, "%c2%cA%c", 0x1B, 0x1B, 12);

    if (!job.envelope_paper()) {
        // Labels skip the sender, the spacing and the form feed here; the label is left entirely
        // to print_dot_matrix_label.
        print_dot_matrix_label(job, a.to);
        return;
    }
    std::fprintf(out, "%cG", 0x1B);
    // Byte 15 compresses the sender block, and byte 18 below ends compression before the same 4, 5
    // or 6 blank lines that envelope_spacing gives PCL envelopes.
    if (job.setup.return_size == 'C') std::fprintf(out, "%c", 15);
    print_address_block(job, a.from, 0, block_kind::sender);
    std::fprintf(out, "%c\n\n\n\n", 18);
    if (job.paper() == PAPER_NO9) std::fputs("\n", out);
    if (job.paper() == PAPER_NO10) std::fputs("\n\n", out);
    job.work.address_lines = static_cast<int16_t>(print_address_block(job, a.to, indent));
    delivery_barcode(job, a.to, 1);
    std::fputs("\f", out);
}

void send_single_job_closing(print_job &job) {
    FILE *out = job.out;
    // D and M send nothing after a single job; H and any other letter fall to the reset.
    switch (job.setup.printer_type) {
    case 'D':
    case 'M': break;
    case 'L': put_bytes(out, LEXMARK_END, sizeof LEXMARK_END); break;
    default: std::fputs("\x1b" "E", out); break;
    }
    std::fflush(out);
}

void send_bulk_run_closing(print_job &job) {
    FILE *out = job.out;
    // Unlike the single-job closing, a Deskjet bulk run ends with the ESC E reset, which it
    // reaches through the default case.
    switch (job.setup.printer_type) {
    case 'M': break;
    case 'L': put_bytes(out, LEXMARK_END, sizeof LEXMARK_END); break;
    default: std::fputs("\x1b" "E", out); break;
    }
    std::fflush(out);
}

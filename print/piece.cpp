// One envelope or label on the configured printer family.
#include "print/piece.h"

#include <cstdio>

#include "print/address_block.h"
#include "print/labels.h"
#include "print/layout.h"
#include "print/permit.h"
#include "print/postnet.h"
#include "screen/scr.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace {

// The Lexmark/IBM laser job start and end: ESC [ K with a count of 3 and
// the bytes 00 31 02 (start) or 00 31 00 (end).
const char LEXMARK_START[8] = {'\x1b', '[', 'K', 3, 0, 0, '1', 2};
const char LEXMARK_END[8] = {'\x1b', '[', 'K', 3, 0, 0, '1', 0};

void put_bytes(const char *bytes, size_t n) { std::fwrite(bytes, 1, n, printer_stream); }

// The return block is followed by 4 empty lines, 5 on a #9 and 6 on a #10
// envelope, so the delivery block starts on line 10, 11 or 12.
void envelope_spacing() {
    std::fputs("\n\n\n\n", printer_stream);
    if (settings.paper_number() == PAPER_NO9) std::fputs("\n", printer_stream);
    if (settings.paper_number() == PAPER_NO10) std::fputs("\n\n", printer_stream);
}

void delivery_barcode(int column) {
    form_barcode_text(send_address, barcode_text);
    print_barcode(barcode_text, nullptr, column);
}

void laser_job_start() {
    if (settings.printer_type() == 'L') put_bytes(LEXMARK_START, sizeof LEXMARK_START);
    else std::fputs("\x1b" "E", printer_stream);
    bool manual = settings.feed() == 'M';
    if (is_envelope_paper()) {
        std::fputs(manual ? "\x1b&l3H" : "\x1b&l6H", printer_stream);
        switch (settings.paper_number()) {
        case PAPER_MONARCH: std::fputs("\x1b&l80A", printer_stream); break;
        case PAPER_NO9: std::fputs("\x1b&l89A", printer_stream); break;
        default: std::fputs("\x1b&l81A", printer_stream); break;
        }
        std::fputs("\x1b&l1O", printer_stream);
        std::fputs("\x1b&l1E\x1b&a0L", printer_stream);
    } else {
        std::fputs("\x1b&l2E\x1b&a1L", printer_stream);
        if (manual) std::fputs("\x1b&l2H", printer_stream);
    }
}

bool has_sheet_barcode() {
    int paper = settings.paper_number();
    return paper >= 61 && paper <= PAPER_SHEET_LAST;
}

}  // namespace

void position_cursor(int row, int column) {
    char r[16], c[16];
    std::snprintf(r, sizeof r, "%02d", row);
    std::snprintf(c, sizeof c, "%03d", column);
    std::fprintf(printer_stream, "\x1b&a%.2sR\x1b&a%.3sC", r, c);
}

void print_at(int row, int column, const char *text) {
    position_cursor(row, column);
    std::fputs(text, printer_stream);
}

int printer_ready_prompt() { return scr_printer_ready(message_row); }

int print_piece(int32_t piece, int label) {
    if (!printer_ready_prompt()) return PRINT_CANCELLED;
    switch (settings.printer_type()) {
    case 'D': print_deskjet_piece(piece, delivery_indent, label); break;
    case 'M': print_dot_matrix_piece(piece, delivery_indent); break;
    default: print_laser_piece(piece, delivery_indent, label); break;
    }
    return 0;
}

void print_laser_piece(int32_t piece, int indent, int label) {
    if (piece < 2) laser_job_start();

    if (!is_envelope_paper()) {
        int row = 0, column = 0;
        print_sheet_label(&row, &column, label);
        if (has_sheet_barcode()) {
            barcode_x = column == 1 ? 83 : 3096;
            position_cursor(row, column);
            delivery_barcode(column);
        }
    } else {
        if (settings.return_size() == 'C') std::fputs("\x1b&k2S", printer_stream);
        print_address_block(return_address, 0);
        std::fputs("\x1b&k0S", printer_stream);
        envelope_spacing();
        address_lines = static_cast<int16_t>(print_address_block(send_address, indent));
        delivery_barcode(1);
        if (piece != 0) {
            if (piece == 1 || permit_text_column[0] == '\0') choose_permit_text_column();
            if (permit_number != 0) print_permit_imprint();
            std::fputs("\f", printer_stream);
        }
    }
    std::fflush(printer_stream);
}

void print_deskjet_piece(int32_t piece, int indent, int label) {
    if (piece < 2) {
        std::fputs("\x1b" "E", printer_stream);
        std::fputs("\x1b*p4N", printer_stream);
        if (is_envelope_paper()) std::fputs("\x1b&l1O", printer_stream);
    }

    if (!is_envelope_paper()) {
        int row = 0, column = 0;
        print_sheet_label(&row, &column, label);
        if (has_sheet_barcode()) {
            // The row of the city line; the bars go 15 dots below it and
            // across the row by their byte offset.
            position_cursor(row - 1, 1);
            delivery_barcode(column);
        }
    } else {
        switch (settings.paper_number()) {
        case PAPER_MONARCH: std::fputs("\x1b&a34L", printer_stream); break;
        case PAPER_NO9: std::fputs("\x1b&a20L", printer_stream); break;
        default: std::fputs("\x1b&a15L", printer_stream); break;
        }
        std::fputs("\x1b&a0c0R", printer_stream);
        if (settings.return_size() == 'C') std::fputs("\x1b&k2S", printer_stream);
        print_address_block(return_address, 0);
        std::fputs("\x1b&k0S", printer_stream);
        envelope_spacing();
        address_lines = static_cast<int16_t>(print_address_block(send_address, indent));
        delivery_barcode(1);
        std::fputs("\x1b" "9", printer_stream);
        std::fputs("\f", printer_stream);
    }
    std::fflush(printer_stream);
}

void print_dot_matrix_piece(int32_t piece, int indent) {
    if (piece < 2) std::fprintf(printer_stream, "%c2%cA%c", 0x1B, 0x1B, 12);

    if (!is_envelope_paper()) {
        print_dot_matrix_label();
        return;
    }
    std::fprintf(printer_stream, "%cG", 0x1B);
    if (settings.return_size() == 'C') std::fprintf(printer_stream, "%c", 15);
    print_address_block(return_address, 0);
    std::fprintf(printer_stream, "%c\n\n\n\n", 18);
    if (settings.paper_number() == PAPER_NO9) std::fputs("\n", printer_stream);
    if (settings.paper_number() == PAPER_NO10) std::fputs("\n\n", printer_stream);
    address_lines = static_cast<int16_t>(print_address_block(send_address, indent));
    delivery_barcode(1);
    std::fputs("\f", printer_stream);
}

void send_single_job_closing() {
    switch (settings.printer_type()) {
    case 'D':
    case 'M': break;
    case 'L': put_bytes(LEXMARK_END, sizeof LEXMARK_END); break;
    default: std::fputs("\x1b" "E", printer_stream); break;
    }
    std::fflush(printer_stream);
}

void send_bulk_run_closing() {
    switch (settings.printer_type()) {
    case 'M': break;
    case 'L': put_bytes(LEXMARK_END, sizeof LEXMARK_END); break;
    default: std::fputs("\x1b" "E", printer_stream); break;
    }
    std::fflush(printer_stream);
}

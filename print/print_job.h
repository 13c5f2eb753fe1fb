// What every printing function works on, passed as a parameter: the
// printer stream, the printer set-up, the layout values of the paper, the
// values of a bulk run and the barcode the pieces carry. The screens make
// one from the shared state; tests make one of their own.
#pragma once

#include <cstdint>
#include <cstdio>

#include "print/barcode_settings.h"
#include "print/layout.h"
#include "print/run_values.h"

// The printer part of the settings: family letter (H, L, D, M), paper
// number, feed (A automatic, M manual) and return-address size (C
// compressed, N normal).
struct printer_setup {
    unsigned char printer_type = 'H';
    unsigned char paper_number = PAPER_NO10;
    unsigned char feed = 'M';
    unsigned char return_size = 'C';
};

constexpr int INDENT_TEXT_SIZE = 70;

// What the printing of one piece passes from one step to the next.
struct piece_work {
    // The indent of the block printed last: empty, or that many blanks. The
    // dot-matrix barcode starts with it so the bars line up with the address.
    char indent_text[INDENT_TEXT_SIZE] = {};
    // Line count of the delivery block of the piece being printed.
    int16_t address_lines = 0;
    // Length of the addressee's ZIP code: a Deskjet envelope barcode starts
    // further right for a ZIP+4 code.
    int16_t zip_length = 0;
};

struct print_job {
    FILE *out = nullptr;
    printer_setup setup;
    // The layout of the paper in use; a sheet label moves the barcode's
    // start in it (barcode_x).
    layout_values *layout = nullptr;
    // The run values: the permit of a bulk run and its piece count.
    run_values *run = nullptr;
    // Row of the message line, where the printer-ready question is asked.
    int message_row = 25;
    // The barcode of every piece of the job (print/barcode.h): nullptr or
    // POSTNET chosen prints POSTNET; with the IMb chosen each piece takes
    // the next serial number from it, and end_barcode_job keeps the next
    // one after the job.
    barcode_settings *barcode = nullptr;
    piece_work work;

    int paper() const { return setup.paper_number; }
    // Envelope paper is a paper number of 10 or less; label paper is above.
    bool envelope_paper() const { return setup.paper_number <= PAPER_NO10; }
};

// POSTNET barcodes: the delivery-point digits, the bar sequence with its
// check digit and frame bars, and drawing the bars on each printer family.
#pragma once

#include <cstdint>

#include "addrbook/address_record.h"
#include "print/print_job.h"

constexpr int BARCODE_TEXT_SIZE = 32;
constexpr int BAR_SEQUENCE_SIZE = 80;
// The most digits a bar sequence holds (the sequence never overflows).
constexpr int BARCODE_MAX_DIGITS = 14;

constexpr int RASTER_ROW_BYTES = 288;        // 2304 dots at 300 per inch
constexpr int RASTER_COMMAND_BYTES = 9;      // "ESC*b0m288W"
constexpr int RASTER_BLOCK_BYTES = RASTER_COMMAND_BYTES + RASTER_ROW_BYTES;
constexpr int RASTER_RIGHT_OFFSET = 158;     // bars of a right-hand label

// Bars of each digit: 1 tall (full) bar, 0 short (half) bar.
extern const int16_t POSTNET_PATTERNS[10][5];
// Bars of the barcode(s) being printed, ended by -1.
extern int16_t bar_sequence[BAR_SEQUENCE_SIZE];
extern int16_t second_bar_sequence[BAR_SEQUENCE_SIZE];
// Deskjet raster rows, command first: tall bars only, and every bar.
extern unsigned char raster_row_tall[RASTER_BLOCK_BYTES];
extern unsigned char raster_row_all[RASTER_BLOCK_BYTES];

// Raster rows from one bar of a Deskjet envelope barcode to the next.
constexpr int DESKJET_ENVELOPE_BAR_PITCH = 14;

// X (dots) at which the raster of a Deskjet envelope barcode of that many
// bars starts on envelope paper number paper. The rows run from the last
// bar to the first, and each bar more moves the start by one bar pitch, so
// the first bar keeps its place whatever the length: on a #10 envelope 32
// bars (a 5-digit ZIP) start at 2095 and 62 (ZIP+4 with delivery point)
// at 2515.
int deskjet_envelope_barcode_x(int paper, int bars);

// Appends the two delivery-point digits of the record to text (which must
// have room for two more characters and a NUL).
void add_delivery_point(const address_rec &record, char *text);

// Builds the bars of the digits of text (other characters are skipped) into
// sequence (BAR_SEQUENCE_SIZE entries): frame bar, digits, check digit,
// frame bar, then -1. Returns the number of bars.
int build_bar_sequence(const char *text, int16_t *sequence);

// The barcode text of a record into out (BARCODE_TEXT_SIZE bytes): its zip,
// and the delivery-point digits when the zip has 10 characters.
void form_barcode_text(const address_rec &record, char *out);

// Prints the barcode of text (a barcode text of form_barcode_text) at the
// printer's current place in the way of the job's printer family. second (or
// nullptr) is the second barcode of a Deskjet label row; column is the label
// column (1 = first column), used only by the Deskjet label path. A Deskjet
// envelope barcode also reads job.work: the addressee's ZIP length and the
// lines of its block. Nothing is printed for an empty text.
void print_barcode(print_job &job, const char *text, const char *second, int column);

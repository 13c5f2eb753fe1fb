// POSTNET bar sequences and the three ways of drawing them.
#include "print/postnet.h"

#include <cstdio>
#include <cstring>

#include "print/address_block.h"
#include "print/layout.h"

const int16_t POSTNET_PATTERNS[10][5] = {
    {1, 1, 0, 0, 0}, {0, 0, 0, 1, 1}, {0, 0, 1, 0, 1}, {0, 0, 1, 1, 0}, {0, 1, 0, 0, 1},
    {0, 1, 0, 1, 0}, {0, 1, 1, 0, 0}, {1, 0, 0, 0, 1}, {1, 0, 0, 1, 0}, {1, 0, 1, 0, 0},
};

int16_t bar_sequence[BAR_SEQUENCE_SIZE];
int16_t second_bar_sequence[BAR_SEQUENCE_SIZE];
unsigned char raster_row_tall[RASTER_BLOCK_BYTES];
unsigned char raster_row_all[RASTER_BLOCK_BYTES];

namespace {

void append_digit(int16_t *sequence, int *count, int digit) {
    for (int i = 0; i < 5; ++i) sequence[(*count)++] = POSTNET_PATTERNS[digit][i];
}

// Laser (H, L): PCL filled rectangles, decipoints. Every bar is the same
// piece of bytes, tall or short; the barcode is assembled and written at
// once (a bulk run prints it on every one of many thousands of pieces).
void laser_barcode(FILE *out, int16_t barcode_x, const int16_t *bars) {
    // A rectangle command pair is followed by two zero bytes.
    static const char TALL[] = "\x1b*c14H\x1b*c90V\0\0\x1b*c0P\x1b&a+34H";
    static const char SHORT[] = "\x1b&a+54V\x1b*c14H\x1b*c36v\0\0\x1b*c0P\x1b&a-54V\x1b&a+34H";
    char text[32 + BAR_SEQUENCE_SIZE * (sizeof SHORT - 1)];
    int used = std::snprintf(text, 32, "\x1b&a-70V\x1b&a%04dH", barcode_x);
    size_t n = used > 0 ? static_cast<size_t>(used) : 0;
    for (int i = 0; i < BAR_SEQUENCE_SIZE && bars[i] >= 0; ++i) {
        if (bars[i] == 1) {
            std::memcpy(text + n, TALL, sizeof TALL - 1);
            n += sizeof TALL - 1;
        } else {
            std::memcpy(text + n, SHORT, sizeof SHORT - 1);
            n += sizeof SHORT - 1;
        }
    }
    std::fwrite(text, 1, n, out);
}

// Deskjet envelope: one bar every 14 raster rows, drawn from the last bar
// to the first, the bars lying across the rows of the landscape page.
void deskjet_envelope_barcode(const print_job &job, const int16_t *bars, int count) {
    FILE *out = job.out;
    static const char TALL_ROW[12] = {'\x1b', '*', 'b', '0', 'm', '5', 'W', '\xff', '\xff', '\xff', '\xff', '\xf8'};
    static const char SHORT_ROW[12] = {'\x1b', '*', 'b', '0', 'm', '5', 'W', 0, 0, '\x07', '\xff', '\xf8'};
    static const char BLANK_ROW[12] = {'\x1b', '*', 'b', '0', 'm', '5', 'W', 0, 0, 0, 0, 0};

    int x = deskjet_envelope_barcode_x(job.paper(), job.work.zip_length == 5 ? 32 : 62);
    int y = job.work.address_lines * 50 + job.layout->deskjet_barcode_top;

    std::fputs("\x1b&a0v10080H", out);
    std::fprintf(out, "\x1b*p%04dx%04dY", x, y);
    std::fputs("\x1b*o1d1Q\x1b*r1A", out);
    for (int i = count - 1; i >= 0; --i) {
        const char *row = bars[i] == 1 ? TALL_ROW : SHORT_ROW;
        for (int k = 0; k < 7; ++k) std::fwrite(row, 1, sizeof TALL_ROW, out);
        for (int k = 0; k < 7; ++k) std::fwrite(BLANK_ROW, 1, sizeof BLANK_ROW, out);
    }
}

// Writes the bars of a sequence into both raster rows from data byte b:
// four bars take 7 bytes, one bar every 14 dots, each 7 dots wide.
void fill_raster_rows(const int16_t *bars, int b) {
    static const unsigned char PHASE_BYTES[4][2] = {{0xFE, 0}, {0x03, 0xF8}, {0x0F, 0xE0}, {0x3F, 0x80}};
    static const int PHASE_LEN[4] = {1, 2, 2, 2};
    unsigned char *tall = raster_row_tall + RASTER_COMMAND_BYTES;
    unsigned char *all = raster_row_all + RASTER_COMMAND_BYTES;
    for (int i = 0; bars[i] >= 0; ++i) {
        int phase = i % 4;
        for (int k = 0; k < PHASE_LEN[phase]; ++k) {
            if (b >= RASTER_ROW_BYTES) return;
            all[b] = PHASE_BYTES[phase][k];
            tall[b] = bars[i] == 1 ? PHASE_BYTES[phase][k] : 0;
            ++b;
        }
    }
}

// Deskjet label row: 21 rows of the tall bars, then 16 rows of every bar,
// with the bars standing upright; a second label's bars from byte 158.
void deskjet_label_barcode(FILE *out, int count2, int column) {
    std::memcpy(raster_row_tall, "\x1b*b0m288W", RASTER_COMMAND_BYTES);
    std::memcpy(raster_row_all, "\x1b*b0m288W", RASTER_COMMAND_BYTES);
    std::memset(raster_row_tall + RASTER_COMMAND_BYTES, 0, RASTER_ROW_BYTES);
    std::memset(raster_row_all + RASTER_COMMAND_BYTES, 0, RASTER_ROW_BYTES);
    std::fputs("\x1b*p+15Y", out);
    std::fputs("\x1b*o1d1Q\x1b*r1A", out);
    if (column == 1) {
        fill_raster_rows(bar_sequence, 0);
        if (count2 > 0) fill_raster_rows(second_bar_sequence, RASTER_RIGHT_OFFSET);
    } else {
        fill_raster_rows(bar_sequence, RASTER_RIGHT_OFFSET);
    }
    for (int k = 0; k < 21; ++k) std::fwrite(raster_row_tall, 1, RASTER_BLOCK_BYTES, out);
    for (int k = 0; k < 16; ++k) std::fwrite(raster_row_all, 1, RASTER_BLOCK_BYTES, out);
}

void dot_matrix_graphics_header(FILE *out, int columns) {
    std::fprintf(out, "%cL%c%c", 0x1B, columns % 256, columns / 256);
}

void dot_matrix_bars(FILE *out, const int16_t *bars, bool top_part) {
    for (int i = 0; bars[i] >= 0; ++i) {
        int pins = !top_part ? 0x01 : bars[i] == 1 ? 0xFF : 0x07;
        std::fprintf(out, "%c%c%c%c%c%c", pins, pins, 0, 0, 0, 0);
    }
}

// Dot matrix (M): 8-pin graphics at 120 dots per inch, each pass struck
// twice; the ninth dot row of the bars comes after a one-dot advance.
void dot_matrix_barcode(FILE *out, const char *indent_text, const int16_t *bars, int count) {
    int columns = count * 6;
    std::fprintf(out, "%s", indent_text);
    dot_matrix_graphics_header(out, columns);
    dot_matrix_bars(out, bars, true);
    std::fprintf(out, "\r%s", indent_text);
    dot_matrix_graphics_header(out, columns);
    dot_matrix_bars(out, bars, true);
    std::fprintf(out, "%cJ%c\r%s", 0x1B, 3, indent_text);
    dot_matrix_graphics_header(out, columns);
    dot_matrix_bars(out, bars, false);
    std::fprintf(out, "\r%s", indent_text);
    dot_matrix_graphics_header(out, columns);
    dot_matrix_bars(out, bars, false);
    std::fprintf(out, "%c2\n", 0x1B);
}

}  // namespace

int deskjet_envelope_barcode_x(int paper, int bars) {
    int x = 2095;
    switch (paper) {
    case PAPER_MONARCH: x = 2211; break;
    case PAPER_NO9: x = 2183; break;
    default: break;
    }
    return x + (bars - 32) * DESKJET_ENVELOPE_BAR_PITCH;
}

int build_bar_sequence(const char *text, int16_t *sequence) {
    int count = 0;
    sequence[count++] = 1;
    int sum = 0;
    int digits = 0;
    for (const char *p = text; *p != '\0' && digits < BARCODE_MAX_DIGITS; ++p) {
        if (*p < '0' || *p > '9') continue;
        int d = *p - '0';
        append_digit(sequence, &count, d);
        sum += d;
        ++digits;
    }
    int check = 10 - sum % 10;
    if (check == 10) check = 0;
    append_digit(sequence, &count, check);
    sequence[count++] = 1;
    sequence[count] = -1;
    return count;
}

void print_barcode(print_job &job, const char *text, const char *second, int column) {
    FILE *out = job.out;
    if (text == nullptr || text[0] == '\0') return;
    int count = build_bar_sequence(text, bar_sequence);
    int count2 = 0;
    if (second != nullptr && second[0] != '\0') count2 = build_bar_sequence(second, second_bar_sequence);
    else second_bar_sequence[0] = -1;

    switch (job.setup.printer_type) {
    case 'D':
        std::fputs("\x1b*r0U\x1b*t300R", out);
        if (job.envelope_paper()) deskjet_envelope_barcode(job, bar_sequence, count);
        else deskjet_label_barcode(out, count2, column);
        std::fputs("\x1b*rC", out);
        break;
    case 'M':
        dot_matrix_barcode(out, job.work.indent_text, bar_sequence, count);
        break;
    default:
        laser_barcode(out, job.layout->barcode_x, bar_sequence);
        break;
    }
}

// Shared set-up of the printing tests: a memory console, the screen state,
// settings for a printer family and paper, the two addresses of a piece and
// a memory printer whose bytes the tests compare.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/memory_console.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "print/address_block.h"
#include "print/barcode.h"
#include "print/imb_graphics.h"
#include "print/labels.h"
#include "print/layout.h"
#include "print/permit.h"
#include "print/piece.h"
#include "print/postnet.h"
#include "print/print_job.h"
#include "print/run_values.h"
#include "shell/ui/state.h"
#include "tests/support/escape.h"

inline void put_text(address_rec &r, int offset, const char *text) {
    std::strcpy(r.text(offset), text);
}

inline address_rec make_address(const char *name, const char *line1, const char *line2,
                                const char *line3, const char *city, const char *state,
                                const char *zip) {
    address_rec r;
    r.clear();
    put_text(r, AR_NAME, name);
    put_text(r, AR_LINE1, line1);
    put_text(r, AR_LINE2, line2);
    put_text(r, AR_LINE3, line3);
    put_text(r, AR_CITY, city);
    put_text(r, AR_STATE, state);
    put_text(r, AR_ZIP, zip);
    return r;
}

// The sender and addressee most tests print.
inline address_rec sample_return() {
    return make_address("ACME SUPPLY", "PO BOX 678", "", "", "SPRINGFIELD", "IL", "62701");
}
inline address_rec sample_send() {
    return make_address("JOHN Q PUBLIC", "123 MAIN ST", "", "", "ANYTOWN", "NY", "12345-6789");
}

// Bars of a digit text by the POSTNET standard, written out independently
// of the printing code: frame bar, five bars per digit, check digit, frame.
inline std::string postnet_bars(const std::string &text) {
    static const char *const DIGIT[10] = {"11000", "00011", "00101", "00110", "01001",
                                          "01010", "01100", "10001", "10010", "10100"};
    std::string bars = "1";
    int sum = 0;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        bars += DIGIT[c - '0'];
        sum += c - '0';
    }
    bars += DIGIT[(10 - sum % 10) % 10];
    bars += "1";
    return bars;
}

// Expected barcode bytes, built from the bar geometry independently of the
// printing code.

// The laser bars as PCL rectangles: 14 wide, tall 90 high, short 36 high
// with their bottoms on the tall bars' bottom, one every 34 decipoints.
inline std::string laser_bars(const std::string &bars, int x) {
    const std::string zeros(2, '\0');
    char start[32];
    std::snprintf(start, sizeof start, "ESC&a-70VESC&a%04dH", x);
    std::string out = esc(start);
    for (char b : bars) {
        if (b == '1') out += esc("ESC*c14HESC*c90V") + zeros + esc("ESC*c0PESC&a+34H");
        else out += esc("ESC&a+54VESC*c14HESC*c36v") + zeros + esc("ESC*c0PESC&a-54VESC&a+34H");
    }
    return out;
}

// A Deskjet raster band with the bars of a left and a right label (either
// may be empty): 21 rows of tall bars only, then 16 rows of all bars.
inline std::string raster_rows(const std::string &left, const std::string &right) {
    auto row = [&](bool tall_only) {
        std::string data(RASTER_ROW_BYTES, '\0');
        auto fill = [&](const std::string &bars, size_t b) {
            for (size_t i = 0; i < bars.size(); ++i) {
                if (tall_only && bars[i] != '1') continue;
                for (size_t dot = b * 8 + 14 * i; dot < b * 8 + 14 * i + 7; ++dot)
                    data[dot / 8] = static_cast<char>(data[dot / 8] | (0x80 >> (dot % 8)));
            }
        };
        if (!left.empty()) fill(left, 0);
        if (!right.empty()) fill(right, RASTER_RIGHT_OFFSET);
        return esc("ESC*b0m288W") + data;
    };
    std::string out = esc("ESC*r0UESC*t300RESC*p+15YESC*o1d1QESC*r1A");
    for (int k = 0; k < 21; ++k) out += row(true);
    for (int k = 0; k < 16; ++k) out += row(false);
    return out + esc("ESC*rC");
}

// One dot-matrix bit-image pass: ESC L with the column count, then six
// columns per bar from the given tall or short column pattern.
inline std::string dot_pass(const std::string &bars, const char *tall, const char *shrt) {
    int n = static_cast<int>(bars.size()) * 6;
    std::string out = esc("ESCL");
    out += static_cast<char>(n % 256);
    out += static_cast<char>(n / 256);
    for (char b : bars) out += std::string(b == '1' ? tall : shrt, 6);
    return out;
}

inline std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The layout values of a layout_values by their own names.
struct layout_names {
    explicit layout_names(layout_values &l)
        : delivery_indent(l.delivery_indent), deskjet_barcode_top(l.deskjet_barcode_top),
          barcode_x(l.barcode_x), label_height(l.label_height), label_width(l.label_width),
          labels_per_sheet(l.labels_per_sheet), label_rows(l.label_rows), label_columns(l.label_columns),
          label_column_pitch(l.label_column_pitch) {}
    int16_t &delivery_indent;
    int16_t &deskjet_barcode_top;
    int16_t &barcode_x;
    int16_t &label_height;
    int16_t &label_width;
    int16_t &labels_per_sheet;
    int16_t &label_rows;
    int16_t &label_columns;
    int16_t &label_column_pitch;
};

// What every printing test starts from: a memory console, the screen state
// and a memory printer in printer_stream, whose bytes the tests compare.
class printer_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        plat::set_console(&console);
        plat::printer_set_test_status(0x10);  // selected, paper in
        init_screen_state();
        bytes.clear();
        ::printer_stream = plat::printer_open_memory(&bytes);
    }

    void TearDown() override {
        plat::printer_close(::printer_stream);
        ::printer_stream = nullptr;
        plat::printer_set_test_status(-1);
        plat::set_console(nullptr);
    }

    // Forgets what was printed so far.
    void clear_printed() {
        std::fflush(::printer_stream);
        bytes.clear();
    }

    // The bytes that reached the printer so far.
    const std::string &printed() {
        std::fflush(::printer_stream);
        return bytes;
    }

    plat::memory_console console;
    std::string bytes;
};

// The printing logic on a print job of the test's own: the printer set-up,
// layout and run values, and the two addresses of a piece are members of
// the fixture (named as the screens' shared state is, so the tests read as
// the printing is described), passed to the printing functions through the
// job and the small forwarding functions below. No shared state is used.
class print_test : public printer_fixture, protected layout_names {
protected:
    print_test() : layout_names(layout) {}

    // The printer part of the settings, read and written as on the
    // settings record.
    struct setup_access {
        printer_setup &s;
        unsigned char &printer_type() { return s.printer_type; }
        unsigned char &paper_number() { return s.paper_number; }
        unsigned char &feed() { return s.feed; }
        unsigned char &return_size() { return s.return_size; }
    };

    void SetUp() override {
        printer_fixture::SetUp();
        job.out = ::printer_stream;
        job.layout = &layout;
        job.run = &run_state;
        job.message_row = message_row;
        use('H', 10);
        settings.feed() = 'A';
        settings.return_size() = 'N';
        return_address = sample_return();
        send_address = sample_send();
        run_state.permit_city[0] = run_state.permit_state[0] = '\0';
        run_state.mail_class = 'B';
        run_state.zip4_discount = 'N';
    }

    void use(char printer, int paper) {
        settings.printer_type() = static_cast<unsigned char>(printer);
        settings.paper_number() = static_cast<unsigned char>(paper);
        apply_paper_layout();
    }

    // The printing functions on this fixture's job and addresses.
    int apply_paper_layout() { return ::apply_paper_layout(job.setup.paper_number, layout); }
    int is_envelope_paper() { return ::is_envelope_paper(job.setup.paper_number); }
    int print_piece(int32_t piece, int label) {
        return ::print_piece(job, {send_address, return_address}, piece, label);
    }
    int print_address_block(const address_rec &r, int indent) {
        return ::print_address_block(job, r, indent,
                                     &r == &return_address ? block_kind::sender : block_kind::delivery);
    }
    int label_centring_offset(const address_rec &r) { return ::label_centring_offset(job, r); }
    void print_barcode(const char *text, const char *second, int column) {
        job.work.zip_length = static_cast<int16_t>(strnlen(send_address.zip(), AR_ZIP_LEN));
        ::print_barcode(job, text, second, column);
    }
    void position_cursor(int row, int column) { ::position_cursor(job.out, row, column); }
    void choose_permit_text_column() { ::choose_permit_text_column(job); }
    void print_permit_imprint() { ::print_permit_imprint(job); }
    void send_single_job_closing() { ::send_single_job_closing(job); }
    void send_bulk_run_closing() { ::send_bulk_run_closing(job); }
    int is_laser_label_paper() { return ::is_laser_label_paper(job.setup.paper_number); }
    void print_sheet_label(int *row, int *column, int n) {
        ::print_sheet_label(job, {send_address, return_address}, row, column, n);
    }
    void print_dot_matrix_label() { ::print_dot_matrix_label(job, send_address); }
    void print_separator(int count) { ::print_separator(job.out, count); }
    int label_row_slots() { return ::label_row_slots(layout); }
    int print_row_text(const address_rec *slots, int position) {
        return ::print_row_text(job, return_address, slots, position);
    }
    void print_deskjet_label_row(const address_rec *slots, int32_t pieces_before, int position) {
        ::print_deskjet_label_row(job, return_address, slots, pieces_before, position);
    }

    // The same with barcode settings in the job for the one call, as a
    // screen's job carries them (nullptr: POSTNET); the job has none after.
    int print_piece(int32_t piece, int label, barcode_settings *barcode) {
        barcode_in_job b(job, barcode);
        return print_piece(piece, label);
    }
    void print_deskjet_label_row(const address_rec *slots, int32_t pieces_before, int position,
                                 barcode_settings *barcode) {
        barcode_in_job b(job, barcode);
        print_deskjet_label_row(slots, pieces_before, position);
    }
    bool print_piece_barcode(const char *text, const char *second, int column, barcode_settings *barcode) {
        barcode_in_job b(job, barcode);
        job.work.zip_length = static_cast<int16_t>(strnlen(send_address.zip(), AR_ZIP_LEN));
        return ::print_piece_barcode(job, text, second, column);
    }
    void print_imb_bars(const imb_bars *first, const imb_bars *second, int column) {
        ::print_imb_bars(job, first, second, column);
    }

    // Puts barcode settings into a job for as long as it lives.
    struct barcode_in_job {
        barcode_in_job(print_job &j, barcode_settings *b) : job(j) { job.barcode = b; }
        ~barcode_in_job() { job.barcode = nullptr; }
        print_job &job;
    };

    print_job job;
    setup_access settings{job.setup};
    layout_values layout;
    run_values run_state;
    address_rec return_address{};
    address_rec send_address{};
    FILE *&printer_stream = job.out;

    // The run values by the names the printing is described with (the
    // layout values are named by layout_names).
    int32_t &permit_number = run_state.permit_number;
    char (&permit_city)[PERMIT_CITY_SIZE] = run_state.permit_city;
    char (&permit_state)[PERMIT_STATE_SIZE] = run_state.permit_state;
    char &mail_class = run_state.mail_class;
    char &zip4_discount = run_state.zip4_discount;
    int32_t &pieces_sent = run_state.pieces_sent;
    char (&permit_text_column)[PERMIT_TEXT_COLUMN_SIZE] = run_state.permit_text_column;
    int16_t &address_lines = job.work.address_lines;
    char (&indent_text)[INDENT_TEXT_SIZE] = job.work.indent_text;
};

// The printing screens (printer setup, label chooser) on the shared state.
class print_screen_test : public printer_fixture, protected layout_names {
protected:
    print_screen_test() : layout_names(::layout) {}

    void SetUp() override {
        printer_fixture::SetUp();
        settings.clear();
        use('H', 10);
        settings.feed() = 'A';
        settings.return_size() = 'N';
    }

    void use(char printer, int paper) {
        settings.printer_type() = static_cast<unsigned char>(printer);
        settings.paper_number() = static_cast<unsigned char>(paper);
        apply_layout();
    }
};

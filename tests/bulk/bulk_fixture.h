// Shared pieces of the bulk mailing tests: address files built in a
// temporary folder, the mailing file opened from them, a memory printer,
// and the expected bytes of the pieces a run prints, written out from the
// envelope and label formats (not from the printing code).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "addrbook/address_file.h"
#include "bulk/bulk_run.h"
#include "bulk/mailing_file.h"
#include "bulk/presort_stats.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "tests/print/print_fixture.h"
#include "tests/support/temp_folder.h"

// A record for a test file: name, line 1, city, state, ZIP (the other
// lines empty).
inline address_rec person(const char *name, const char *line1, const char *city, const char *state,
                          const char *zip, int32_t seq = 0) {
    address_rec r = make_address(name, line1, "", "", city, state, zip);
    r.set_name_seq(seq);
    return r;
}

// Creates an address file holding the records (closed again).
inline void make_address_file(const char *name, const std::vector<address_rec> &records) {
    ix_handle h;
    ASSERT_EQ(create_pair(h, name, ADDRESS_FILE_SHAPE), IX_OK) << name;
    for (address_rec r : records) {
        ix_insert(&h, r.raw);
        ASSERT_EQ(h.status, IX_OK) << r.name();
    }
    ix_close(&h);
}

inline bool file_there(const char *name) { return access(name, F_OK) == 0; }

// The mailing file and its index are both gone.
inline bool mailing_file_gone() { return !file_there("mailt@@@.@@@") && !file_there("mailt@@@.PTR"); }

// The blocks of an envelope in text mode (every line feed as CR LF): the
// sender block starts with a carriage return and takes 5 lines; the
// delivery block is indented and not padded.
inline std::string sender_block(const address_rec &r) {
    std::string out = "\r" + std::string(r.name()) + "\r\n";
    int lines = 2;
    for (const char *l : {r.line1(), r.line2(), r.line3()})
        if (*l) {
            out += std::string(l) + "\r\n";
            ++lines;
        }
    out += (*r.city() ? std::string(r.city()) + ", " : std::string()) + r.state() + " " + r.zip() + "\r\n";
    for (; lines < 5; ++lines) out += "\r\n";
    return out;
}

inline std::string delivery_block(const address_rec &r, int indent) {
    std::string in = blanks(indent);
    std::string out = in + r.name() + "\r\n";
    for (const char *l : {r.line1(), r.line2(), r.line3()})
        if (*l) out += in + l + "\r\n";
    out += in + (*r.city() ? std::string(r.city()) + ", " : std::string()) + r.state() + " " + r.zip() + "\r\n";
    return out;
}

// HP or Lexmark laser start of a job on #10 envelopes, automatic feed.
inline std::string laser_envelope_start(char family) {
    std::string start = family == 'L' ? std::string("\x1b[K\x03\x00\x00\x31\x02", 8) : esc("ESCE");
    return start + esc("ESC&l6H") + esc("ESC&l81A") + esc("ESC&l1O") + esc("ESC&l1EESC&a0L");
}

inline std::string lexmark_end() { return std::string("\x1b[K\x03\x00\x00\x31\x00", 8); }

// One laser #10 envelope of a bulk run, return size normal: sender block,
// pitch reset, six line feeds, the delivery block indented by 40, the
// barcode of the digits at 2892, the permit imprint (when given) and the
// form feed.
inline std::string laser_envelope(const address_rec &from, const address_rec &to, const std::string &digits,
                                  const std::string &imprint = "") {
    return sender_block(from) + esc("ESC&k0S") + "\r\n\r\n\r\n\r\n\r\n\r\n" + delivery_block(to, 40) +
           laser_bars(postnet_bars(digits), 2892) + imprint + "\f";
}

// The mailing file built from an address file, for the run and statistics
// tests: a print job of the test's own (print_test) in a temporary folder.
class bulk_logic_test : public print_test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        print_test::SetUp();
        plat::set_clock(&clock);
        sender = sample_return();
    }
    void TearDown() override {
        if (mailing.header) ix_close(&mailing);
        if (addresses.header) ix_close(&addresses);
        plat::set_clock(nullptr);
        print_test::TearDown();
    }

    // Builds "list.adr" of the records and the mailing file from it.
    mailing_build_result build(const std::vector<address_rec> &records, const char *low = "00000",
                               const char *high = "99999-9999") {
        make_address_file("list.adr", records);
        EXPECT_EQ(open_pair(addresses, "list.adr", ADDRESS_FILE_SHAPE), IX_OK);
        return build_mailing_file(mailing, addresses, sender, low, high, rec);
    }

    // The mailing file's records in key order: "zip name" each.
    std::vector<std::string> mailing_order() {
        std::vector<std::string> out;
        record_cursor c(mailing);
        address_rec r;
        while (c.next(r.raw)) out.push_back(std::string(r.zip()) + " " + r.name());
        return out;
    }

    working_folder folder;
    plat::fake_clock_source clock;
    ix_handle addresses;
    ix_handle mailing;
    address_rec rec{};
    address_rec sender{};
};

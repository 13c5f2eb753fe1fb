// Shared pieces of the address file utility tests: the address book fixture
// (memory console, screen state, temporary working folder, memory printer),
// reading whole address files, and the fields of a record as texts.
#pragma once

#include <string>
#include <vector>

#include "addrbook/address_file.h"
#include "fileutil/ui/place_record.h"
#include "fileutil/ui/screens.h"
#include "tests/addrbook/addrbook_fixture.h"
#include "tests/shell/recording_console.h"

// The seven texts and name_seq of a record, for comparing whole records.
inline std::string fields_of(const address_rec &r) {
    std::string out;
    for (int i = 0; i < AR_TEXT_COUNT; ++i) {
        char text[64];
        copy_field_text(text, sizeof text, r.text(AR_TEXTS[i].offset), AR_TEXTS[i].width);
        out += text;
        out += '|';
    }
    return out + std::to_string(r.name_seq());
}

// Every record of an address file, in key order.
inline std::vector<address_rec> records_of(const char *name) {
    std::vector<address_rec> out;
    ix_handle h;
    if (open_pair(h, name, ADDRESS_FILE_SHAPE) != IX_OK) return out;
    address_rec r;
    record_cursor c(h);
    while (c.next(r.raw)) out.push_back(r);
    ix_close(&h);
    return out;
}

inline std::vector<std::string> field_lines_of(const char *name) {
    std::vector<std::string> out;
    for (const address_rec &r : records_of(name)) out.push_back(fields_of(r));
    return out;
}

// The screens on a console that keeps a picture of the screen whenever a
// key is read, so that a test sees every message and question shown.
class FileutilScreenTest : public PrintingAddrbookTest {
protected:
    void SetUp() override {
        PrintingAddrbookTest::SetUp();
        plat::set_console(&rc);
        work_handle = ix_handle();
        records_placed = 0;
    }
    void keys(std::initializer_list<int> script) {
        for (int k : script) {
            if (k & X) rc.key(k & 0xFF);
            else rc.byte(k);
        }
    }
    void text(const std::string &t) { rc.type(t); }

    std::string printer_bytes() {
        std::fflush(printer_stream);
        return printed;
    }
    // The message row of every picture, in order, without repeats.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto &shot : rc.shots) {
            std::string m = shot.line(25);
            if (!m.empty() && (out.empty() || out.back() != m)) out.push_back(m);
        }
        return out;
    }
    bool shown(const std::string &message) const {
        for (const std::string &m : messages())
            if (m == message) return true;
        return false;
    }
    // The first picture that shows the text on the row.
    const shell_test::screen_shot *shot_with(int row, const std::string &text) const {
        for (const auto &shot : rc.shots)
            if (shot.line(row).find(text) != std::string::npos) return &shot;
        return nullptr;
    }

    shell_test::recording_console rc;
};

// Shared pieces of the address book tests: a fixture with the memory
// console, the screen state, default settings and a temporary working folder
// in which address files and pelim.ini are made; key scripts; and helpers
// that build address files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "addrbook/ui/address_book.h"
#include "ixfile/ix.h"
#include "platform/keys.h"
#include "platform/memory_console.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "print/layout.h"
#include "shell/settings.h"
#include "shell/ui/state.h"
#include "tests/support/temp_folder.h"

// A key in a script: a plain byte, or X | scan code for an extended key.
constexpr int X = 0x100;
constexpr int F1 = X | plat::SC_F1, F2 = X | plat::SC_F2, F3 = X | plat::SC_F3, F4 = X | plat::SC_F4,
              F5 = X | plat::SC_F5, F6 = X | plat::SC_F6, F7 = X | plat::SC_F7,
              F8 = X | plat::SC_F8, F9 = X | plat::SC_F9, F10 = X | plat::SC_F10,
              DOWN = X | plat::SC_DOWN, PGDN = X | plat::SC_PGDN;
constexpr int ENTER = 13, ESC = 27, TAB = 9;

struct address_text {
    const char *name, *line1, *line2, *line3, *city, *state, *zip;
};

inline address_rec make_record(const address_text &a, int32_t seq = 0) {
    address_rec r;
    r.clear();
    std::strcpy(r.name(), a.name);
    std::strcpy(r.line1(), a.line1);
    std::strcpy(r.line2(), a.line2);
    std::strcpy(r.line3(), a.line3);
    std::strcpy(r.city(), a.city);
    std::strcpy(r.state(), a.state);
    std::strcpy(r.zip(), a.zip);
    r.set_name_seq(seq);
    return r;
}

class AddrbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.ok());

        plat::set_console(&mc);
        plat::printer_set_test_status(0x10);  // selected: ready
        init_screen_state();
        load_settings();  // no pelim.ini here: the defaults
        address_record.clear();
        address_file_open = false;
        new_file_created = false;
        address_handle = ix_handle();
    }

    void TearDown() override {
        if (address_file_open) ix_close(&address_handle);
        address_file_open = false;
        plat::printer_set_test_status(-1);
        plat::set_console(nullptr);
    }

    void feed(std::initializer_list<int> script) {
        for (int k : script) {
            if (k & X) mc.key(k & 0xFF);
            else mc.byte(k);
        }
    }
    void type(const std::string &text) { mc.type(text); }

    // Creates an address file holding the records, closed again.
    static void make_file(const char *name, const std::vector<address_rec> &records) {
        ix_handle h;
        std::strcpy(h.data_name, name);
        h.record_length = ADDRESS_RECORD_SIZE;
        h.key_offset = ADDRESS_KEY_OFFSET;
        h.key_length = ADDRESS_KEY_LENGTH;
        h.flags = IX_SINGLE_CHAIN;
        ix_create(&h);
        ASSERT_EQ(h.status, IX_OK) << name;
        for (address_rec r : records) {
            ix_insert(&h, r.raw);
            ASSERT_EQ(h.status, IX_OK) << r.name();
        }
        ix_close(&h);
    }

    // All records of an address file in key order: "name/seq" each.
    static std::vector<std::string> list_file(const char *name) {
        std::vector<std::string> out;
        ix_handle h;
        std::strcpy(h.data_name, name);
        ix_open(&h);
        if (h.status != IX_OK) return {"<not open>"};
        address_rec r;
        r.clear();
        for (ix_first(&h, r.raw); h.status == IX_OK; ix_next(&h, r.raw))
            out.push_back(std::string(r.name()) + "/" + std::to_string(r.name_seq()));
        ix_close(&h);
        return out;
    }

    static bool exists(const char *name) { return access(name, F_OK) == 0; }

    // Opens the file through the screen's field 1, as the screens do.
    static int open_named(const char *name, int create) {
        main_form[1].text[0] = 0;
        std::strcat(main_form[1].text, name);
        return open_address_file(create);
    }

    plat::memory_console mc;
    working_folder folder;  // the current folder while a test runs
};

// The same with a memory printer and the layout values of the settings, for
// the tests that print from the screen.
class PrintingAddrbookTest : public AddrbookTest {
protected:
    void SetUp() override {
        AddrbookTest::SetUp();
        printer_stream = plat::printer_open_memory(&printed);
        apply_layout();
    }
    void TearDown() override {
        plat::printer_close(printer_stream);
        printer_stream = nullptr;
        AddrbookTest::TearDown();
    }

    std::string printed;  // the bytes that reached the printer
};

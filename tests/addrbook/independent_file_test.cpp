// An address file kept through the single envelope screen only: saves (F3,
// F4), a replace, adds under a name that is already there, deletes (F5) and
// the reuse of a deleted record's place. After each step the bytes of the
// data file and of its index are compared with bytes laid out here by hand:
// 260-byte records (ZIP at 0, name at 12, name sequence at 52, lines at 56,
// 96 and 136, city at 176, state at 202, zeros after every text), a deleted
// record's free link in bytes 0-3 and 0xFF in its last byte, and the index
// header and the one root block of an address file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "addrbook/ui/address_book.h"
#include "addrbook/ui/envelope_screen.h"
#include "print/layout.h"
#include "tests/addrbook/addrbook_fixture.h"

namespace {

using bytes = std::string;

void put(bytes &b, size_t at, const std::string &text) { b.replace(at, text.size(), text); }

std::string le32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    return {char(u & 0xFF), char(u >> 8 & 0xFF), char(u >> 16 & 0xFF), char(u >> 24 & 0xFF)};
}
std::string le16(int v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }

struct texts {
    std::string zip, name;
    int32_t seq;
    std::string line1, line2, line3, city, state;
};

// A stored record as the screen saves it: zero bytes, then the texts.
bytes record(const texts &t) {
    bytes r(260, '\0');
    put(r, 0, t.zip);
    put(r, 12, t.name);
    put(r, 52, le32(t.seq));
    put(r, 56, t.line1);
    put(r, 96, t.line2);
    put(r, 136, t.line3);
    put(r, 176, t.city);
    put(r, 202, t.state);
    return r;
}

// The same record after the engine deleted it: the free link over its first
// four bytes and 0xFF as its last byte; everything else stays.
bytes deleted(bytes r, int32_t next_free) {
    put(r, 0, le32(next_free));
    r[259] = '\xFF';
    return r;
}

// Header block of an address file's index named for data_name.
bytes index_header(const std::string &data_name, int32_t free_record_head) {
    bytes h(128, '\0');
    put(h, 0, le32(2));       // header and one root block
    put(h, 16, le32(-1));     // no free index block
    put(h, 20, le32(free_record_head));
    put(h, 28, le16(260));    // record length
    put(h, 30, le16(12));     // key offset
    put(h, 32, le16(44));     // key length
    put(h, 34, le16(128));    // block size
    put(h, 36, data_name);
    put(h, 100, le16(4));     // bytes of a key kept in a node
    put(h, 102, le16(14));    // entries per node
    put(h, 104, le16(1));     // one root block
    h[108] = '\x01';          // one chain
    put(h, 126, le16(0x0212));
    return h;
}

// The root block with the given entries: four name bytes and the record's
// offset each; empty slots hold zero and -1; no next node.
bytes root_block(const std::vector<std::pair<std::string, int32_t>> &entries) {
    bytes n(128, '\0');
    for (int slot = 0; slot < 14; ++slot) put(n, 68 + 4 * slot, le32(-1));
    for (size_t slot = 0; slot < entries.size(); ++slot) {
        put(n, 12 + 4 * slot, entries[slot].first);
        put(n, 68 + 4 * slot, le32(entries[slot].second));
    }
    put(n, 124, le32(-1));
    return n;
}

bytes read_file(const char *name) {
    bytes b;
    FILE *f = std::fopen(name, "rb");
    if (!f) return "<missing>";
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<char>(c));
    std::fclose(f);
    return b;
}

// Empty when equal; otherwise where the first difference is.
std::string first_difference(const bytes &expected, const bytes &actual) {
    if (expected == actual) return "";
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    char text[120];
    std::snprintf(text, sizeof text, "lengths %zu/%zu, first difference at byte %zu (%d/%d)",
                  expected.size(), actual.size(), i,
                  i < expected.size() ? int(static_cast<unsigned char>(expected[i])) : -1,
                  i < actual.size() ? int(static_cast<unsigned char>(actual[i])) : -1);
    return text;
}

class IndependentFileTest : public PrintingAddrbookTest {
protected:
    // Enters the screen and runs the script; the screen then waits in its
    // next form run with the message of the last action on row 25.
    std::string act(std::initializer_list<int> keys, const std::string &typed = "",
                    std::initializer_list<int> after = {}) {
        mc = plat::memory_console();
        feed(keys);
        type(typed);
        feed(after);
        try {
            single_envelope_screen();
            return "<left the screen>";
        } catch (const plat::script_exhausted &) {
            return mc.line(25);
        }
    }

    void expect_files(const bytes &data, const bytes &index, const char *step) {
        EXPECT_EQ(first_difference(data, read_file("book.adr")), "") << "data file after " << step;
        EXPECT_EQ(first_difference(index, read_file("book.PTR")), "") << "index after " << step;
    }

};

TEST_F(IndependentFileTest, SavesReplaceAddsAndDeletesLeaveTheseBytes) {
    const texts ann = {"78704", "Ann Lee", 0, "1 Main St", "", "", "Austin", "TX"};
    const texts bob = {"74101-2233", "Bob Roe", 0, "9 Elm Rd", "Apt 4", "", "Tulsa", "OK"};
    texts bob_moved = bob;
    bob_moved.line1 = "7 Oak Ave";

    // F8, the new file's name, the return address, F3: the file is made.
    mc = plat::memory_console();
    feed({F8});
    type("book.adr");
    feed({TAB});
    type("Ann Lee");
    feed({TAB});
    type("1 Main St");
    feed({TAB, TAB, TAB});
    type("Austin");
    feed({TAB});
    type("tx");
    feed({TAB});
    type("78704");
    feed({F3});
    try {
        single_envelope_screen();
        FAIL() << "left the screen";
    } catch (const plat::script_exhausted &) {
    }
    EXPECT_EQ(mc.line(25), "New file has been created and the name added to file");
    expect_files(record(ann), index_header("book.adr", -1) + root_block({{"Ann ", 0}}), "F3");

    // The send-to address and F4: appended as the second record.
    mc = plat::memory_console();
    type("Bob Roe");
    feed({TAB});
    type("9 Elm Rd");
    feed({TAB});
    type("Apt 4");
    feed({TAB, TAB});
    type("Tulsa");
    feed({TAB});
    type("OK");
    feed({TAB});
    type("74101-2233");
    feed({F4});
    try {
        single_envelope_screen();
        FAIL() << "left the screen";
    } catch (const plat::script_exhausted &) {
    }
    EXPECT_EQ(mc.line(25), "Name added to file");
    expect_files(record(ann) + record(bob),
                 index_header("book.adr", -1) + root_block({{"Ann ", 0}, {"Bob ", 260}}), "F4");

    // F4 again, answered (A)dd: the same name with sequence 1.
    EXPECT_EQ(act({F4, 'a'}), "Name added to file");
    texts bob1 = bob;
    bob1.seq = 1;
    expect_files(record(ann) + record(bob) + record(bob1),
                 index_header("book.adr", -1) +
                     root_block({{"Ann ", 0}, {"Bob ", 260}, {"Bob ", 520}}),
                 "add");

    // A new first line, F4 answered (R)eplace: the record with sequence 0
    // is rewritten in place; the index does not change.
    EXPECT_EQ(act({TAB}, "7 Oak Ave", {F4, 'r'}), "Name replaced in file");
    expect_files(record(ann) + record(bob_moved) + record(bob1),
                 index_header("book.adr", -1) +
                     root_block({{"Ann ", 0}, {"Bob ", 260}, {"Bob ", 520}}),
                 "replace");

    // (A)dd once more: sequence 1 is taken, so 2.
    EXPECT_EQ(act({F4, 'A'}), "Name added to file");
    texts bob2 = bob_moved;
    bob2.seq = 2;
    expect_files(record(ann) + record(bob_moved) + record(bob1) + record(bob2),
                 index_header("book.adr", -1) +
                     root_block({{"Ann ", 0}, {"Bob ", 260}, {"Bob ", 520}, {"Bob ", 780}}),
                 "second add");

    // F5, "Bob", the second line of the list (sequence 1), Y.
    EXPECT_EQ(act({F5}, "Bob", {ENTER, DOWN, ENTER, 'y'}), "Bob Roe deleted");
    expect_files(record(ann) + record(bob_moved) + deleted(record(bob1), -1) + record(bob2),
                 index_header("book.adr", 520) +
                     root_block({{"Ann ", 0}, {"Bob ", 260}, {"Bob ", 780}}),
                 "delete of sequence 1");

    // A new name takes the deleted record's place.
    EXPECT_EQ(act({}, "Cy Poe", {F4}), "Name added to file");
    texts cy = bob_moved;
    cy.name = "Cy Poe";
    expect_files(record(ann) + record(bob_moved) + record(cy) + record(bob2),
                 index_header("book.adr", -1) +
                     root_block({{"Ann ", 0}, {"Bob ", 260}, {"Bob ", 780}, {"Cy P", 520}}),
                 "save into the freed place");

    // Two deletes: the second freed record links to the first.
    EXPECT_EQ(act({F5}, "Ann", {ENTER, ENTER, 'Y'}), "Ann Lee deleted");
    EXPECT_EQ(act({F5}, "Cy", {ENTER, ENTER, 'Y'}), "Cy Poe deleted");
    expect_files(deleted(record(ann), -1) + record(bob_moved) + deleted(record(cy), 0) +
                     record(bob2),
                 index_header("book.adr", 520) + root_block({{"Bob ", 260}, {"Bob ", 780}}),
                 "two deletes");

    // A spot check of the layout above, written out: the first deleted
    // record keeps the fifth ZIP digit behind its end-of-list link.
    const bytes data = read_file("book.adr");
    ASSERT_EQ(data.size(), 1040u);
    EXPECT_EQ(data.substr(0, 6), bytes("\xFF\xFF\xFF\xFF" "4\0", 6));
    EXPECT_EQ(data.substr(12, 8), bytes("Ann Lee\0", 8));
    EXPECT_EQ(data[259], '\xFF');
    EXPECT_EQ(data.substr(520, 10), bytes("\0\0\0\0" "1-2233", 10));
    EXPECT_EQ(data.substr(780 + 52, 4), bytes("\x02\0\0\0", 4));
    EXPECT_EQ(data[1039], '\0');

    // Esc leaves the screen; the remaining names are the two Bob Roe.
    EXPECT_EQ(act({ESC}), "<left the screen>");
    EXPECT_EQ(list_file("book.adr"), (std::vector<std::string>{"Bob Roe/0", "Bob Roe/2"}));
}

}  // namespace

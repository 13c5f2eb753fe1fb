// The mailing file: its shape and presort order, the selection through a
// ZIP range with the skip rules, and what happens to it on failures.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include <fstream>

#include "ixfile/ix_format.h"
#include "tests/bulk/bulk_fixture.h"

namespace {

using mailing_file_test = bulk_logic_test;

// The expected order sorts by ZIP code first and then by name: both 5-digit 78704 pieces come
// before the ZIP+4 codes of that ZIP, and the lowercase "bea" still falls between "Amy" and "Cal".
TEST_F(mailing_file_test, ReadsInZipThenNameOrderWithFiveDigitCodesFirst) {
    auto built = build({person("Zed", "1 A St", "Austin", "TX", "78704-1234"),
                        person("Amy", "2 B St", "Austin", "TX", "78704"),
                        person("Bob", "3 C St", "Boston", "MA", "02134"),
                        person("bea", "4 D St", "Austin", "TX", "78704"),
                        person("Cal", "5 E St", "Austin", "TX", "78704-0001")});
    ASSERT_EQ(built.outcome, mailing_build::built);
    EXPECT_EQ(built.selected, 5);
    // mailing_order reads the mailing file back in key order, as "ZIP name" strings.
    EXPECT_EQ(mailing_order(),
              (std::vector<std::string>{"02134 Bob", "78704 Amy", "78704 bea", "78704-0001 Cal", "78704-1234 Zed"}));

    // The pair's shape: 260-byte records, key at 0 of 55 bytes, flags 0.
    EXPECT_EQ(mailing.record_length, 260);
    EXPECT_EQ(mailing.key_offset, 0);
    EXPECT_EQ(mailing.key_length, 55);
    {
        // The index header is read straight from the file on disk, since the pair's shape fields
        // above carry no flags.
        std::ifstream index("mailt@@@.PTR", std::ios::binary);
        index.seekg(IX_HDR_FLAGS);
        EXPECT_EQ(index.get(), 0);  // flags byte of the index header
    }
    EXPECT_TRUE(file_there("mailt@@@.@@@"));
    EXPECT_TRUE(file_there("mailt@@@.PTR"));

    // Closing the mailing file deletes both its data file and its index; the address file it was
    // built from stays.
    close_mailing_file(mailing);
    EXPECT_TRUE(mailing_file_gone());
    // The address file is untouched.
    EXPECT_TRUE(file_there("list.adr"));
}

// Each case builds and closes its own mailing file from a new address file, so no case sees what
// an earlier one selected.
TEST_F(mailing_file_test, RangeSelection) {
    const std::vector<address_rec> list = {
        person("A", "1 St", "C", "NY", "10000"),      person("B", "1 St", "C", "NY", "10001-0000"),
        person("C", "1 St", "C", "NY", "10001-9999"), person("D", "1 St", "C", "NY", "10001"),
        person("E", "1 St", "C", "NY", "10002-0001"), person("F", "1 St", "C", "MA", "02000"),
        person("G", "1 St", "C", "CA", "99999-9999")};
    struct range_case {
        const char *from, *to;
        std::vector<std::string> selected;
    } cases[] = {
        // The defaults take every well-formed ZIP code.
        {"", "", {"02000 F", "10000 A", "10001 D", "10001-0000 B", "10001-9999 C", "10002-0001 E", "99999-9999 G"}},
        // The same 5 digits at both ends: the code and all its ZIP+4 codes.
        {"10001", "10001", {"10001 D", "10001-0000 B", "10001-9999 C"}},
        {"10001-0000", "10001-0000", {"10001 D", "10001-0000 B"}},
        {"10000", "10001-0000", {"10000 A", "10001 D", "10001-0000 B"}},
        {"10002-0002", "98000", {}},
    };
    // n numbers the address files list0.adr, list1.adr and so on, one per case.
    int n = 0;
    for (const range_case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        // The texts are copied into writable buffers, and zip_range_bounds turns them into low and
        // high bounds. In the last case, E (10002-0001) lies below the low bound 10002-0002 and G
        // (99999-9999) lies above 98000, so nothing is selected.
        char from[16], to[16], low[ZIP_BOUND_SIZE], high[ZIP_BOUND_SIZE];
        std::snprintf(from, sizeof from, "%s", c.from);
        std::snprintf(to, sizeof to, "%s", c.to);
        zip_range_bounds(from, to, low, high);
        std::string name = "list" + std::to_string(n++) + ".adr";
        make_address_file(name.c_str(), list);
        ASSERT_EQ(open_pair(addresses, name.c_str(), ADDRESS_FILE_SHAPE), IX_OK);
        auto built = build_mailing_file(mailing, addresses, sender, low, high, rec);
        ASSERT_EQ(built.outcome, mailing_build::built);
        EXPECT_EQ(mailing_order(), c.selected);
        EXPECT_EQ(built.selected, static_cast<int32_t>(c.selected.size()));
        close_mailing_file(mailing);
        ix_close(&addresses);
    }
}

// Only the sender's own entry, with name_seq 0, is left out; an entry with the same name and
// another name_seq is mailed as "62701 ACME SUPPLY".
TEST_F(mailing_file_test, SenderAndBadZipCodesAreLeftOut) {
    address_rec me = sender;
    me.set_name_seq(0);
    address_rec namesake = sender;
    namesake.set_name_seq(1);  // the same name, another entry: mailed
    auto built = build({me, namesake, person("Empty", "1 St", "C", "NY", ""),
                        person("Short", "1 St", "C", "NY", "1234"),
                        person("Letters", "1 St", "C", "NY", "1234A"),
                        person("NoHyphen", "1 St", "C", "NY", "12345 6789"),
                        person("Cut", "1 St", "C", "NY", "12345-678"),
                        person("Good", "1 St", "C", "NY", "12345-6789")});
    ASSERT_EQ(built.outcome, mailing_build::built);
    EXPECT_EQ(mailing_order(), (std::vector<std::string>{"12345-6789 Good", "62701 ACME SUPPLY"}));
    EXPECT_EQ(built.selected, 2);
    // Empty, Short, Letters, NoHyphen and Cut each fail the ZIP check, which gives 5; Good is the
    // only person kept.
    EXPECT_EQ(built.bad_zip, 5);
}

// The key is 55 bytes long, so a second record that gives the same key is skipped, and only 1 is
// selected.
TEST_F(mailing_file_test, DuplicateKeyIsSkipped) {
    // name_seq values that differ only in their fourth byte give the same
    // 55-byte key.
    auto built = build({person("Twin", "1 St", "C", "NY", "12345", 0),
                        person("Twin", "1 St", "C", "NY", "12345", 0x01000000)});
    ASSERT_EQ(built.outcome, mailing_build::built);
    EXPECT_EQ(built.selected, 1);
    EXPECT_EQ(mailing_order().size(), 1u);
}

// Left-over files from an earlier run are written under both spellings of the index name.
TEST_F(mailing_file_test, LeftoverFilesOfACrashAreReplaced) {
    {
        FILE *f = std::fopen("mailt@@@.@@@", "wb");
        std::fputs("junk from an earlier run", f);
        std::fclose(f);
        f = std::fopen("mailt@@@.ptr", "wb");  // the index in other case
        std::fputs("junk", f);
        std::fclose(f);
    }
    auto built = build({person("Amy", "1 St", "C", "NY", "12345")});
    ASSERT_EQ(built.outcome, mailing_build::built);
    EXPECT_EQ(mailing_order(), (std::vector<std::string>{"12345 Amy"}));
    // The build removes the lowercase index as well, so no stale index is left beside the new
    // pair.
    EXPECT_FALSE(file_there("mailt@@@.ptr"));
    close_mailing_file(mailing);
    EXPECT_TRUE(mailing_file_gone());
}

// Because the directory cannot be replaced, the build reports create_failed, leaves no open header
// and no index, and never touches list.adr.
TEST_F(mailing_file_test, UncreatableMailingFileLeavesNothing) {
    // A folder in the way of the data file cannot be deleted or replaced.
    std::filesystem::create_directory("mailt@@@.@@@");
    auto built = build({person("Amy", "1 St", "C", "NY", "12345")});
    EXPECT_EQ(built.outcome, mailing_build::create_failed);
    EXPECT_EQ(mailing.header, nullptr);
    EXPECT_FALSE(file_there("mailt@@@.PTR"));
    EXPECT_TRUE(file_there("list.adr"));
}

// There are 400 distinct ZIP codes, 10000 to 10399, so none is a duplicate or a bad code, and
// every record would be inserted.
TEST_F(mailing_file_test, FailedInsertStopsAndDeletesTheMailingFile) {
    std::vector<address_rec> list;
    for (int i = 0; i < 400; ++i) {
        char name[16], zip[8];
        std::snprintf(name, sizeof name, "N%04d", i);
        std::snprintf(zip, sizeof zip, "%05d", 10000 + i);
        list.push_back(person(name, "1 St", "C", "NY", zip));
    }
    // The address file is written before the size limit is set. At 400 × 260 = 104,000 bytes, it
    // is already past the 20,000-byte limit.
    make_address_file("list.adr", list);
    ASSERT_EQ(open_pair(addresses, "list.adr", ADDRESS_FILE_SHAPE), IX_OK);

    // Files may not grow past 20,000 bytes from here on: the mailing file
    // fills up as a full disk would.
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    small.rlim_cur = 20000;
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // test process.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    auto built = build_mailing_file(mailing, addresses, sender, "00000", "99999-9999", rec);
    // The old limit and handler are restored before any assertion, so later file work in the test
    // runs unlimited.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(built.outcome, mailing_build::write_failed);
    // The status must be a real failure: neither success nor the duplicate code, which the build
    // treats as a record to skip.
    EXPECT_NE(built.status, IX_OK);
    EXPECT_NE(built.status, IX_DUPLICATE);
    EXPECT_EQ(mailing.header, nullptr);
    EXPECT_TRUE(mailing_file_gone());
    // The address file keeps all its records.
    EXPECT_EQ(std::filesystem::file_size("list.adr"), 400u * 260u);
}

// Sixty records with the same ZIP code all pass the checks; only the cut-off data file can stop
// the build.
TEST_F(mailing_file_test, DamagedAddressFileStopsTheBuild) {
    std::vector<address_rec> list;
    for (int i = 0; i < 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%04d", i);
        list.push_back(person(name, "1 St", "C", "NY", "12345"));
    }
    make_address_file("list.adr", list);
    // The data file loses its second half.
    std::filesystem::resize_file("list.adr", std::filesystem::file_size("list.adr") / 2);
    ASSERT_EQ(open_pair(addresses, "list.adr", ADDRESS_FILE_SHAPE), IX_OK);
    auto built = build_mailing_file(mailing, addresses, sender, "00000", "99999-9999", rec);
    // A read error in the address file ends the build as read_failed, and the partly written
    // mailing file is deleted.
    EXPECT_EQ(built.outcome, mailing_build::read_failed);
    EXPECT_TRUE(mailing_file_gone());
}

// A well-formed code is exactly 5 digits, or 5 digits, a hyphen and 4 digits.
TEST(zip_checks, WellFormedAndInRange) {
    EXPECT_TRUE(zip_is_well_formed("12345"));
    EXPECT_TRUE(zip_is_well_formed("12345-6789"));
    for (const char *bad : {"", "1234", "123456", "12345-678", "12345+6789", "1234A", "12345-678X", " 2345"})
        EXPECT_FALSE(zip_is_well_formed(bad)) << bad;
    EXPECT_TRUE(zip_in_range("10001", "10001", "10001-9999"));
    EXPECT_TRUE(zip_in_range("10001-9999", "10001", "10001-9999"));
    // 10002 is above the high bound 10001-9999, so it is out of range.
    EXPECT_FALSE(zip_in_range("10002", "10001", "10001-9999"));
    // A 5-digit code compares as its -0000 form.
    EXPECT_FALSE(zip_in_range("10001", "10001-0001", "99999-9999"));
}

}  // namespace

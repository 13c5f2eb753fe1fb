// Opening and creating address files through the screens' file name field.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "addrbook/ui/address_book.h"
#include "addrbook/ui/name_lookup.h"
#include "tests/addrbook/addrbook_fixture.h"

namespace {

class OpenAddressTest : public AddrbookTest {};

// The .PTR extension is refused in any mix of letter case, after several dots and after slash or
// backslash folders. Create is allowed here (second argument 1), yet each name must give
// OPEN_PTR_NAME and its message, with no file left open.
TEST_F(OpenAddressTest, PtrExtensionRefusedInEveryCaseMix) {
    const char *refused[] = {"CLIENTS.PTR", "clients.ptr", "x.Ptr", "x.pTr", "a.b.ptR",
                             "dir/x.PTR", "C:\\data\\x.ptr"};
    for (const char *name : refused) {
        // The message buffer is cleared before each name, so the check below proves this call
        // wrote the message rather than an earlier one.
        pending_message[0] = 0;
        EXPECT_EQ(open_named(name, 1), OPEN_PTR_NAME) << name;
        EXPECT_STREQ(pending_message, "eYou cannot specify a .PTR name here");
        EXPECT_FALSE(address_file_open);
    }
    // Refusal happens before anything is made on disk: neither the name as typed nor a base name
    // without the extension appears.
    EXPECT_FALSE(exists("CLIENTS.PTR"));
    EXPECT_FALSE(exists("clients"));
    EXPECT_FALSE(exists("x"));
}

// These names only look like index names, and each pair shows the index name that open derives.
// The last extension of the file part is replaced by .PTR ("a.ptrs" gives "a.PTR"). Where the file
// part has no extension, .PTR is appended ("X.PTR/LIST" gives "X.PTR/LIST.PTR"; ".ptr" gives
// ".ptr.PTR").
TEST_F(OpenAddressTest, NamesThatOnlyLookLikeIndexNamesAreAccepted) {
    // The folder must exist so that X.PTR/LIST can be created inside it; it also shows that a
    // folder named like an index is not refused.
    ASSERT_EQ(mkdir("X.PTR", 0755), 0);
    const char *accepted[] = {"CLIENTS.PT", "X.PTR/LIST", "ptr", ".ptr", "a.ptrs"};
    const char *index_of[] = {"CLIENTS.PTR", "X.PTR/LIST.PTR", "ptr.PTR", ".ptr.PTR", "a.PTR"};
    for (int i = 0; i < 5; ++i) {
        // With create on, each missing name is made as a data file plus its index, and both files
        // are checked below.
        EXPECT_EQ(open_named(accepted[i], 1), OPEN_OK) << accepted[i];
        EXPECT_TRUE(exists(accepted[i])) << accepted[i];
        EXPECT_TRUE(exists(index_of[i])) << index_of[i];
    }
}

// Create on a missing name makes a new pair and leaves it open as the address file, keeping the
// name as typed.
TEST_F(OpenAddressTest, CreatesAMissingFileWithTheAddressValues) {
    EXPECT_EQ(open_named("new.adr", 1), OPEN_OK);
    EXPECT_TRUE(address_file_open);
    EXPECT_TRUE(new_file_created);
    EXPECT_STREQ(address_handle.data_name, "new.adr");
    // The pair is closed and the flag cleared, so the second handle below reads the stored layout
    // from disk rather than from the open handle.
    ix_close(&address_handle);
    address_file_open = false;

    ix_handle h;
    std::strcpy(h.data_name, "new.adr");
    ix_open(&h);
    // The header of a created file must carry the address layout: 260-byte records with a 44-byte
    // key starting at byte 12.
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_EQ(h.record_length, 260);
    EXPECT_EQ(h.key_offset, 12);
    EXPECT_EQ(h.key_length, 44);
    ix_close(&h);
}

TEST_F(OpenAddressTest, MissingFileWithoutCreateCreatesNothing) {
    // With create off (0), a missing name gives OPEN_MISSING and the error text, and neither the
    // data file nor its index is made. An empty data_name shows that the handle kept no name.
    EXPECT_EQ(open_named("gone.adr", 0), OPEN_MISSING);
    EXPECT_STREQ(pending_message, "eOperation requires an existing address file");
    EXPECT_FALSE(address_file_open);
    EXPECT_STREQ(address_handle.data_name, "");
    EXPECT_FALSE(exists("gone.adr"));
    EXPECT_FALSE(exists("gone.PTR"));
}

// The file name comparison ignores case. Opening LIST.ADR while list.adr is open returns OK with
// the same FILE pointer, and the handle keeps the spelling from the first open.
TEST_F(OpenAddressTest, SameNameInOtherCaseReusesTheOpenFile) {
    make_file("list.adr", {make_record({"Ann", "", "", "", "Austin", "TX", "78704"})});
    ASSERT_EQ(open_named("list.adr", 0), OPEN_OK);
    FILE *before = address_handle.data_file;
    new_file_created = false;
    EXPECT_EQ(open_named("LIST.ADR", 0), OPEN_OK);
    EXPECT_EQ(address_handle.data_file, before);  // not opened again
    EXPECT_STREQ(address_handle.data_name, "list.adr");
}

// Only one half of each pair exists: onlydata.adr has no index, and onlyindex.PTR has no data
// file. Creation needs both halves to be new, so it fails with the duplicate .PTR message instead
// of making the missing half.
TEST_F(OpenAddressTest, HalfAPairCannotBeCreated) {
    std::fclose(std::fopen("onlydata.adr", "wb"));
    std::fclose(std::fopen("onlyindex.PTR", "wb"));
    for (const char *name : {"onlydata.adr", "onlyindex.adr"}) {
        pending_message[0] = 0;
        EXPECT_EQ(open_named(name, 1), OPEN_CREATE_FAILED) << name;
        EXPECT_STREQ(pending_message,
                     "eCould not create new address file, possible duplicate .PTR name");
        EXPECT_FALSE(address_file_open);
        EXPECT_STREQ(address_handle.data_name, "");
    }
    // The missing half was not created for either name.
    EXPECT_FALSE(exists("onlydata.PTR"));
    EXPECT_FALSE(exists("onlyindex.adr"));
}

// A failed open also closes the file that was open before, so no address file stays open after
// OPEN_MISSING.
TEST_F(OpenAddressTest, FailedOpenClosesThePreviousFile) {
    make_file("one.adr", {});
    ASSERT_EQ(open_named("one.adr", 0), OPEN_OK);
    EXPECT_EQ(open_named("two.adr", 0), OPEN_MISSING);
    EXPECT_FALSE(address_file_open);
    EXPECT_EQ(open_named("one.adr", 0), OPEN_OK);  // tried again from scratch
    EXPECT_TRUE(address_file_open);
}

TEST_F(OpenAddressTest, FolderNameGivesAMessageAndNoFile) {
    ASSERT_EQ(mkdir("folder", 0755), 0);
    // A folder is neither opened as an address file nor created over, and no index is made beside
    // it.
    EXPECT_EQ(open_named("folder", 0), OPEN_MISSING);
    EXPECT_STREQ(pending_message, "eOperation requires an existing address file");
    EXPECT_EQ(open_named("folder", 1), OPEN_CREATE_FAILED);
    EXPECT_FALSE(address_file_open);
    EXPECT_FALSE(exists("folder.PTR"));
}

TEST_F(OpenAddressTest, UnreadableIndexGivesAMessage) {
    // An index that cannot be read: a folder in its place (unreadable even
    // for the superuser), and, when not run as root, a file without rights.
    std::fclose(std::fopen("shadow.adr", "wb"));
    // A folder stands where shadow.adr's index belongs. Open reports the file missing, and create
    // fails because the index name is taken.
    ASSERT_EQ(mkdir("shadow.PTR", 0755), 0);
    EXPECT_EQ(open_named("shadow.adr", 0), OPEN_MISSING);
    EXPECT_EQ(open_named("shadow.adr", 1), OPEN_CREATE_FAILED);
    EXPECT_FALSE(address_file_open);

    // Permission bits do not stop the superuser from reading, so the locked-file half would prove
    // nothing under root and is skipped.
    if (geteuid() == 0) return;
    make_file("locked.adr", {});
    // make_file writes locked.PTR as well as locked.adr; mode 0 takes every right away from the
    // index only.
    ASSERT_EQ(chmod("locked.PTR", 0), 0);
    EXPECT_EQ(open_named("locked.adr", 0), OPEN_MISSING);
    EXPECT_EQ(open_named("locked.adr", 1), OPEN_CREATE_FAILED);
    EXPECT_FALSE(address_file_open);
}

TEST_F(OpenAddressTest, IndexOfAnotherRecordLayoutIsNotTakenForAnAddressFile) {
    // A pair with 300-byte records: reading one into the 260-byte record
    // buffer would overrun it.
    ix_handle h;
    // The pair is built directly with the engine, using a layout unlike the address one: 300-byte
    // records and a 10-byte key at offset 0. Open must not accept it, and create must not
    // overwrite it.
    std::strcpy(h.data_name, "other.dat");
    h.record_length = 300;
    h.key_offset = 0;
    h.key_length = 10;
    ix_create(&h);
    ASSERT_EQ(h.status, IX_OK);
    ix_close(&h);
    EXPECT_EQ(open_named("other.dat", 0), OPEN_MISSING);
    EXPECT_FALSE(address_file_open);
    EXPECT_EQ(open_named("other.dat", 1), OPEN_CREATE_FAILED);
    EXPECT_FALSE(address_file_open);
}

TEST_F(OpenAddressTest, DamagedIndexGivesAMessageAndNoCrash) {
    make_file("damaged.adr", {make_record({"Ann", "", "", "", "Austin", "TX", "78704"})});
    // "r+b" writes over the start of the valid index without truncating it. The first 128 bytes
    // become 0xEE, so the header no longer reads as an index.
    FILE *f = std::fopen("damaged.PTR", "r+b");
    ASSERT_NE(f, nullptr);
    unsigned char junk[128];
    std::memset(junk, 0xEE, sizeof junk);
    std::fwrite(junk, 1, sizeof junk, f);
    std::fclose(f);
    // A damaged index is reported as missing, and create refuses to overwrite the pair.
    EXPECT_EQ(open_named("damaged.adr", 0), OPEN_MISSING);
    EXPECT_STREQ(pending_message, "eOperation requires an existing address file");
    EXPECT_FALSE(address_file_open);
    EXPECT_EQ(open_named("damaged.adr", 1), OPEN_CREATE_FAILED);
    EXPECT_FALSE(address_file_open);
}

}  // namespace

namespace {

// An address file whose data file lost its last records (a copy cut
// short): several index entries point past its end, damage open reports
// rather than mends.
void cut_data_file(const char *name, int records_left) {
    // The new length keeps whole records: with records_left 3, exactly 3 * ADDRESS_RECORD_SIZE
    // bytes stay, that is Ann, Bob and Cy. A failed ASSERT returns only from this helper, not from
    // the test.
    ASSERT_EQ(truncate(name, static_cast<off_t>(records_left) * ADDRESS_RECORD_SIZE), 0);
}

// Every test starts with five names written to club.adr, then the data file is cut to three. The
// index still lists Dee and Eve, whose entries point past the end of the data.
class DamagedAddressTest : public AddrbookTest {
protected:
    void SetUp() override {
        AddrbookTest::SetUp();
        std::vector<address_rec> names;
        for (const char *n : {"Ann", "Bob", "Cy", "Dee", "Eve"})
            names.push_back(make_record({n, "1 Main St", "", "", "Austin", "TX", "78704"}));
        make_file("club.adr", names);
        cut_data_file("club.adr", 3);
    }
};

TEST_F(DamagedAddressTest, YesRebuildsTheIndexAndKeepsTheOldOne) {
    // feed queues the answer to the rebuild question before the open asks it.
    feed({'Y'});
    EXPECT_EQ(open_named("club.adr", 0), OPEN_OK);
    EXPECT_TRUE(address_file_open);
    EXPECT_STREQ(pending_message, "iIndex rebuilt with 3 names; the old one is kept as .PTR.BAK");
    EXPECT_TRUE(exists("club.PTR.BAK"));
    // The pair is closed first, so list_file reads the rebuilt index fresh from disk; only the
    // three records left in the data file are listed.
    ix_close(&address_handle);
    address_file_open = false;
    EXPECT_EQ(list_file("club.adr"), (std::vector<std::string>{"Ann/0", "Bob/0", "Cy/0"}));
}

TEST_F(DamagedAddressTest, NoLeavesTheFileAsItIsAndSaysSo) {
    // Answering N still opens the file, but with a warning, and no backup of the index is written.
    feed({'N'});
    EXPECT_EQ(open_named("club.adr", 0), OPEN_OK);
    EXPECT_STREQ(pending_message, "eIndex damaged and not rebuilt: some names may not be found");
    EXPECT_FALSE(exists("club.PTR.BAK"));
}

// A second copy of the program (here a second handle, which the engine
// treats alike) opens the file read only and says so; a save is refused
// with a clear message and changes nothing.
TEST_F(OpenAddressTest, FileHeldByAnotherCopyOpensReadOnlyAndRefusesSaves) {
    make_file("shared.adr", {make_record({"Ann", "1 Main St", "", "", "Austin", "TX", "78704"})});
    ix_handle writer;
    std::strcpy(writer.data_name, "shared.adr");
    // The writer handle opens the pair first and is not read only, so it holds the file while the
    // address open runs.
    ix_open(&writer);
    ASSERT_EQ(writer.status, IX_OK);
    ASSERT_FALSE(writer.read_only);

    pending_message[0] = 0;
    EXPECT_EQ(open_named("shared.adr", 0), OPEN_OK);
    EXPECT_TRUE(address_handle.read_only);
    EXPECT_STREQ(pending_message, "iAddress file in use by another copy of the program: read only");

    address_rec bob = make_record({"Bob", "2 Oak St", "", "", "Tulsa", "OK", "74101"});
    // A save through the read-only handle returns IX_LOCKED. After both handles are closed, the
    // listing shows that only Ann was stored.
    EXPECT_EQ(save_name(bob, false), IX_LOCKED);
    ix_close(&address_handle);
    address_file_open = false;
    ix_close(&writer);
    EXPECT_EQ(list_file("shared.adr"), (std::vector<std::string>{"Ann/0"}));
}

}  // namespace

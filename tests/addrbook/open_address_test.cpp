// Opening and creating address files through the screens' file name field.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "addrbook/ui/address_book.h"
#include "tests/addrbook/addrbook_fixture.h"

namespace {

class OpenAddressTest : public AddrbookTest {};

TEST_F(OpenAddressTest, PtrExtensionRefusedInEveryCaseMix) {
    const char *refused[] = {"CLIENTS.PTR", "clients.ptr", "x.Ptr", "x.pTr", "a.b.ptR",
                             "dir/x.PTR", "C:\\data\\x.ptr"};
    for (const char *name : refused) {
        pending_message[0] = 0;
        EXPECT_EQ(open_named(name, 1), OPEN_PTR_NAME) << name;
        EXPECT_STREQ(pending_message, "eYou cannot specify a .PTR name here");
        EXPECT_FALSE(address_file_open);
    }
    EXPECT_FALSE(exists("CLIENTS.PTR"));
    EXPECT_FALSE(exists("clients"));
    EXPECT_FALSE(exists("x"));
}

TEST_F(OpenAddressTest, NamesThatOnlyLookLikeIndexNamesAreAccepted) {
    ASSERT_EQ(mkdir("X.PTR", 0755), 0);
    const char *accepted[] = {"CLIENTS.PT", "X.PTR/LIST", "ptr", ".ptr", "a.ptrs"};
    const char *index_of[] = {"CLIENTS.PTR", "X.PTR/LIST.PTR", "ptr.PTR", ".ptr.PTR", "a.PTR"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(open_named(accepted[i], 1), OPEN_OK) << accepted[i];
        EXPECT_TRUE(exists(accepted[i])) << accepted[i];
        EXPECT_TRUE(exists(index_of[i])) << index_of[i];
    }
}

TEST_F(OpenAddressTest, CreatesAMissingFileWithTheAddressValues) {
    EXPECT_EQ(open_named("new.adr", 1), OPEN_OK);
    EXPECT_TRUE(address_file_open);
    EXPECT_TRUE(new_file_created);
    EXPECT_STREQ(address_handle.data_name, "new.adr");
    ix_close(&address_handle);
    address_file_open = false;

    ix_handle h;
    std::strcpy(h.data_name, "new.adr");
    ix_open(&h);
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_EQ(h.record_length, 260);
    EXPECT_EQ(h.key_offset, 12);
    EXPECT_EQ(h.key_length, 44);
    ix_close(&h);
}

TEST_F(OpenAddressTest, MissingFileWithoutCreateCreatesNothing) {
    EXPECT_EQ(open_named("gone.adr", 0), OPEN_MISSING);
    EXPECT_STREQ(pending_message, "eOperation requires an existing address file");
    EXPECT_FALSE(address_file_open);
    EXPECT_STREQ(address_handle.data_name, "");
    EXPECT_FALSE(exists("gone.adr"));
    EXPECT_FALSE(exists("gone.PTR"));
}

TEST_F(OpenAddressTest, SameNameInOtherCaseReusesTheOpenFile) {
    make_file("list.adr", {make_record({"Ann", "", "", "", "Austin", "TX", "78704"})});
    ASSERT_EQ(open_named("list.adr", 0), OPEN_OK);
    FILE *before = address_handle.data_file;
    new_file_created = false;
    EXPECT_EQ(open_named("LIST.ADR", 0), OPEN_OK);
    EXPECT_EQ(address_handle.data_file, before);  // not opened again
    EXPECT_STREQ(address_handle.data_name, "list.adr");
}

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
    EXPECT_FALSE(exists("onlydata.PTR"));
    EXPECT_FALSE(exists("onlyindex.adr"));
}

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
    ASSERT_EQ(mkdir("shadow.PTR", 0755), 0);
    EXPECT_EQ(open_named("shadow.adr", 0), OPEN_MISSING);
    EXPECT_EQ(open_named("shadow.adr", 1), OPEN_CREATE_FAILED);
    EXPECT_FALSE(address_file_open);

    if (geteuid() == 0) return;
    make_file("locked.adr", {});
    ASSERT_EQ(chmod("locked.PTR", 0), 0);
    EXPECT_EQ(open_named("locked.adr", 0), OPEN_MISSING);
    EXPECT_EQ(open_named("locked.adr", 1), OPEN_CREATE_FAILED);
    EXPECT_FALSE(address_file_open);
}

TEST_F(OpenAddressTest, IndexOfAnotherRecordLayoutIsNotTakenForAnAddressFile) {
    // A pair with 300-byte records: reading one into the 260-byte record
    // buffer would overrun it.
    ix_handle h;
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
    FILE *f = std::fopen("damaged.PTR", "r+b");
    ASSERT_NE(f, nullptr);
    unsigned char junk[128];
    std::memset(junk, 0xEE, sizeof junk);
    std::fwrite(junk, 1, sizeof junk, f);
    std::fclose(f);
    EXPECT_EQ(open_named("damaged.adr", 0), OPEN_MISSING);
    EXPECT_STREQ(pending_message, "eOperation requires an existing address file");
    EXPECT_FALSE(address_file_open);
    EXPECT_EQ(open_named("damaged.adr", 1), OPEN_CREATE_FAILED);
    EXPECT_FALSE(address_file_open);
}

}  // namespace

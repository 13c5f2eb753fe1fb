// The merge screen: creating the into file, the add / replace / ignore
// question, and into files that cannot be used.
#include <gtest/gtest.h>

#include "tests/fileutil/fileutil_fixture.h"

namespace {

class MergeScreenTest : public FileutilScreenTest {
protected:
    void SetUp() override {
        FileutilScreenTest::SetUp();
        // Three records with different names, so none of them clash with each other in the into
        // file.
        make_file("from.adr", {make_record({"Ann Lee", "1 Main St", "", "", "Austin", "TX", "78704"}),
                               make_record({"Bob Roe", "9 Elm Rd", "", "", "Tulsa", "OK", "74101"}),
                               make_record({"Cy Poe", "", "", "", "Austin", "TX", ""})});
    }
    void type_names(const char *into) {
        text("from.adr");
        keys({TAB});
        text(into);
    }
};

// 'N' to the create question leaves neither the data file nor its .PTR index.
TEST_F(MergeScreenTest, AnsweringNoToTheCreateQuestionMergesNothing) {
    type_names("into.adr");
    keys({F10, 'N', ESC});
    merge_address_files();
    EXPECT_TRUE(shown("Into address file does not exist, should it be created (Y/N)?"));
    EXPECT_TRUE(shown("Processing terminated."));
    EXPECT_FALSE(exists("into.adr"));
    EXPECT_FALSE(exists("into.PTR"));
}

TEST_F(MergeScreenTest, CreatesTheIntoFileAndMergesEveryRecord) {
    type_names("into.adr");
    keys({F10, 'Y', ' ', ESC});
    merge_address_files();
    EXPECT_TRUE(shown("3 records merged, press any key to return to Merge Menu"));
    // Every record arrives in key order, identical to the from file.
    EXPECT_EQ(field_lines_of("into.adr"), field_lines_of("from.adr"));
    // The from file stays the open address file.
    EXPECT_TRUE(address_file_open);
    EXPECT_STREQ(address_handle.data_name, "from.adr");
}

// The two TABs move from the into name to the state field. Lower case "ok" selects only Bob's "OK"
// record.
TEST_F(MergeScreenTest, MergesOneState) {
    type_names("into.adr");
    keys({TAB, TAB});
    text("ok");  // the state field stores capitals
    keys({F10, 'Y', ' ', ESC});
    merge_address_files();
    EXPECT_TRUE(shown("1 records merged, press any key to return to Merge Menu"));
    EXPECT_EQ(field_lines_of("into.adr"), (std::vector<std::string>{"Bob Roe|9 Elm Rd|||Tulsa|OK|74101|0"}));
}

TEST_F(MergeScreenTest, TakenKeyShowsBothAddressesAndAsks) {
    make_file("into.adr", {make_record({"Ann Lee", "5 Oak Ave", "", "", "Dallas", "TX", "75201"}),
                           make_record({"Cy Poe", "old", "", "", "", "", ""})});
    type_names("into.adr");
    // Ann: a wrong key, then Add. Cy: Ignore.
    keys({F10, 'X', 'A', 'I', ' ', ESC});
    merge_address_files();

    // The from record fills rows 1 to 5 and the into record rows 9 to 13. City and state are
    // separated by two spaces with no comma, unlike the list screen.
    const auto *question = shot_with(25, "Record exists in the output file. (A)dd, (R)eplace, (I)gnore this record");
    ASSERT_NE(question, nullptr);
    std::vector<std::string> expect = {"FROM Address File", "-----------------", "Ann Lee", "1 Main St",
                                       "Austin  TX 78704",  "",
                                       "",                  "",
                                       "INTO Address File", "-----------------", "Ann Lee", "5 Oak Ave",
                                       "Dallas  TX 75201"};
    for (size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(question->line(static_cast<int>(i) + 1), expect[i]) << i;
    EXPECT_TRUE(shown("You must respond (A)dd, (R)eplace, or (I)gnore."));
    // Bob inserted, Ann added: 2; Cy ignored.
    EXPECT_TRUE(shown("2 records merged, press any key to return to Merge Menu"));
    EXPECT_EQ(field_lines_of("into.adr"),
              (std::vector<std::string>{"Ann Lee|5 Oak Ave|||Dallas|TX|75201|0", "Ann Lee|1 Main St|||Austin|TX|78704|1",
                                        "Bob Roe|9 Elm Rd|||Tulsa|OK|74101|0", "Cy Poe|old||||||0"}));
}

// The into file holds only Bob, so after Replace it holds exactly the from file's records. The
// replaced record counts toward the 3.
TEST_F(MergeScreenTest, ReplaceTakesThePlaceOfTheStoredRecord) {
    make_file("into.adr", {make_record({"Bob Roe", "old", "", "", "", "", ""})});
    type_names("into.adr");
    keys({F10, 'R', ' ', ESC});
    merge_address_files();
    EXPECT_TRUE(shown("3 records merged, press any key to return to Merge Menu"));
    EXPECT_EQ(field_lines_of("into.adr"), field_lines_of("from.adr"));
}

// Nothing is merged, notes.txt is untouched, and no index is created beside it.
TEST_F(MergeScreenTest, IntoFileThatIsNotAnAddressFileIsLeftAlone) {
    write_file("notes.txt", "my notes\n");
    type_names("notes.txt");
    keys({F10, ESC});
    merge_address_files();
    EXPECT_TRUE(shown("Into file is not an address file, is damaged or in use; nothing merged."));
    EXPECT_EQ(read_file("notes.txt"), "my notes\n");
    EXPECT_FALSE(exists("notes.PTR"));
}

// The names are compared without regard to letter case, so the from file is still refused and
// keeps its three records.
TEST_F(MergeScreenTest, MergingAFileIntoItselfIsRefused) {
    type_names("FROM.ADR");  // the same file, in other case letters
    keys({F10, ESC});
    merge_address_files();
    EXPECT_TRUE(shown("From and Into are the same address file, nothing merged."));
    EXPECT_EQ(field_lines_of("from.adr").size(), 3u);
}

}  // namespace

// Finding names by their first letters, the selection list and its pages,
// saving with the replace/add/cancel question, and deleting a name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addrbook/ui/address_book.h"
#include "addrbook/ui/name_lookup.h"
#include "tests/addrbook/addrbook_fixture.h"

namespace {

// The five names sort byte-wise as Adams, Smith, Smythe, Zeller, smith, because every capital
// letter has a lower code than every small one; the searches below rely on this order.
const address_text ADAMS = {"Adams", "1 Elm St", "Floor 2", "", "Boston", "MA", "02101"};
const address_text SMITH = {"Smith", "2 Oak St", "", "", "Austin", "TX", "78704-1234"};
const address_text SMYTHE = {"Smythe", "3 Pine Rd", "Rear", "Box 4", "Tulsa", "OK", "74101"};
const address_text ZELLER = {"Zeller", "4 Bay Ave", "", "", "Miami", "FL", "33139"};
// A second "smith" that differs from SMITH only in its first letter's case, so a lookup sees it as
// a different name.
const address_text SMITH_LOWER = {"smith", "5 Lake Dr", "", "", "Dover", "DE", "19901"};

// Tests share one console script: type and feed queue keys, and a call that runs out of keys
// throws plat::script_exhausted, which leaves the screen as drawn so its rows and attributes can
// be checked.
class NameLookupTest : public AddrbookTest {
protected:
    // A failed ASSERT here ends only this helper, not the calling test, so a test keeps going
    // against whatever file is open.
    void open_people() {
        make_file("people.adr", {make_record(ADAMS), make_record(SMITH), make_record(SMYTHE),
                                 make_record(ZELLER), make_record(SMITH_LOWER)});
        ASSERT_EQ(open_named("people.adr", 0), OPEN_OK);
    }
    // Name i formatted so that the names sort in numeric order.
    static std::string numbered(int i) {
        // Two digits keep the byte order equal to the numeric order, e.g. "Name 09" before "Name
        // 10"; 16 bytes hold any two-digit number.
        char name[16];
        std::snprintf(name, sizeof name, "Name %02d", i);
        return name;
    }
    void open_numbered(int count) {
        std::vector<address_rec> records;
        for (int i = 1; i <= count; ++i) {
            // The name is left empty here and copied in on the next line, because the numbered
            // text is built separately.
            address_rec r = make_record({"", "1 Main St", "", "", "Erie", "PA", "16501"});
            std::strcpy(r.name(), numbered(i).c_str());
            records.push_back(r);
        }
        make_file("many.adr", records);
        ASSERT_EQ(open_named("many.adr", 0), OPEN_OK);
    }
    // Names on the selection list, rows 3 on, as shown.
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        // Rows 3 to 22 give at most 20 list lines; reading stops at the first blank row, and the
        // first 27 columns are the name column.
        for (int row = 3; row <= 22 && mc.line(row) != ""; ++row) out.push_back(mc.text(row, 1, 27));
        return out;
    }
    // Pads with spaces, or cuts, to n characters so expected names match the fixed-width name
    // column.
    static std::string cut(const char *s, int n) {
        std::string t(s);
        t.resize(n, ' ');
        return t;
    }
};

// The search does not filter: after "Sm" the list starts at the first name not below it and goes
// on to Zeller and smith. The first run stops in the list, showing the heading in attribute 14 and
// the bar in 112; the second run picks the second line.
TEST_F(NameLookupTest, PrefixListsFromTheFirstMatchingNameAndLoadsTheChoice) {
    open_people();
    type("Sm");
    feed({ENTER, DOWN});
    // Look at the list before choosing: stop the script here.
    EXPECT_THROW(enter_name(), plat::script_exhausted);
    EXPECT_EQ(mc.line(1), "Select the correct name :");
    EXPECT_EQ(mc.attr_at(1, 1), 14);
    EXPECT_EQ(listed(), (std::vector<std::string>{cut("Smith", 27), cut("Smythe", 27),
                                                  cut("Zeller", 27), cut("smith", 27)}));
    EXPECT_EQ(mc.attr_at(4, 1), 112);  // the bar moved to the second line
    EXPECT_EQ(mc.attr_at(3, 1), 7);
    EXPECT_EQ(mc.line(25), "");       // fewer than 20: no Page_Down hint

    address_record.clear();
    type("Sm");
    feed({ENTER, DOWN, ENTER});
    EXPECT_EQ(enter_name(), 0);
    EXPECT_STREQ(address_record.name(), "Smythe");
    EXPECT_STREQ(address_record.line2(), "Rear");
    EXPECT_STREQ(address_record.line3(), "Box 4");
    EXPECT_STREQ(address_record.zip(), "74101");
    EXPECT_STREQ(pending_message, "");
}

// The label uses attribute 7 and the typed text starts at column 12, in 112. After Esc the prompt
// row holds the key hints in attribute 5.
TEST_F(NameLookupTest, PromptLineAndKeyLine) {
    open_people();
    type("Sm");
    EXPECT_THROW(enter_name(), plat::script_exhausted);
    EXPECT_EQ(mc.text(24, 1, 11), "Enter Name ");
    EXPECT_EQ(mc.attr_at(24, 1), 7);
    EXPECT_EQ(mc.text(24, 12, 2), "Sm");
    EXPECT_EQ(mc.attr_at(24, 12), 112);

    mc = plat::memory_console();
    feed({ESC});
    EXPECT_EQ(enter_name(), 27);
    EXPECT_EQ(mc.text(24, 1, 61), "Esc - Return to Main Menu  F10 - Print Envelope              ");
    EXPECT_EQ(mc.attr_at(24, 1), 5);
}

// Each case shows where the list starts: "" starts at Adams; "Sn" matches nothing but starts at
// the next name, Zeller; "a" is above every capital, so smith. "zz" and "smithy" have no name at
// or after them, so nothing is found.
TEST_F(NameLookupTest, SearchStartsAndEnds) {
    open_people();
    struct {
        const char *typed;
        const char *first_listed;  // nullptr: nothing found
    } cases[] = {{"", "Adams"}, {"Sn", "Zeller"}, {"S", "Smith"}, {"a", "smith"}, {"zz", nullptr},
                 {"smithy", nullptr}};
    for (const auto &c : cases) {
        mc = plat::memory_console();
        // pending_message carries over between calls, so it is cleared before each case.
        pending_message[0] = 0;
        type(c.typed);
        feed({ENTER, ENTER});
        int result = enter_name();
        if (c.first_listed) {
            EXPECT_EQ(result, 0) << c.typed;
            EXPECT_STREQ(address_record.name(), c.first_listed) << c.typed;
            EXPECT_STREQ(pending_message, "");
        } else {
            EXPECT_EQ(result, 27) << c.typed;
            EXPECT_STREQ(pending_message, "eName not found in address file") << c.typed;
            // Only the first Enter is used; the second is left because no list was shown to take
            // it.
            EXPECT_EQ(mc.pending_input(), 1u);  // no list was shown
        }
    }
}

// An empty prefix in an empty file gives the same not-found result as a prefix that matches
// nothing.
TEST_F(NameLookupTest, EmptyFileFindsNothing) {
    make_file("empty.adr", {});
    ASSERT_EQ(open_named("empty.adr", 0), OPEN_OK);
    feed({ENTER});
    EXPECT_EQ(enter_name(), 27);
    EXPECT_STREQ(pending_message, "eName not found in address file");
}

// A function key at the prompt ends the call and returns its key code; Esc at the prompt or in the
// list returns 27 and leaves no message.
TEST_F(NameLookupTest, FunctionKeyAtThePromptIsReturned) {
    open_people();
    type("Sm");
    feed({F3});
    EXPECT_EQ(enter_name(), 61);
    feed({ESC});
    EXPECT_EQ(enter_name(), 27);
    feed({ENTER, ESC});  // Esc in the list
    EXPECT_EQ(enter_name(), 27);
    EXPECT_STREQ(pending_message, "");
}

// Exactly 20 names fill one page and show the hint. Page_Down then shows "*working*", finds no
// further names and reports not-found.
TEST_F(NameLookupTest, PageDownOverExactlyTwentyNames) {
    open_numbered(20);
    feed({ENTER});
    EXPECT_THROW(enter_name(), plat::script_exhausted);
    EXPECT_EQ(listed().size(), 20u);
    EXPECT_EQ(mc.text(22, 1, 7), "Name 20");
    EXPECT_EQ(mc.line(25), "Page_Down - More names");
    EXPECT_EQ(mc.attr_at(25, 1), 5);

    mc = plat::memory_console();
    feed({ENTER, PGDN});
    EXPECT_EQ(enter_name(), 27);
    EXPECT_EQ(mc.text(10, 40, 9), "*working*");
    EXPECT_EQ(mc.attr_at(10, 40), 7);
    EXPECT_STREQ(pending_message, "eName not found in address file");
}

// Page_Down shows the second page from Name 21, so one Down picks Name 22. A second Page_Down on
// that last page returns 27 with no message, unlike the 20-name case above.
TEST_F(NameLookupTest, SecondPageAndPageDownOnTheLastPage) {
    open_numbered(25);
    feed({ENTER, PGDN, DOWN, ENTER});
    EXPECT_EQ(enter_name(), 0);
    EXPECT_STREQ(address_record.name(), "Name 22");

    feed({ENTER, PGDN, PGDN});
    EXPECT_EQ(enter_name(), 27);
    EXPECT_STREQ(pending_message, "");  // given up, nothing to report

    mc = plat::memory_console();
    // "Name 2" lists Name 20 through Name 25, six lines; with fewer than 20 there is no hint on
    // row 25.
    type("Name 2");
    feed({ENTER});
    EXPECT_THROW(enter_name(), plat::script_exhausted);
    EXPECT_EQ(listed().size(), 6u);  // Name 20 .. Name 25
    EXPECT_EQ(mc.text(3, 1, 7), "Name 20");
    EXPECT_EQ(mc.line(25), "");
}

// A single match is not picked by itself: the list appears with the bar on row 3.
TEST_F(NameLookupTest, OneNameStillShowsTheList) {
    make_file("one.adr", {make_record(ZELLER)});
    ASSERT_EQ(open_named("one.adr", 0), OPEN_OK);
    feed({ENTER});
    EXPECT_THROW(enter_name(), plat::script_exhausted);
    EXPECT_EQ(listed(), (std::vector<std::string>{cut("Zeller", 27)}));
    EXPECT_EQ(mc.attr_at(3, 1), 112);
}

TEST_F(NameLookupTest, ListLineFormatCutsLongTexts) {
    address_rec r = make_record({"Bartholomew Featherstonehaugh III", "12345 Extraordinarily Long Road",
                                 "", "", "Mountain View Heights", "CA", "94040-1234"});
    make_file("long.adr", {r, make_record(ZELLER)});
    ASSERT_EQ(open_named("long.adr", 0), OPEN_OK);
    feed({ENTER});
    EXPECT_THROW(enter_name(), plat::script_exhausted);
    EXPECT_EQ(mc.text(3, 1, 79),
              "Bartholomew Featherstonehau 12345 Extraordinarily Mountain View  CA 94040-1234 ");
    EXPECT_EQ(mc.text(4, 1, 79),
              "Zeller                      4 Bay Ave             Miami          FL 33139      ");

    mc = plat::memory_console();
    feed({ENTER, ENTER});
    EXPECT_EQ(enter_name(), 0);
    EXPECT_STREQ(address_record.name(), "Bartholomew Featherstonehaugh III");  // loaded whole
    EXPECT_STREQ(address_record.city(), "Mountain View Heights");
}

// Every text field is filled to its full length with no terminator, some with bytes above 127. The
// list must keep each in its own column, and the fetch must copy each without overrunning the next
// field.
TEST_F(NameLookupTest, TextsWithoutTerminatorsOrWithHighBytesStayInTheirPlace) {
    address_rec r;
    r.clear();
    std::memset(r.name(), 'W', AR_NAME_LEN);
    std::memset(r.line1(), 0xB1, AR_LINE_LEN);
    std::memset(r.line2(), 0xDB, AR_LINE_LEN);
    std::memset(r.city(), 0x82, AR_CITY_LEN);
    std::memset(r.state(), 'Q', AR_STATE_LEN);
    std::memset(r.zip(), '9', AR_ZIP_LEN);
    make_file("raw.adr", {r});
    ASSERT_EQ(open_named("raw.adr", 0), OPEN_OK);
    feed({ENTER});
    EXPECT_THROW(enter_name(), plat::script_exhausted);
    EXPECT_EQ(std::string(mc.text(3, 1, 27)), std::string(27, 'W'));
    EXPECT_EQ(mc.char_at(3, 29), 0xB1);
    EXPECT_EQ(mc.char_at(3, 50), ' ');  // line 1 cut to 21 characters
    EXPECT_EQ(mc.char_at(3, 51), 0x82);
    // With a three-letter state, the ZIP starts at column 70, one column later than after "CA", so
    // the state and ZIP are not in fixed columns.
    EXPECT_EQ(mc.text(3, 66, 14), "QQQ 9999999999");  // the rest cut at column 79
    EXPECT_EQ(mc.char_at(3, 80), ' ');

    feed({ENTER, ENTER});
    address_rec target;
    // Filling the target with 'k' shows which bytes the fetch writes and which it leaves alone.
    std::memset(target.raw, 'k', sizeof target.raw);
    EXPECT_EQ(fetch_name(target), 0);
    EXPECT_EQ(std::memcmp(target.raw + AR_ZIP, r.raw + AR_ZIP, AR_CITY + AR_CITY_LEN), 0);
    EXPECT_EQ(std::memcmp(target.state(), "QQQ", 3), 0);
    EXPECT_EQ(target.raw[AR_CASS_AFTER_ZIP], 'k');  // other bytes kept
}

// "smi" reaches the lower-case smith because every capital name sorts below it. The fetch copies
// its sequence 3 over the target's 9.
TEST_F(NameLookupTest, FetchCopiesTextsAndSequence) {
    make_file("seq.adr", {make_record(SMITH), make_record(SMITH_LOWER, 3)});
    ASSERT_EQ(open_named("seq.adr", 0), OPEN_OK);
    type("smi");
    feed({ENTER, ENTER});
    address_rec target = make_record({"x", "x", "x", "x", "x", "x", "x"}, 9);
    EXPECT_EQ(fetch_name(target), 0);
    EXPECT_STREQ(target.name(), "smith");
    EXPECT_STREQ(target.line2(), "");
    EXPECT_STREQ(target.city(), "Dover");
    EXPECT_EQ(target.name_seq(), 3);

    // F4 at the prompt returns its key code, 62, and leaves the target as it was.
    feed({F4});
    EXPECT_EQ(fetch_name(target), 62);
    EXPECT_STREQ(target.name(), "smith");
}

class SaveNameTest : public NameLookupTest {};

// The leading letter of pending_message is not shown on row 25. A true second argument only
// changes the message to the new-file text.
TEST_F(SaveNameTest, NewNameAndNewFileTexts) {
    make_file("s.adr", {});
    ASSERT_EQ(open_named("s.adr", 0), OPEN_OK);
    EXPECT_EQ(save_name(make_record(ADAMS), false), 0);
    EXPECT_STREQ(pending_message, "iName added to file");
    EXPECT_EQ(save_name(make_record(SMITH), true), 0);
    EXPECT_STREQ(pending_message, "iNew file has been created and the name added to file");
    EXPECT_EQ(list_file("s.adr"), (std::vector<std::string>{"Adams/0", "Smith/0"}));
}

// An answer other than A, R or C rings the bell and shows the reply hint, then the question is
// asked again; 'r' then overwrites the stored Smith.
TEST_F(SaveNameTest, DuplicateAnsweredReplace) {
    open_people();
    address_rec changed = make_record({"Smith", "9 New Rd", "", "", "Waco", "TX", "76701"});
    feed({'x', 'r'});
    EXPECT_EQ(save_name(changed, false), 0);
    EXPECT_STREQ(pending_message, "iName replaced in file");
    EXPECT_EQ(mc.line(25), "You must reply 'A', 'R', or 'C'!");
    EXPECT_GE(mc.bells, 2);

    address_record.clear();
    std::strcpy(address_record.name(), "Smith");
    ix_find(&address_handle, address_record.raw);
    ASSERT_EQ(address_handle.status, IX_OK);
    EXPECT_STREQ(address_record.line1(), "9 New Rd");
    EXPECT_STREQ(address_record.city(), "Waco");
}

// An empty script stops at the question. The question is 53 characters long, so the cursor waits
// at column 54, just past it.
TEST_F(SaveNameTest, DuplicateQuestionAndCursor) {
    open_people();
    feed({});
    EXPECT_THROW(save_name(make_record(SMITH), false), plat::script_exhausted);
    EXPECT_EQ(mc.line(25), "Name already in file, (R)eplace, (A)dd, or (C)ancel ?");
    EXPECT_EQ(mc.attr_at(25, 1), 4);
    EXPECT_EQ(mc.cursor_row, 25);
    EXPECT_EQ(mc.cursor_col, 54);
}

// Sequences 0, 1 and 3 exist, so the first add takes the gap at 2 and the second takes 4. The
// record passed in is not changed.
TEST_F(SaveNameTest, DuplicateAnsweredAddTakesTheNextFreeSequence) {
    make_file("d.adr", {make_record(SMITH, 0), make_record(SMITH, 1), make_record(SMITH, 3)});
    ASSERT_EQ(open_named("d.adr", 0), OPEN_OK);
    address_rec rec = make_record(SMITH, 0);
    feed({'a'});
    EXPECT_EQ(save_name(rec, false), 0);
    EXPECT_STREQ(pending_message, "iName added to file");
    EXPECT_EQ(rec.name_seq(), 0);  // the caller's record keeps its sequence
    feed({'A'});
    EXPECT_EQ(save_name(rec, true), 0);
    EXPECT_STREQ(pending_message, "iNew file has been created and the name added to file");
    EXPECT_EQ(list_file("d.adr"),
              (std::vector<std::string>{"Smith/0", "Smith/1", "Smith/2", "Smith/3", "Smith/4"}));
}

// With 31998 through 32000 all taken, the add returns IX_DUPLICATE and writes nothing; the message
// was cleared first so an empty result shows none was set.
TEST_F(SaveNameTest, AddStopsAtTheLastSequence) {
    make_file("top.adr", {make_record(SMITH, 31998), make_record(SMITH, 31999),
                          make_record(SMITH, 32000)});
    ASSERT_EQ(open_named("top.adr", 0), OPEN_OK);
    pending_message[0] = 0;
    feed({'A'});
    EXPECT_EQ(save_name(make_record(SMITH, 31998), false), IX_DUPLICATE);
    EXPECT_STREQ(pending_message, "");
    EXPECT_EQ(list_file("top.adr").size(), 3u);
}

// Cancel still returns 0 but sets an error message, and the stored Smith keeps its old first line.
TEST_F(SaveNameTest, DuplicateAnsweredCancelLeavesTheFile) {
    open_people();
    feed({'c'});
    EXPECT_EQ(save_name(make_record({"Smith", "changed", "", "", "X", "TX", "11111"}), false), 0);
    EXPECT_STREQ(pending_message, "eName not added to file");
    address_record.clear();
    std::strcpy(address_record.name(), "Smith");
    ix_find(&address_handle, address_record.raw);
    EXPECT_STREQ(address_record.line1(), "2 Oak St");
    EXPECT_EQ(list_file("people.adr").size(), 5u);
}

class DeleteNameTest : public NameLookupTest {};

// "Smy" then two Enters choose Smythe from the list; 'y' confirms, and the message names the
// deleted record.
TEST_F(DeleteNameTest, ConfirmedDeletesTheChosenRecord) {
    open_people();
    type("Smy");
    feed({ENTER, ENTER, 'y'});
    EXPECT_EQ(delete_name(), 0);
    EXPECT_STREQ(pending_message, "iSmythe deleted");
    EXPECT_EQ(list_file("people.adr"),
              (std::vector<std::string>{"Adams/0", "Smith/0", "Zeller/0", "smith/0"}));
}

// The question is printed without its leading letter, so the cursor column equals the full
// string's length, one past the shown text.
TEST_F(DeleteNameTest, QuestionTextAndCursor) {
    open_people();
    type("Smy");
    feed({ENTER, ENTER});
    EXPECT_THROW(delete_name(), plat::script_exhausted);
    const std::string question = "eAre you sure you want to delete Smythe (Y/N)?";
    EXPECT_EQ(mc.line(25), question.substr(1));
    EXPECT_EQ(mc.cursor_col, int(question.size()));
}

// Any key other than the confirming 'y' returns 4, clears row 25 and deletes nothing, tried here
// with 'n', Esc and Enter.
TEST_F(DeleteNameTest, AnyOtherKeyKeepsTheRecord) {
    open_people();
    for (int answer : {int('n'), ESC, ENTER}) {
        type("Smy");
        feed({ENTER, ENTER, answer});
        EXPECT_EQ(delete_name(), 4);
        EXPECT_STREQ(pending_message, "eName not deleted at your request");
        EXPECT_EQ(mc.line(25), "");
    }
    EXPECT_EQ(list_file("people.adr").size(), 5u);
}

// Esc at the prompt, or a prefix with no match, returns 27 before any question is asked.
TEST_F(DeleteNameTest, GivingUpAtThePromptDeletesNothing) {
    open_people();
    feed({ESC});
    EXPECT_EQ(delete_name(), 27);
    type("zz");
    feed({ENTER});
    EXPECT_EQ(delete_name(), 27);
    EXPECT_EQ(list_file("people.adr").size(), 5u);
}

}  // namespace

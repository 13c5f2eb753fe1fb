// Address validation, the text helpers and moving addresses between a
// record and the fields of main_form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "addrbook/ui/address_book.h"
#include "addrbook/validate.h"
#include "tests/addrbook/addrbook_fixture.h"

namespace {

TEST(LeftJustify, MovesOverLeadingBlanksAndZeroFillsTheEnd) {
    // The terminator sits at byte 6; bytes 7 to 10 are marked with 'x' to show how far
    // left_justify writes.
    char text[12] = "  ab c";
    std::memset(text + 7, 'x', 4);  // bytes behind the terminator
    // A nonzero result reports that the text was moved. After the move, the freed bytes up to the
    // old terminator, 4 to 6, are zero, and byte 7 still holds 'x'.
    EXPECT_EQ(left_justify(text), 5);
    EXPECT_STREQ(text, "ab c");
    EXPECT_EQ(std::string(text + 4, 3), std::string(3, '\0'));
    EXPECT_EQ(text[7], 'x');  // nothing past the old length is touched
}

// left_justify returns 0 and leaves the text as it was when it starts with a non-blank, is all
// blanks or is empty. The trailing blank of "abc " stays, and an all-blank text is not emptied.
TEST(LeftJustify, LeavesUnmovedAndBlankTexts) {
    char plain[] = "abc ";
    EXPECT_EQ(left_justify(plain), 0);
    EXPECT_STREQ(plain, "abc ");
    char blanks[] = "   ";
    EXPECT_EQ(left_justify(blanks), 0);
    EXPECT_STREQ(blanks, "   ");
    char empty[] = "";
    EXPECT_EQ(left_justify(empty), 0);
}

// One row per input: the text, whether it must be judged invalid, and the text expected after the
// check has trimmed it.
struct check_case {
    const char *text;
    int invalid;
    const char *trimmed;
};

// Both checks trim leading and trailing blanks in place, even when they then report invalid. A
// state must be exactly two characters, whatever they are, so "9%" passes and "T" fails. A zip
// must be five characters ("(((((" passes), or ten with a dash as the sixth; the space and plus
// forms fail.
TEST(StateAndZip, InvalidByCountOnlyAndTrimmedInPlace) {
    const check_case states[] = {
        {"TX", 0, "TX"}, {"T", 1, "T"}, {" T", 1, "T"}, {"T ", 1, "T"},
        {"", 1, ""},     {"  ", 1, ""}, {"9%", 0, "9%"}, {" TX", 0, "TX"},
    };
    for (const auto &c : states) {
        char text[16];
        std::strcpy(text, c.text);
        // Only zero against nonzero is compared, since the exact nonzero value is not fixed by
        // these cases.
        EXPECT_EQ(state_is_invalid(text) != 0, c.invalid != 0) << "'" << c.text << "'";
        EXPECT_STREQ(text, c.trimmed) << "'" << c.text << "'";
    }
    const check_case zips[] = {
        {"12345", 0, "12345"},           {"12345-6789", 0, "12345-6789"},
        {"1234", 1, "1234"},             {"123456789", 1, "123456789"},
        {"12345 6789", 1, "12345 6789"}, {"12345+6789", 1, "12345+6789"},
        {"  12345  ", 0, "12345"},       {"(((((", 0, "((((("},
        {"123456", 1, "123456"},         {"", 1, ""},
    };
    for (const auto &c : zips) {
        char text[16];
        std::strcpy(text, c.text);
        EXPECT_EQ(zip_is_invalid(text) != 0, c.invalid != 0) << "'" << c.text << "'";
        EXPECT_STREQ(text, c.trimmed) << "'" << c.text << "'";
    }
}

// validate_address returns 0 when valid, 1 for a bad state and 2 for a bad zip. With both bad
// ("T", "1"), the state is reported, and an empty state also gives 1. moved starts at -1 to prove
// the call always writes it; these texts have no leading blanks, so it becomes 0.
TEST(ValidateAddress, CodesInOrderStateBeforeZip) {
    struct {
        const char *state, *zip;
        int code;
    } cases[] = {{"TX", "78704", 0}, {"T", "1", 1}, {"TX", "7870", 2}, {"", "78704", 1}};
    for (const auto &c : cases) {
        address_rec r = make_record({"Ann", "1 Main St", "", "", "Austin", c.state, c.zip});
        int moved = -1;
        EXPECT_EQ(validate_address(r, &moved), c.code) << c.state << " " << c.zip;
        EXPECT_EQ(moved, 0);
    }
}

TEST(ValidateAddress, EmptyNameSkipsStateAndZipAndLeavesThemUntrimmed) {
    // A name of only blanks is trimmed to empty, and the call returns 0 without checking or
    // trimming the state and zip.
    address_rec r = make_record({"   ", "", "", "", "", " T ", " 12 "});
    int moved = -1;
    EXPECT_EQ(validate_address(r, &moved), 0);
    EXPECT_STREQ(r.name(), "");
    EXPECT_STREQ(r.state(), " T ");
    EXPECT_STREQ(r.zip(), " 12 ");
}

TEST(ValidateAddress, TrimsAndJustifiesTextsAndReportsTheMove) {
    // Trailing blanks are trimmed and leading blanks moved off in each text, and line2 of only
    // blanks ends empty. The two leading blanks of line1 make moved nonzero.
    address_rec r = make_record({"Ann  ", "  1 Main St ", "   ", "", "Austin", "TX", "78704"});
    int moved = 0;
    EXPECT_EQ(validate_address(r, &moved), 0);
    EXPECT_EQ(moved, 5);
    EXPECT_STREQ(r.name(), "Ann");
    EXPECT_STREQ(r.line1(), "1 Main St");
    EXPECT_STREQ(r.line2(), "");

    // Only trailing blanks here, so nothing moves and moved is 0; the city is still trimmed.
    address_rec trailing_only = make_record({"Ann  ", "x ", "", "", "Austin ", "TX", "78704"});
    EXPECT_EQ(validate_address(trailing_only, &moved), 0);
    EXPECT_EQ(moved, 0);
    EXPECT_STREQ(trailing_only.city(), "Austin");
}

TEST(ValidateAddress, TextWithoutTerminatorStaysInsideItsField) {
    address_rec r = make_record({"x", "", "", "", "", "TX", "78704"});
    // Fields are filled to their full width with no terminator. Validation must stay inside each
    // field: the name keeps AR_NAME_LEN - 1 characters and ends in a terminator, line1 of blanks
    // becomes empty, and the state and zip after the city are unchanged.
    std::memset(r.name(), 'N', AR_NAME_LEN);       // no terminator in the name
    std::memset(r.line1(), ' ', AR_LINE_LEN);      // nor in line 1: all blanks
    std::memset(r.city(), 'C', AR_CITY_LEN);
    int moved = 0;
    EXPECT_EQ(validate_address(r, &moved), 0);
    EXPECT_EQ(std::strlen(r.name()), size_t(AR_NAME_LEN - 1));
    EXPECT_STREQ(r.line1(), "");
    EXPECT_STREQ(r.state(), "TX");
    EXPECT_STREQ(r.zip(), "78704");
}

TEST(ReportAddressError, MessagesForEachCodeAndWho) {
    pending_message[0] = 0;
    // The message is built from the caller's word and the code: 1 names the state and 2 the zip
    // code.
    report_address_error("return", 1);
    EXPECT_STREQ(pending_message, "eInvalid state specified in return address, please correct");
    report_address_error("send", 2);
    EXPECT_STREQ(pending_message, "eInvalid zip code specified in send address, please correct");
}

// An empty from becomes "00000-0000" and an empty to becomes "99999-9999", written back into the
// buffers. The low bound drops a "-0000" suffix ("30301-0000" gives "30301"). The high bound gets
// "-9999" only for a five-character to ("30301" gives "30301-9999"). Other texts, such as "303",
// pass through unchanged.
TEST(ZipRangeBounds, DefaultsAndBounds) {
    struct {
        const char *from, *to, *from_after, *to_after, *low, *high;
    } cases[] = {
        {"", "", "00000-0000", "99999-9999", "00000", "99999-9999"},
        {"", "30301", "00000-0000", "30301", "00000", "30301-9999"},
        {"30301-0000", "30399-1234", "30301-0000", "30399-1234", "30301", "30399-1234"},
        {"30301-0001", "303", "30301-0001", "303", "30301-0001", "303"},
        {"303", "30399-0000", "303", "30399-0000", "303", "30399-0000"},
    };
    for (const auto &c : cases) {
        char from[65], to[65], low[ZIP_BOUND_SIZE], high[ZIP_BOUND_SIZE];
        std::strcpy(from, c.from);
        std::strcpy(to, c.to);
        zip_range_bounds(from, to, low, high);
        EXPECT_STREQ(from, c.from_after);
        EXPECT_STREQ(to, c.to_after);
        EXPECT_STREQ(low, c.low) << c.from;
        EXPECT_STREQ(high, c.high) << c.to;
    }
}

// ix_index_name returns 0 and replaces only the last extension of the file part ("A.B.C" gives
// "A.B.PTR"). Dots in slash or backslash folders do not count, and a name starting with a dot has
// no extension, so ".ADR" gets .PTR appended.
TEST(IndexName, ReplacesOrAppendsTheExtension) {
    const char *cases[][2] = {
        {"CLIENTS.ADR", "CLIENTS.PTR"},   {"CLIENTS", "CLIENTS.PTR"},
        {"A.B.C", "A.B.PTR"},             {"C:\\DATA.OLD\\LIST", "C:\\DATA.OLD\\LIST.PTR"},
        {"data.old/list", "data.old/list.PTR"}, {".ADR", ".ADR.PTR"},
        {"mailt@@@.@@@", "mailt@@@.PTR"},
    };
    for (const auto &c : cases) {
        ix_handle h;
        std::strcpy(h.data_name, c[0]);
        char path[80];
        ASSERT_EQ(ix_index_name(&h, path), 0);
        EXPECT_STREQ(path, c[1]) << c[0];
    }
}

// trim_field turns trailing blanks within the given length into zero bytes. The inner blank of "A
// B" stays, bytes past the length ('zz') are untouched, and a field of only blanks becomes all
// zeros.
TEST(TrimField, TrailingBlanksBecomeZeroBytes) {
    char field[8] = {'A', ' ', 'B', ' ', ' ', ' ', 'z', 'z'};
    trim_field(field, 6);
    EXPECT_EQ(std::string(field, 8), std::string("A B\0\0\0zz", 8));
    char blanks[4] = {' ', ' ', ' ', ' '};
    trim_field(blanks, 4);
    EXPECT_EQ(std::string(blanks, 4), std::string(4, '\0'));
}

class FormRecordTest : public AddrbookTest {};

TEST_F(FormRecordTest, RoundTripAndAChangedNameIsANewName) {
    address_rec r = make_record({"Ann Lee", "1 Main", "Apt 2", "Rear", "Austin", "TX", "78704-1234"}, 7);
    // Seven form fields are filled from index 9 in record order: the name at 9, the city at 13 and
    // the zip at 15.
    record_to_form(r, 9);
    EXPECT_STREQ(main_form[9].text, "Ann Lee");
    EXPECT_STREQ(main_form[13].text, "Austin");
    EXPECT_STREQ(main_form[15].text, "78704-1234");

    address_rec back;
    // Every byte starts as 'q', so any byte form_to_record does not write still shows 'q'.
    std::memset(back.raw, 'q', sizeof back.raw);
    back.set_name_seq(7);
    form_to_record(back, 9);
    EXPECT_STREQ(back.name(), "Ann Lee");
    // After "Ann Lee" and its terminator, bytes 8 to 39 of the name are zero. The zip "78704-1234"
    // ends at byte 10, and its byte 11 is zero too.
    EXPECT_EQ(std::string(back.name() + 8, 32), std::string(32, '\0'));  // name zero-filled
    EXPECT_EQ(std::string(back.zip() + 11, 1), std::string(1, '\0'));    // zip zero-filled
    EXPECT_STREQ(back.line3(), "Rear");
    EXPECT_STREQ(back.state(), "TX");
    EXPECT_EQ(back.name_seq(), 7);  // unchanged name keeps its sequence
    // The byte at AR_CASS_BEFORE_ZIP is outside the copied fields and keeps its 'q'.
    EXPECT_EQ(back.raw[AR_CASS_BEFORE_ZIP], 'q');

    // Marking the name field changed makes form_to_record treat it as a new name and reset the
    // sequence to 0.
    main_form[9].flags |= SCR_CHANGED;
    form_to_record(back, 9);
    EXPECT_EQ(back.name_seq(), 0);
}

TEST_F(FormRecordTest, RecordWithoutTerminatorsOrWithHighBytesFillsBoundedFields) {
    address_rec r;
    // With 0xDB in every byte, no field has a terminator; record_to_form must copy at most each
    // field's record width.
    std::memset(r.raw, 0xDB, sizeof r.raw);  // no terminator anywhere
    // Fields 2 to 8 are zeroed first, so strlen measures only what record_to_form copied. Field 9
    // gets 'S' to show that the copy stopped after the seventh field.
    for (int i = 2; i <= 8; ++i) std::memset(main_form[i].text, 0, FIELD_BUFFER_SIZE);
    main_form[9].text[0] = 'S';
    main_form[9].text[1] = 0;
    record_to_form(r, 2);
    EXPECT_EQ(std::strlen(main_form[2].text), size_t(AR_NAME_LEN));
    EXPECT_EQ(std::strlen(main_form[6].text), size_t(AR_CITY_LEN));
    EXPECT_EQ(std::strlen(main_form[7].text), size_t(AR_STATE_LEN));
    EXPECT_EQ(std::strlen(main_form[8].text), size_t(AR_ZIP_LEN));
    EXPECT_STREQ(main_form[9].text, "S");  // the next field is untouched

    address_rec back;
    back.clear();
    // Each full-width form text is cut to one less than its record field, leaving room for the
    // terminator. The zero byte at AR_CASS_AFTER_ZIP shows that the zip did not run into it.
    form_to_record(back, 2);  // texts longer than their record fields are cut
    EXPECT_EQ(std::strlen(back.name()), size_t(AR_NAME_LEN - 1));
    EXPECT_EQ(std::strlen(back.state()), size_t(AR_STATE_LEN - 1));
    EXPECT_EQ(std::strlen(back.zip()), size_t(AR_ZIP_LEN - 1));
    EXPECT_EQ(back.raw[AR_CASS_AFTER_ZIP], 0);
}

}  // namespace

// Texts that fill their fields, empty texts and odd ZIP codes on every
// printer family and paper: every piece comes out with its line count and
// no line feed that is not a line end.
#include "print/labels.h"
#include "print/piece.h"
#include "tests/print/print_fixture.h"

namespace {

struct family_paper {
    char family;
    int paper;
};

const family_paper COMBINATIONS[] = {
    {'H', 7}, {'H', 9}, {'H', 10}, {'H', 60}, {'H', 61}, {'H', 62}, {'H', 63}, {'H', 64},
    {'L', 10}, {'L', 64},
    {'D', 7}, {'D', 9}, {'D', 10}, {'D', 60}, {'D', 61}, {'D', 62}, {'D', 63}, {'D', 64},
    {'M', 7}, {'M', 9}, {'M', 10}, {'M', 13},
};

address_rec full_record(char fill, const char *zip) {
    std::string line(AR_LINE_LEN - 1, fill);
    std::string city(AR_CITY_LEN - 1, fill);
    return make_address(line.c_str(), line.c_str(), line.c_str(), line.c_str(), city.c_str(), "ZZ", zip);
}

// Counts the line feeds and checks that each ends a line ("\r\n").
size_t line_ends(const std::string &out) {
    size_t n = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\n') continue;
        EXPECT_TRUE(i > 0 && out[i - 1] == '\r') << "line feed at " << i;
        ++n;
    }
    return n;
}

class bad_input_test : public print_test {};

TEST_F(bad_input_test, EveryFamilyAndPaper) {
    const address_rec sends[] = {
        full_record('W', "12345-6789"),
        full_record('9', "12345"),
        make_address("", "", "", "", "", "", ""),
        make_address("N", "NO DIGITS HERE", "", "", "", "ST", "1 345"),
        make_address("N", "", "", "BOX", "C", "ST", "ABCDE-FGHI"),
        make_address("N", "1", "", "", "C", "ST", "123456789012"),
    };
    const address_rec returns[] = {full_record('R', "99999-9999"), make_address("", "", "", "", "", "", "")};
    for (const family_paper &fp : COMBINATIONS) {
        for (const address_rec &from : returns) {
            for (const address_rec &to : sends) {
                use(fp.family, fp.paper);
                settings.return_size() = 'C';
                return_address = from;
                send_address = to;
                clear_printed();
                int label = labels_per_sheet > 0 ? labels_per_sheet : 0;
                ASSERT_EQ(print_piece(1, label), 0);
                size_t lines = line_ends(printed());
                if (fp.paper <= 10) {
                    // Return block 5, spacing 4 to 6, delivery block 2 to 5,
                    // and the dot-matrix barcode's own line.
                    size_t spacing = fp.paper == 7 ? 4 : fp.paper == 9 ? 5 : 6;
                    size_t block = 2;
                    for (const char *l : {to.line1(), to.line2(), to.line3()}) block += l[0] != '\0';
                    size_t barcode = fp.family == 'M' && to.zip()[0] != '\0' ? 1 : 0;
                    EXPECT_EQ(lines, 5 + spacing + block + barcode) << fp.family << fp.paper;
                } else if (fp.paper == 13) {
                    EXPECT_EQ(lines, 6u) << "a dot-matrix label takes six lines";
                }
            }
        }
    }
}

TEST_F(bad_input_test, DeskjetRowsOfFullRecords) {
    for (int paper : {60, 61, 64}) {
        use('D', paper);
        address_rec slots[LABEL_ROW_SLOTS] = {full_record('A', "12345-6789"), full_record('B', "1"),
                                              full_record('C', "")};
        return_address = full_record('R', "99999-9999");
        clear_printed();
        print_deskjet_label_row(slots, 0, labels_per_sheet);
        size_t lines = line_ends(printed());
        EXPECT_EQ(lines, paper == 64 ? 1u : 0u);
        // Each name is cut to the label width.
        std::string kept(static_cast<size_t>(label_width), 'A');
        EXPECT_NE(printed().find(kept), std::string::npos);
        EXPECT_EQ(printed().find(kept + "A"), std::string::npos);
    }
}

}  // namespace

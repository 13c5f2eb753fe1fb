// The presort statistics: the groups of each level with the 10-piece rule,
// and the "Zip Code Breakdown" report byte for byte.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bulk/bulk_fixture.h"

namespace {

struct group_line {
    const char *key;
    long count, barcoded;
};

// A section of the report written out from its format: the heading, one
// line per group, the totals or the "no zips" line.
std::string section(int level, const std::vector<group_line> &groups) {
    std::string out;
    char line[128];
    if (level >= 3) std::snprintf(line, sizeof line, "%d Digit Zip Codes    ", level);
    else if (level == 1) std::snprintf(line, sizeof line, "State Zip Codes      ");
    else std::snprintf(line, sizeof line, "Multi-State Zip Codes");
    out += std::string(line) + "  Total    Total With Delivery Points\r\n";
    long count = 0, barcoded = 0;
    for (const group_line &g : groups) {
        std::snprintf(line, sizeof line, "  %-11s       %8ld %8ld\r\n", g.key, g.count, g.barcoded);
        out += line;
        count += g.count;
        barcoded += g.barcoded;
    }
    if (groups.empty()) return out + "There are no zips in this category\r\n\r\n";
    if (level >= 3) std::snprintf(line, sizeof line, "Total %d digit zips  %8ld %8ld\r\n\r\n", level, count, barcoded);
    else if (level == 1) std::snprintf(line, sizeof line, "Total state zips    %8ld %8ld\r\n\r\n", count, barcoded);
    else std::snprintf(line, sizeof line, "Total multi-st zips %8ld %8ld\r\n\r\n", count, barcoded);
    return out + line;
}

std::string report(const std::vector<group_line> &zip9, const std::vector<group_line> &zip5,
                   const std::vector<group_line> &zip3, const std::vector<group_line> &states,
                   const std::vector<group_line> &multi, long total, long barcoded) {
    return "Zip Code Breakdown for Address File list.adr\r\n\r\n" + section(9, zip9) + section(5, zip5) +
           section(3, zip3) + section(1, states) + section(0, multi) + "\r\nTotal records in mailing is " +
           std::to_string(total) + "\r\nTotal records with delivery point bar codes is " +
           std::to_string(barcoded) + "\r\n\f";
}

// n addresses with the ZIP code and state, named from a prefix.
void add(std::vector<address_rec> &list, int n, const char *zip, const char *state) {
    static int serial = 0;
    for (int i = 0; i < n; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "P%05d", ++serial);
        list.push_back(person(name, "1 Main St", "Town", state, zip));
    }
}

class presort_stats_test : public bulk_logic_test {
protected:
    // Builds the mailing file and runs the statistics to the memory printer.
    stats_outcome statistics(const std::vector<address_rec> &records) {
        EXPECT_EQ(build(records).outcome, mailing_build::built);
        record_cursor cursor(mailing);
        cursor.next(rec.raw);
        return statistics_run(job, "list.adr", cursor, rec, totals);
    }
    presort_totals totals;
};

TEST_F(presort_stats_test, TenPiecesOfOneZipPlusFourFormOneNineDigitGroup) {
    std::vector<address_rec> list;
    add(list, 10, "12345-6789", "NY");
    EXPECT_EQ(statistics(list), stats_outcome::printed);
    EXPECT_EQ(printed(), report({{"12345-6789", 10, 10}}, {}, {}, {}, {}, 10, 10));
    EXPECT_EQ(totals.pieces_sent, 10);
    EXPECT_EQ(totals.barcoded_pieces, 10);
}

TEST_F(presort_stats_test, FiveDigitCodesNeverFormANineDigitGroup) {
    std::vector<address_rec> list;
    add(list, 10, "12345", "NY");
    statistics(list);
    EXPECT_EQ(printed(), report({}, {{"12345", 10, 0}}, {}, {}, {}, 10, 0));
}

TEST_F(presort_stats_test, SmallNineDigitGroupsStayInTheirFiveDigitGroup) {
    std::vector<address_rec> list;
    add(list, 9, "12345-6789", "NY");
    add(list, 1, "12345-0001", "NY");
    statistics(list);
    EXPECT_EQ(printed(), report({}, {{"12345", 10, 10}}, {}, {}, {}, 10, 10));
}

TEST_F(presort_stats_test, LeftoversOfOneStateFormAStateGroupEvenOfOnePiece) {
    std::vector<address_rec> list;
    add(list, 12, "12345-6789", "NY");
    add(list, 1, "14850", "NY");
    statistics(list);
    EXPECT_EQ(printed(), report({{"12345-6789", 12, 12}}, {}, {}, {{"NY", 1, 0}}, {}, 13, 12));
}

TEST_F(presort_stats_test, LeftoversOfTwoStatesFormTheMultiStateGroup) {
    std::vector<address_rec> list;
    add(list, 5, "05001", "VT");
    add(list, 3, "06001-1111", "CT");
    statistics(list);
    EXPECT_EQ(printed(), report({}, {}, {}, {}, {{"Multi-St", 8, 3}}, 8, 3));
}

TEST_F(presort_stats_test, AllLevelsTogether) {
    std::vector<address_rec> list;
    add(list, 11, "10001-0001", "NY");  // a 9-digit group
    add(list, 4, "10001", "NY");        // with the next 6: a 5-digit group of 10
    add(list, 6, "10001-0002", "NY");
    add(list, 7, "10002", "NY");        // 3-digit group 100 of 7 + 3
    add(list, 3, "10003-0003", "NY");
    add(list, 6, "11001", "NY");        // a state group NY of 6 + 4
    add(list, 4, "12001-0001", "NY");
    add(list, 2, "20001", "DC");        // left over: multi-state 2 + 1
    add(list, 1, "30001-0001", "GA");
    add(list, 9, "40001", "KY");        // a state that closes early with 9 never qualifies
    add(list, 12, "50001", "IA");       // a 5-digit group at the end
    statistics(list);
    EXPECT_EQ(printed(), report({{"10001-0001", 11, 11}}, {{"10001", 10, 6}, {"50001", 12, 0}},
                                {{"100", 10, 3}}, {{"NY", 10, 4}},
                                {{"Multi-St", 12, 1}}, 65, 25));
}

TEST_F(presort_stats_test, StateChangeWithinAZipPrefixClosesEveryLevel) {
    std::vector<address_rec> list;
    // The same 3-digit prefix in two states, sorted apart by ZIP code.
    add(list, 10, "12345", "NY");
    add(list, 10, "12346", "VT");
    statistics(list);
    EXPECT_EQ(printed(), report({}, {{"12345", 10, 0}, {"12346", 10, 0}}, {}, {}, {}, 20, 0));
}

TEST_F(presort_stats_test, EmptySelectionPrintsEverySectionEmpty) {
    EXPECT_EQ(statistics({}), stats_outcome::printed);
    EXPECT_EQ(printed(), report({}, {}, {}, {}, {}, 0, 0));
}

TEST_F(presort_stats_test, EscAtThePrinterPromptPrintsNothing) {
    std::vector<address_rec> list;
    add(list, 3, "12345", "NY");
    plat::printer_set_test_status(0x00);
    console.byte(27);
    EXPECT_EQ(statistics(list), stats_outcome::cancelled);
    EXPECT_EQ(printed(), "");
}

// The counts of every level in a random mailing add up: each piece is
// reported in exactly one group.
TEST_F(presort_stats_test, EveryPieceIsReportedOnce) {
    std::vector<address_rec> list;
    std::srand(7);
    const char *states[] = {"NY", "VT", "CT", "MA"};
    for (int i = 0; i < 600; ++i) {
        char zip[12];
        int base = std::rand() % 40;
        if (std::rand() % 2) std::snprintf(zip, sizeof zip, "%03d%02d-%04d", 100 + base / 10, base % 10, std::rand() % 3);
        else std::snprintf(zip, sizeof zip, "%03d%02d", 100 + base / 10, base % 10);
        add(list, 1, zip, states[(base / 10) % 4]);
    }
    statistics(list);
    EXPECT_EQ(totals.pieces_sent, 600);
    // And the report says so.
    EXPECT_NE(printed().find("Total records in mailing is 600\r\n"), std::string::npos);
}

}  // namespace

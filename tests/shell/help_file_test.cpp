// The shipped help file dist/pelim.hlp: its format, and every section shown
// by the viewer within a few pages, naming the keys of its screen.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/services.h"
#include "shell/ui/state.h"
#include "tests/shell/recording_console.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using shell_test::recording_console;

// Going up three levels from this file (the file, tests/shell, tests) reaches the source root,
// where the shipped help file sits under dist.
std::string shipped_help() {
    fs::path source = fs::path(__FILE__).parent_path().parent_path().parent_path();
    return read_file((source / "dist" / "pelim.hlp").string());
}

// A help section number, its title as written after the number, and the texts that must appear
// somewhere on its pages.
struct section_case {
    int number;
    const char *title;
    std::vector<const char *> keys;  // texts the section must show
};

// The entries must follow the file's section order, since the format test compares them position
// by position.
const std::vector<section_case> SECTIONS = {
    {1, "Main Menu", {"F1", "F10", "Esc", "Esc then 1", "Esc then 0"}},
    {2, "Printer/Paper Setup", {"F1", "F10", "Esc"}},
    {3, "Print Single Envelope or Label",
     {"F1", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Esc"}},
    {4, "Bulk Mailing", {"F1", "F8", "F9", "F10", "Esc"}},
    {5, "List Address File", {"F1", "F10", "Esc"}},
    {6, "Merge Two Address Files", {"F1", "F10", "Esc"}},
    {7, "Delete Address File", {"F1", "F10", "Esc"}},
    {8, "Import/Export Files", {"F1", "F10", "Esc"}},
    {9, "Import a CASS Certified File", {"F1", "F10", "Esc"}},
    {10, "Import a Text File", {"F1", "F10", "Esc"}},
    {11, "Export for CASS Certification", {"F1", "F10", "Esc"}},
    {12, "Export an Address File", {"F1", "F10", "Esc"}},
};

TEST(HelpFile, LinesEndInCrLfAndFitTheScreen) {
    std::string file = shipped_help();
    ASSERT_FALSE(file.empty());
    // The last line must also end in CRLF, otherwise the search for its end fails and the loop
    // stops on it.
    ASSERT_EQ(file.substr(file.size() - 2), "\r\n");
    size_t start = 0;
    int line = 1;
    std::vector<std::string> section_lines;
    while (start < file.size()) {
        size_t end = file.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "line " << line;
        std::string text = file.substr(start, end - start);
        EXPECT_LE(text.size(), 79u) << "line " << line;
        // Besides the length limit, no line may hold a stray CR or LF, a tab or the other listed
        // byte.
        EXPECT_EQ(text.find_first_of("\r\n\t\x1a"), std::string::npos) << "line " << line;
        if (!text.empty() && text[0] == '$') section_lines.push_back(text);
        start = end + 2;
        ++line;
    }
    // The sections in order, each once, with two-digit numbers.
    ASSERT_EQ(section_lines.size(), SECTIONS.size());
    for (size_t i = 0; i < SECTIONS.size(); ++i) {
        char expected[80];
        // For example, section 1 must read "$01Main Menu".
        std::snprintf(expected, sizeof expected, "$%02d%s", SECTIONS[i].number, SECTIONS[i].title);
        EXPECT_EQ(section_lines[i], expected);
    }
}

// The shipped file is copied into a temporary working folder as pelim.hlp, the name the viewer
// opens.
class HelpFileSectionTest : public ::testing::TestWithParam<section_case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        write_file("pelim.hlp", shipped_help());
        plat::set_console(&mc);
        init_screen_state();
    }
    void TearDown() override { plat::set_console(nullptr); }

    working_folder folder;
    recording_console mc;
};

TEST_P(HelpFileSectionTest, ShowsWithinAFewPagesAndNamesTheKeys) {
    const section_case &c = GetParam();
    // Nineteen PgDn presses are more than any section should need; Esc then leaves the viewer.
    for (int i = 0; i < 19; ++i) mc.key(plat::SC_PGDN);
    mc.byte(27);

    show_help(c.number);

    // Every queued key must be consumed; a leftover would mean the viewer returned early.
    ASSERT_EQ(mc.pending_input(), 0u);
    // Find the page that ends the section.
    size_t last = 0;
    // A picture is taken before each key read, so each shot is the page on screen while the viewer
    // waited. The first shot showing the end message on row 23 is the last page, and at most four
    // pages are allowed.
    while (last < mc.shots.size() && mc.shots[last].line(23) != "Help Complete for this menu.")
        ++last;
    ASSERT_LT(last, mc.shots.size()) << "the section never ended";
    EXPECT_LE(last + 1, 4u) << "pages";

    const std::string title = c.title;
    // The title is centred at (81 - 3 - length) / 2; for "Main Menu" that is (78 - 9) / 2 = 34. It
    // is shown in yellow (14).
    EXPECT_EQ(mc.shots[0].text(1, (81 - 3 - static_cast<int>(title.size())) / 2, title.size()), title);
    EXPECT_EQ(mc.shots[0].attr(1, (81 - 3 - static_cast<int>(title.size())) / 2), 14);

    std::string shown;
    for (size_t i = 0; i <= last; ++i) {
        if (i < last) {
            EXPECT_FALSE(mc.shots[i].line(24).empty()) << "key line on page " << i;
        }
        // Rows 2 to 22 of every page up to the end are joined so that key names can be found
        // anywhere in the section.
        for (int row = 2; row <= 22; ++row) shown += mc.shots[i].line(row) + "\n";
    }
    for (const char *key : c.keys) EXPECT_NE(shown.find(key), std::string::npos) << key;
}

// Each case is named after its section number, for example Section3.
INSTANTIATE_TEST_SUITE_P(Sections, HelpFileSectionTest, ::testing::ValuesIn(SECTIONS),
                         [](const ::testing::TestParamInfo<section_case> &info) {
                             return "Section" + std::to_string(info.param.number);
                         });

}  // namespace

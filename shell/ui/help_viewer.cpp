// The help viewer: shows one numbered section of the help file pelim.hlp
// page by page on the whole screen until Esc.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/keys.h"
#include "platform/textfile.h"
#include "shell/ui/state.h"

namespace {

const char HELP_FILE[] = "pelim.hlp";

// A line is read in pieces of at most 84 characters, the line end counted.
constexpr int PIECE_SIZE = 84;
// Start positions of the pages shown so far; page k+1 is taken when page k
// is full, so a section may have at most HELP_PAGES - 1 full pages.
constexpr int HELP_PAGES = 20;

const char KEY_LINE[] = "Esc - Return to Menu      Pg_Dn - Next Page      Pg_Up - Prev Page";

// The section number in the two characters after "$": read as a decimal
// number from the digits standing there ("$01", "$1 " and "$12" all work).
// A "$" line without digits carries no number (-1).
int section_number(const char *line) {
    int value = 0;
    bool digits = false;
    for (int i = 1; i <= 2 && line[i] != '\0'; ++i) {
        char c = line[i];
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            digits = true;
        } else if (c == ' ' && !digits) {
            continue;
        } else {
            break;
        }
    }
    return digits ? value : -1;
}

// Removes the line end the piece ends with. A full piece without one loses
// its last character as well; the last line of a file that has no line end
// keeps its text.
void drop_line_end(char *line) {
    size_t n = std::strlen(line);
    if (n == 0) return;
    if (line[n - 1] == '\n' || n == static_cast<size_t>(PIECE_SIZE)) line[n - 1] = '\0';
}

// Writes one line of the section, moving the output row as its first
// character says.
void show_line(const char *line, int &row) {
    switch (line[0]) {
    case '$': {
        int length = static_cast<int>(std::strlen(line));
        const char *title = length > 3 ? line + 3 : "";
        scr_write_at(1, (81 - length) / 2, 14, title);
        break;
    }
    case '#':
    case '@':
        row += 2;
        scr_write_at(row, 1, 10, line + 1);
        break;
    case '%':
        row += 2;
        scr_write_at(row, 1, 7, line + 1);
        break;
    default:
        row += 1;
        scr_write_at(row, 1, 7, line);
        break;
    }
}

class help_reader {
public:
    explicit help_reader(FILE *f) : file(f) {}

    // Reads the next piece; false at the end of the file.
    bool next() {
        if (plat::text_gets(line, sizeof line, file) == nullptr) {
            // The end of the file closes the section as a "$" line would,
            // one that belongs to no section.
            line[0] = '\0';
            at_end = true;
            return false;
        }
        at_end = false;
        return true;
    }

    bool starts_section() const { return at_end || line[0] == '$'; }
    int number() const { return at_end ? -1 : section_number(line); }

    FILE *file;
    char line[PIECE_SIZE + 1] = {};
    bool at_end = false;
};

// An installed program reads the help file it was installed with when the
// current folder has none: share/pelimar beside the program's bin folder.
FILE *open_installed_help() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return nullptr;
    exe[n] = '\0';
    std::string path = exe;
    path.erase(path.rfind('/') + 1);
    path += "../share/pelimar/";
    path += HELP_FILE;
    return std::fopen(path.c_str(), "r");
}

void fail(FILE *f, const char *message) {
    scr_ask(message_row, message);
    std::fclose(f);
}

}  // namespace

void show_help(int section) {
    scr_clear_screen();
    FILE *f = plat::open_regular_file(HELP_FILE, "r");
    if (!f) f = open_installed_help();
    if (!f) {
        std::snprintf(pending_message, sizeof pending_message, "%s",
                      "eUnable to open the help file. Help not available.");
        return;
    }

    help_reader in(f);
    long page_start[HELP_PAGES] = {};
    int page = 0;
    int row = 0;
    bool found = false;
    bool ended = false;
    bool use_again = false;
    int key = 0;

    page_start[0] = 0;
    in.next();
    do {
        if (in.at_end) {
            if (!found) break;
            use_again = true;
        }

        int pending_key = -1;
        if (in.starts_section()) {
            if (in.number() == section) {
                found = true;
                row = 1;
            } else if (found) {
                ended = true;
                row = message_row - 2;
                pending_key = scr_ask(message_row - 2, "iHelp Complete for this menu.");
            }
        }

        if (found && !ended) {
            drop_line_end(in.line);
            show_line(in.line, row);
        }

        if (row >= message_row - 3) {
            if (!ended) {
                scr_write_at(message_row - 1, 1, 5, KEY_LINE);
                long here = std::ftell(f);
                if (here < 0) {
                    fail(f, "eHelp File Damaged.");
                    return;
                }
                // The table keeps HELP_PAGES positions; paging forward stops
                // at the last one (see PgDn below).
                if (page + 1 < HELP_PAGES) page_start[page + 1] = here;
            }

            for (;;) {
                key = pending_key >= 0 ? pending_key : scr_read_key();
                pending_key = -1;
                if (key == plat::KB_ESC) {
                    std::fclose(f);
                    return;
                }
                if (key == plat::SC_PGDN) {
                    if (in.starts_section() || page + 1 >= HELP_PAGES) continue;
                    ++page;
                    scr_clear_screen();
                    break;
                }
                if (key == plat::SC_PGUP) {
                    if (page == 0) continue;
                    --page;
                    use_again = false;
                    ended = false;
                    if (std::fseek(f, page_start[page], SEEK_SET) != 0) {
                        fail(f, "ePage Up failed.");
                        return;
                    }
                    in.at_end = false;
                    scr_clear_screen();
                    break;
                }
            }
            row = 1;
        }

        if (row == 0) {
            // Not found yet: the next line may be the section's "$" line.
            long here = std::ftell(f);
            if (here < 0) {
                fail(f, "eHelp File Damaged.");
                return;
            }
            page_start[0] = here;
        }

        if (!use_again) in.next();
    } while (key != plat::KB_ESC);

    if (!found) scr_ask(message_row, "eNo Help Available for this menu.");
    std::fclose(f);
}

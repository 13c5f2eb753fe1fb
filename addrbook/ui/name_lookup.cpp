/*
 * Lets the user pick, save and delete records of the open address file by name, using
 * address_record as the shared working buffer and pending_message for the next message. enter_name
 * reads a name on a one-field lookup_form and calls find_name. find_name reads pages of up to 20
 * records from that name on through a record_cursor into name_list, shows each page with
 * choose_name and, once an entry is chosen, loads the full record with ix_find. fetch_name and
 * delete_name build on enter_name. save_name inserts a record and asks what to do when the name is
 * already present.
 */
#include "addrbook/ui/name_lookup.h"

#include <cstdio>
#include <cstring>

#include "addrbook/ui/address_book.h"
#include "screen/scr.h"

// The page on screen; choose_name returns an index into this array, which find_name uses to load
// the chosen record.
name_entry name_list[NAME_PAGE];

namespace {

constexpr int NAME_FIELD_LENGTH = 39;
constexpr int PICK_FIRST_ROW = 3;

void define_lookup_form() {
    // Entry 0 is the form header: it is copied from main_form's and then made to describe a single
    // field. The text pointer of field 1 is not set here, so the buffer it already has is reused.
    lookup_form[0] = main_form[0];
    lookup_form[0].col = 0;
    lookup_form[0].length = 1;
    lookup_form[0].text = nullptr;
    lookup_form[0].flags = 0;
    lookup_form[0].spare = 0;

    scr_field &field = lookup_form[1];
    // The field starts at column 12, right after the 11-character "Enter Name " label that
    // enter_name writes at column 1 of the same row.
    field.row = static_cast<int16_t>(message_row - 1);
    field.col = 12;
    field.length = NAME_FIELD_LENGTH;
    field.text[0] = 0;
    // Upper-casing, numeric-only, jump and clear-first are turned off so a name can be typed
    // freely; all other flags are kept.
    field.flags &= static_cast<uint8_t>(~(SCR_UPPER | SCR_NUMERIC | SCR_JUMP | SCR_CLEAR_FIRST));
}

void name_not_found() { std::strcpy(pending_message, "eName not found in address file"); }

// The texts are copied at full field width without terminators; choose_name terminates them when
// it builds the display lines.
void take_entry(name_entry &entry) {
    std::memcpy(entry.name, address_record.name(), AR_NAME_LEN);
    std::memcpy(entry.line1, address_record.line1(), AR_LINE_LEN);
    std::memcpy(entry.city, address_record.city(), AR_CITY_LEN);
    std::memcpy(entry.state, address_record.state(), AR_STATE_LEN);
    std::memcpy(entry.zip, address_record.zip(), AR_ZIP_LEN);
    entry.spare = 0;
    entry.name_seq = address_record.name_seq();
}

// Moves to the first record of a page: the first record at or after the
// name in address_record (an empty name: the first record), or the record
// after the last one of the previous page. True when address_record now
// holds a record.
bool start_page(record_cursor &cursor, bool first_page) {
    // Only the first page seeks, using the name length capped at AR_NAME_LEN because a name that
    // fills its field has no zero byte. Later pages go on from where the cursor stopped.
    if (first_page) {
        int16_t length = static_cast<int16_t>(strnlen(address_record.name(), AR_NAME_LEN));
        cursor.seek(address_record.raw, length);
    }
    return cursor.next(address_record.raw);
}

// Fills name_list from the record in address_record on; returns the number
// of entries taken (at most 20; after the 20th no further record is read).
int gather_page(record_cursor &cursor) {
    // start_page has already read the first record, so each pass takes an entry before reading the
    // next one. At 20 the loop stops without reading, and the following page's start_page reads
    // the 21st record; for example, 45 matching records give pages of 20, 20 and 5.
    int taken = 0;
    for (;;) {
        take_entry(name_list[taken++]);
        if (taken == NAME_PAGE) break;
        if (!cursor.next(address_record.raw)) break;
    }
    return taken;
}

}  // namespace

int choose_name(int n) {
    // Static because the whole array goes to scr_pick_list; each slot holds 79 characters plus the
    // terminator.
    static char lines[NAME_PAGE][80];
    scr_clear_screen();
    scr_write_at(1, 1, 14, "Select the correct name :");

    for (int i = 0; i < n; ++i) {
        const name_entry &e = name_list[i];
        char name[28], line1[22], city[15], state[AR_STATE_LEN + 1], zip[AR_ZIP_LEN + 1];
        copy_field_text(name, sizeof name, e.name, AR_NAME_LEN);
        copy_field_text(line1, sizeof line1, e.line1, AR_LINE_LEN);
        copy_field_text(city, sizeof city, e.city, AR_CITY_LEN);
        copy_field_text(state, sizeof state, e.state, AR_STATE_LEN);
        copy_field_text(zip, sizeof zip, e.zip, AR_ZIP_LEN);
        // A normal line has 79 characters; texts without their terminator
        // could make it longer, and the list slot holds 79.
        char line[128];
        std::snprintf(line, sizeof line, "%-27s %-21s %-14s %2s %-11s", name, line1, city, state,
                      zip);
        copy_field_text(lines[i], sizeof lines[i], line, sizeof line);
    }

    // Only a full page offers Page Down, because a shorter page is the last one.
    if (n == NAME_PAGE)
        scr_write_at(message_row, 1, 5, "Page_Down - More names");
    else
        scr_clear_line(message_row);

    int result;
    do {
        // The list occupies rows 3 to n+2. Results above 20 other than Esc and Page Down show the
        // list again, and any other result is returned.
        result = scr_pick_list(lines, PICK_FIRST_ROW, n + PICK_FIRST_ROW - 1);
    } while (result > NAME_PAGE && result != plat::KB_ESC && result != plat::SC_PGDN);
    return result;
}

int find_name() {
    record_cursor cursor(address_handle);
    bool first_page = true;
    for (;;) {
        // On a later page this fails when the previous full page ended at the last record, so Page
        // Down there reports "not found".
        if (!start_page(cursor, first_page)) {
            name_not_found();
            return 4;
        }
        int taken = gather_page(cursor);

        int chosen = choose_name(taken);
        scr_clear_screen();
        if (chosen == plat::KB_ESC) return 8;
        if (chosen == plat::SC_PGDN) {
            // Page Down on a short page returns the Esc code, which callers treat as giving up.
            if (taken < NAME_PAGE) return plat::KB_ESC;
            scr_write_at(10, 40, 7, "*working*");
            first_page = false;
            continue;
        }

        // The chosen entry's name and name_seq are written back before ix_find, which reads the
        // whole record into address_record.
        std::memcpy(address_record.name(), name_list[chosen].name, AR_NAME_LEN);
        address_record.set_name_seq(name_list[chosen].name_seq);
        ix_find(&address_handle, address_record.raw);
        if (address_handle.status != IX_OK) {
            // The name vanished from under the list (a damaged index): do not
            // hand back a record mixed from two names.
            name_not_found();
            return 4;
        }
        return 0;
    }
}

int enter_name() {
    define_lookup_form();
    int prompt_row = message_row - 1;
    scr_clear_line(prompt_row);
    scr_write_at(prompt_row, 1, 7, "Enter Name ");

    int result = scr_form_loop(lookup_form);
    // The key line is rewritten whatever ended the prompt.
    scr_write_at(24, 1, 5, "Esc - Return to Main Menu  F10 - Print Envelope              ");
    if (result != 0) return result;

    // The name field is zeroed first so that a short typed name leaves zero bytes, not old
    // characters, behind it.
    std::memset(address_record.name(), 0, AR_NAME_LEN);
    copy_field_text(address_record.name(), AR_NAME_LEN, lookup_form[1].text, FIELD_BUFFER_SIZE);

    // Every non-zero result of find_name (4, 8 or 27) becomes 27, so callers see a single "given
    // up" code. A "not found" message that was set stays pending.
    if (find_name() != 0) return plat::KB_ESC;
    scr_clear_line(message_row);
    return 0;
}

int fetch_name(address_rec &rec) {
    int result = enter_name();
    if (result != 0) return result;
    // Only the text fields listed in AR_TEXTS and name_seq are copied; the other bytes of rec are
    // left as they were.
    for (const auto &t : AR_TEXTS) std::memcpy(rec.raw + t.offset, address_record.raw + t.offset, t.width);
    rec.set_name_seq(address_record.name_seq());
    return 0;
}

namespace {

// Copies the texts and name_seq of rec into a zeroed address_record.
void load_record(const address_rec &rec) {
    // Clearing first makes every byte outside the copied texts zero before the record is inserted.
    address_record.clear();
    for (const auto &t : AR_TEXTS)
        copy_field_text(address_record.text(t.offset), size_t(t.width), rec.text(t.offset), size_t(t.width));
    address_record.set_name_seq(rec.name_seq());
}

}  // namespace

int save_name(const address_rec &rec, bool new_file) {
    load_record(rec);
    // The insert is tried first; the question below is asked only when it reports a duplicate.
    ix_insert(&address_handle, address_record.raw);
    const char *text =
        new_file ? "iNew file has been created and the name added to file" : "iName added to file";

    if (address_handle.status == IX_DUPLICATE) {
        scr_show_message(message_row, "eName already in file, (R)eplace, (A)dd, or (C)ancel ?");
        scr_set_cursor(message_row, 54);
        // Only R, A or C ends the question; any other key shows the reminder and waits again.
        for (bool answered = false; !answered;) {
            switch (scr_read_key()) {
            case 'R':
                ix_replace(&address_handle, address_record.raw);
                text = "iName replaced in file";
                answered = true;
                break;
            case 'A':
                // Add keeps the first message text, "Name added to file".
                insert_next_seq(address_handle, address_record);
                answered = true;
                break;
            case 'C':
                // Cancel sets the status to IX_OK, so the cancel message is stored below and the
                // function returns 0.
                address_handle.status = IX_OK;
                text = "eName not added to file";
                answered = true;
                break;
            default:
                scr_show_message(message_row, "eYou must reply 'A', 'R', or 'C'!");
                break;
            }
        }
    }

    // A message is stored only for IX_OK; for any other status pending_message is left unchanged.
    if (address_handle.status == IX_OK) std::snprintf(pending_message, sizeof pending_message, "%s", text);
    return address_handle.status;
}

int delete_name() {
    int result = enter_name();
    if (result != 0) return result;

    // A terminated copy of the name is made for the question and for the final message.
    char name[AR_NAME_LEN + 1];
    copy_field_text(name, sizeof name, address_record.name(), AR_NAME_LEN);
    char question[128];
    std::snprintf(question, sizeof question, "eAre you sure you want to delete %s (Y/N)?", name);
    scr_show_message(message_row, question);
    // The cursor is placed right after the question, where the answer is typed.
    scr_set_cursor(message_row, static_cast<int>(std::strlen(question)));
    int key = scr_read_key();
    scr_clear_line(message_row);

    // Only 'Y' deletes; any other key cancels and returns 4.
    if (key != 'Y') {
        std::strcpy(pending_message, "eName not deleted at your request");
        return 4;
    }
    // IX_LOCKED gets the "file in use" message. For any other failure no message is set and only
    // the status is returned.
    ix_delete(&address_handle, address_record.raw);
    if (address_handle.status == IX_OK)
        std::snprintf(pending_message, sizeof pending_message, "i%s deleted", name);
    else if (address_handle.status == IX_LOCKED)
        std::snprintf(pending_message, sizeof pending_message, "%s", ADDRESS_FILE_IN_USE);
    return address_handle.status;
}

// Finding, choosing, saving and deleting names in the open address file
// (address_handle, which the caller has opened).
#pragma once

#include <cstdint>

#include "addrbook/address_record.h"

// Names shown on one page of the selection list.
constexpr int NAME_PAGE = 20;

// One name of a page, copied out of address_record.
struct name_entry {
    char name[AR_NAME_LEN];
    char line1[AR_LINE_LEN];
    char city[AR_CITY_LEN];
    char state[AR_STATE_LEN];
    char zip[AR_ZIP_LEN];
    char spare;
    int32_t name_seq;
};

extern name_entry name_list[NAME_PAGE];

// Asks for a name on the row above the message line and searches for it.
// 0: a record was chosen and is in address_record; 27: given up (Esc,
// nothing found, Page Down on the last page); else the function key result
// that ended the prompt.
int enter_name();

// Searches from the name in address_record (empty: from the first name)
// and shows pages of up to 20 names. 0 chosen and loaded; 4 nothing found;
// 8 Esc in the list; 27 Page Down on a page of fewer than 20 names.
int find_name();

// Shows the first n entries of name_list as a selection list. Returns the
// index of the chosen entry, 27 (Esc) or 81 (Page Down).
int choose_name(int n);

// enter_name, then copies the chosen record's texts and name_seq into rec.
// 0 when filled, else the result of enter_name.
int fetch_name(address_rec &rec);

// Stores rec in the address file, asking (R)eplace, (A)dd or (C)ancel when
// the name exists. Returns address_handle's status (0 saved); rec itself is
// not changed.
int save_name(const address_rec &rec, bool new_file);

// Asks for a name and deletes it after a yes/no question. 0 deleted; 4 not
// confirmed; an engine status; or the result of enter_name.
int delete_name();

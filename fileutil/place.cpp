/*
 * Inserts one record into an address file. When its key is already stored, it reads the stored
 * record, asks the caller, and then adds, replaces or ignores as chosen.
 */
#include "fileutil/place.h"

#include <cstring>

#include "addrbook/address_file.h"

place_outcome place_address(ix_handle &into, const address_rec &rec, const place_question &ask) {
    // All writes work on a copy, so rec stays unchanged for the question and for the caller.
    address_rec work = rec;
    ix_insert(&into, work.raw);
    if (into.status == IX_OK) return place_outcome::inserted;
    if (into.status != IX_DUPLICATE) return place_outcome::insert_failed;

    // The stored record of the same key, for the question.
    address_rec stored;
    stored.clear();
    std::memcpy(stored.name(), rec.name(), AR_NAME_LEN);
    stored.set_name_seq(rec.name_seq());
    ix_find(&into, stored.raw);

    switch (ask(rec, stored)) {
    case place_choice::replace:
        // work is refilled from rec before the chosen write, so that write starts from the
        // incoming bytes.
        work = rec;
        ix_replace(&into, work.raw);
        return into.status == IX_OK ? place_outcome::replaced : place_outcome::choice_failed;
    case place_choice::add:
        work = rec;
        insert_next_seq(into, work);
        return into.status == IX_OK ? place_outcome::added : place_outcome::choice_failed;
    case place_choice::ignore:
        // Clearing the duplicate status leaves into with a usable status after an ignore.
        into.status = IX_OK;
        return place_outcome::ignored;
    }
    return place_outcome::ignored;
}

// Placing one address record into the output file of a merge or a text
// import. A new key is inserted at once; when the key (name and name_seq)
// is taken, the caller's question decides: add the record as a further
// entry under the next free name_seq, replace the stored record, or ignore
// the new one.
#pragma once

#include <functional>

#include "addrbook/address_record.h"
#include "ixfile/ix.h"

enum class place_choice { add, replace, ignore };

enum class place_outcome {
    inserted,       // the key was new: stored
    added,          // stored under the next free name_seq
    replaced,       // the stored record was replaced
    ignored,        // the user chose to leave it out
    choice_failed,  // the add or replace the user chose failed (into.status says why)
    insert_failed,  // the first insert failed for another reason than a taken key
};

// True for the outcomes that wrote the record.
inline bool was_placed(place_outcome o) {
    return o == place_outcome::inserted || o == place_outcome::added || o == place_outcome::replaced;
}

// Asked when the key is taken, with the new record and the stored one.
using place_question = std::function<place_choice(const address_rec &incoming, const address_rec &stored)>;

// Writes rec into into (an open address file). rec itself is not changed,
// also not its name_seq after an add.
place_outcome place_address(ix_handle &into, const address_rec &rec, const place_question &ask);

#include "addrbook/ui/address_book.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "addrbook/validate.h"
#include "screen/scr.h"

namespace {

// True when the name ends in an extension of exactly "PTR" in any case. The
// search goes back from the last character to the second for a '.'; the
// first dot found decides.
bool names_index_file(const char *name) {
    size_t length = std::strlen(name);
    for (size_t i = length; i-- > 1;) {
        if (name[i] != '.') continue;
        return length - i - 1 == 3 && strcasecmp(name + i + 1, "ptr") == 0;
    }
    return false;
}

// The index of the file just opened is damaged (a crash of an older
// version, a copy cut short): offers to rebuild it from the data file, the
// old index kept beside it, and opens the file again. False when the file
// could not be opened again.
bool offer_rebuild(const char *name) {
    if (!address_handle.damaged) return true;
    if (address_handle.read_only) {
        std::strcpy(pending_message, "eAddress file index damaged and in use by another copy of the program");
        return true;
    }
    if (scr_ask(message_row, "eThe index of this address file is damaged, rebuild it now (Y/N)?") != 'Y') {
        std::strcpy(pending_message, "eIndex damaged and not rebuilt: some names may not be found");
        return true;
    }
    ix_close(&address_handle);
    address_file_open = false;
    ix_rebuild_report report;
    int16_t rc = rebuild_pair(name, ADDRESS_FILE_SHAPE, &report);
    if (open_pair(address_handle, name, ADDRESS_FILE_SHAPE) != IX_OK) {
        std::snprintf(pending_message, sizeof pending_message, "eIndex could not be rebuilt, rc = %d", rc);
        address_handle.data_name[0] = 0;
        return false;
    }
    address_file_open = true;
    if (rc == IX_OK)
        std::snprintf(pending_message, sizeof pending_message,
                      "iIndex rebuilt with %ld names; the old one is kept as .PTR.BAK",
                      static_cast<long>(report.records));
    else
        std::snprintf(pending_message, sizeof pending_message, "eIndex could not be rebuilt, rc = %d", rc);
    return true;
}

}  // namespace

const char ADDRESS_FILE_IN_USE[] = "eAddress file in use by another copy of the program, not changed";

int open_address_file(int create_allowed) {
    const char *name = main_form[1].text;

    if (names_index_file(name)) {
        std::strcpy(pending_message, "eYou cannot specify a .PTR name here");
        return OPEN_PTR_NAME;
    }
    if (address_file_open && strcasecmp(name, address_handle.data_name) == 0) return OPEN_OK;
    if (address_file_open) {
        address_file_open = false;
        ix_close(&address_handle);
    }

    // A pair of another shape (another kind of indexed file, or a damaged
    // header) would have records of another size read into address_record:
    // it takes the path of a missing file.
    if (open_pair(address_handle, name, ADDRESS_FILE_SHAPE) == IX_OK) {
        address_file_open = true;
        if (!offer_rebuild(name)) return OPEN_MISSING;
        if (address_handle.read_only && pending_message[0] == '\0')
            std::strcpy(pending_message, "iAddress file in use by another copy of the program: read only");
        return OPEN_OK;
    }

    if (!create_allowed) {
        std::strcpy(pending_message, "eOperation requires an existing address file");
        address_handle.data_name[0] = 0;
        return OPEN_MISSING;
    }

    new_file_created = true;
    if (create_pair(address_handle, name, ADDRESS_FILE_SHAPE) == IX_OK) {
        address_file_open = true;
        return OPEN_OK;
    }
    std::strcpy(pending_message, "eCould not create new address file, possible duplicate .PTR name");
    address_handle.data_name[0] = 0;
    return OPEN_CREATE_FAILED;
}

void record_to_form(const address_rec &rec, int first) {
    for (int i = 0; i < AR_TEXT_COUNT; ++i)
        copy_field_text(main_form[first + i].text, FIELD_BUFFER_SIZE, rec.text(AR_TEXTS[i].offset),
                        AR_TEXTS[i].width);
}

void form_to_record(address_rec &rec, int first) {
    std::memset(rec.name(), 0, AR_NAME_LEN);
    std::memset(rec.zip(), 0, AR_ZIP_LEN);
    if (main_form[first].flags & SCR_CHANGED) rec.set_name_seq(0);
    for (int i = 0; i < AR_TEXT_COUNT; ++i) {
        const char *text = main_form[first + i].text;
        copy_field_text(rec.text(AR_TEXTS[i].offset), AR_TEXTS[i].width, text, std::strlen(text));
    }
}

void report_address_error(const char *who, int code) {
    if (code == ADDRESS_BAD_STATE)
        std::snprintf(pending_message, sizeof pending_message,
                      "eInvalid state specified in %s address, please correct", who);
    else if (code == ADDRESS_BAD_ZIP)
        std::snprintf(pending_message, sizeof pending_message,
                      "eInvalid zip code specified in %s address, please correct", who);
}

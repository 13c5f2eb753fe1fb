#include "addrbook/address_book.h"

#include <strings.h>

#include <cstring>

#include "shell/state.h"

address_rec address_record;
ix_handle address_handle;
bool address_file_open = false;
bool new_file_created = false;
ix_handle work_handle;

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

// The values every address file has in its index header. A pair with other
// values (another kind of indexed file, or a damaged header) would make the
// engine read records of another size into address_record.
bool has_address_layout(const ix_handle &h) {
    return h.record_length == ADDRESS_RECORD_SIZE && h.key_offset == ADDRESS_KEY_OFFSET &&
           h.key_length == ADDRESS_KEY_LENGTH;
}

void set_data_name(const char *name) {
    copy_field_text(address_handle.data_name, sizeof address_handle.data_name, name, std::strlen(name));
}

}  // namespace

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

    set_data_name(name);
    ix_open(&address_handle);
    if (address_handle.status == IX_OK) {
        if (has_address_layout(address_handle)) {
            address_file_open = true;
            return OPEN_OK;
        }
        ix_close(&address_handle);
        set_data_name(name);
    }

    if (!create_allowed) {
        std::strcpy(pending_message, "eOperation requires an existing address file");
        address_handle.data_name[0] = 0;
        return OPEN_MISSING;
    }

    new_file_created = true;
    address_handle.key_length = ADDRESS_KEY_LENGTH;
    address_handle.key_offset = ADDRESS_KEY_OFFSET;
    address_handle.record_length = ADDRESS_RECORD_SIZE;
    address_handle.flags = ADDRESS_FILE_FLAGS;
    ix_create(&address_handle);
    if (address_handle.status == IX_OK) {
        address_file_open = true;
        return OPEN_OK;
    }
    std::strcpy(pending_message, "eCould not create new address file, possible duplicate .PTR name");
    address_handle.data_name[0] = 0;
    return OPEN_CREATE_FAILED;
}

namespace {

// The seven texts of an address in the order of their form fields.
}  // namespace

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

void index_name_of(char *path) {
    size_t length = std::strlen(path);
    for (size_t i = length; i-- > 1;) {
        if (path[i] == '\\' || path[i] == '/') break;
        if (path[i] == '.') {
            std::strcpy(path + i, ".PTR");
            return;
        }
    }
    std::strcat(path, ".PTR");
}

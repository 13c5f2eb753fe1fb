/*
 * Checks for and deletes the data and index files of an address file; the index name comes from
 * index_file_name.
 */
#include "fileutil/pair_files.h"

#include "addrbook/address_file.h"
#include "platform/files.h"

bool pair_file_exists(const char *data_name) {
    if (data_name[0] == 0) return false;
    std::string index = index_file_name(data_name);
    return plat::file_exists(data_name) || (!index.empty() && plat::file_exists(index));
}

bool delete_pair(const char *data_name) {
    bool data_gone = plat::remove_file(data_name) == 0;
    std::string index = index_file_name(data_name);
    // An empty index name counts as absent and makes delete_pair return false.
    bool index_gone = !index.empty() && plat::remove_file(index) == 0;
    return data_gone && index_gone;
}

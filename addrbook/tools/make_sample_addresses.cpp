// Build tool: makes an address file and its index from a text source of
// addresses (the sample address file shipped with the program).
//   make_sample_addresses SOURCE.txt DATAFILE
// Any earlier pair of that name is replaced. The index gets a lower-case
// ".ptr" extension, as the files of the product are named.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "addrbook/address_source.h"
#include "ixfile/ix.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE DATAFILE\n", argv[0]);
        return 2;
    }
    const char *source = argv[1];
    const char *data_name = argv[2];

    ix_handle h;
    std::snprintf(h.data_name, sizeof h.data_name, "%s", data_name);
    char index_name[80];
    if (ix_index_name(&h, index_name) != 0) {
        std::fprintf(stderr, "%s: name too long\n", data_name);
        return 1;
    }
    std::string lower_index = index_name;
    for (size_t i = lower_index.size() - 4; i < lower_index.size(); ++i)
        lower_index[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower_index[i])));
    std::remove(data_name);
    std::remove(index_name);
    std::remove(lower_index.c_str());

    int line = 0;
    int rc = build_address_file(source, data_name, &line);
    if (rc == SOURCE_BAD_LINE) {
        std::fprintf(stderr, "%s:%d: not a valid address line\n", source, line);
    } else if (rc != SOURCE_OK) {
        std::fprintf(stderr, "%s: could not build %s (error %d)\n", source, data_name, rc);
    }
    if (rc != SOURCE_OK) {
        std::remove(data_name);
        std::remove(index_name);
        return 1;
    }
    if (lower_index != index_name && std::rename(index_name, lower_index.c_str()) != 0) {
        std::perror(lower_index.c_str());
        return 1;
    }
    return 0;
}

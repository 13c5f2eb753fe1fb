// Build tool: writes a settings file pelim.ini with the program's default
// settings into the current folder, through the program's own settings
// code, so the file is exactly what the program itself would save.
//   make_settings_file [ADDRESS_FILE]
// With an address file name, the file names it as the last address file
// used, so its screens offer that file at once.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "shell/settings.h"

int main(int argc, char **argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [ADDRESS_FILE]\n", argv[0]);
        return 2;
    }
    const char *address_file = argc == 2 ? argv[1] : "";
    if (std::strlen(address_file) >= static_cast<size_t>(settings_rec::ADDRESS_FILE_SIZE)) {
        std::fprintf(stderr, "%s: address file name too long\n", argv[0]);
        return 1;
    }

    // Without a settings file the program starts from its defaults.
    std::remove(SETTINGS_FILE_NAME);
    settings_rec settings;
    address_rec return_address, send_address;
    settings_record_set saved{settings, return_address, send_address};
    read_settings_file(SETTINGS_FILE_NAME, saved);
    std::snprintf(settings.address_file(), settings_rec::ADDRESS_FILE_SIZE, "%s", address_file);
    if (!write_settings_file(SETTINGS_FILE_NAME, saved)) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], SETTINGS_FILE_NAME);
        return 1;
    }

    struct stat st;
    if (stat("pelim.ini", &st) != 0 || st.st_size != SETTINGS_FILE_SIZE) {
        std::fprintf(stderr, "%s: could not write pelim.ini\n", argv[0]);
        std::remove("pelim.ini");
        return 1;
    }
    return 0;
}

// Copying the product files into the target folder, and the lines the
// installer prints about it on the standard output.
#pragma once

#include <cstdio>
#include <string>

// One file of the product, by its name in the folder the installer runs
// from. A file marked keep_existing holds the user's own data once
// installed (the settings file) and is copied only where the target has
// none yet.
struct product_file {
    const char *name;
    bool keep_existing;
};

// The product files, in the order they are copied.
extern const product_file PRODUCT_FILES[];
extern const int PRODUCT_FILE_COUNT;

enum copy_result {
    COPY_DONE,     // copied, replacing a file of that name
    COPY_MISSING,  // not in the source folder: nothing to do
    COPY_KEPT,     // the target already has its own copy, which stays
    COPY_FAILED,   // why says what went wrong; the target is as it was
};

// Copies one product file from source_dir into target_dir (both typed
// folder texts ending with a separator, or source_dir empty for the current
// folder). Names that differ only in case are the same file, as on the
// disks the files may come from. The copy is written beside the target
// and then put in its place, so a copy that fails (a full disk, no write
// permission) leaves an earlier file of that name as it was.
copy_result copy_product_file(const char *source_dir, const char *target_dir, const product_file &file,
                              std::string &why);

// Exit statuses of the installer.
constexpr int INSTALL_DONE = 0;
constexpr int INSTALL_STOPPED = 4;  // Esc, a folder not made, or a copy failed

// Copies every product file and reports on out: the waiting line, one line
// for each file that could not be copied, then either the closing lines of
// a completed installation (with the folder to add to PATH) or the line
// that says it is not complete. Returns INSTALL_DONE or INSTALL_STOPPED.
int install_product(const char *source_dir, const char *target_dir, FILE *out);

// The lines printed when the installation ends before anything is copied.
int report_terminated(FILE *out);
int report_not_created(const std::string &why, FILE *out);

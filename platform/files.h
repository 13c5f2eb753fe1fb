// File names as users type them, with DOS habits, mapped to Linux paths.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// Maps a typed name to a path: '\' and '/' both separate folders; a leading
// drive "X:" names the folder in PELIM_DRIVE_X ("C:" without that variable
// is the home folder). Returns false when the name's drive has no folder.
bool map_name(const std::string &name, std::string &path);

// The path to open an existing file by: the mapped path if a file has that
// exact name, otherwise a file of the same folder whose name differs only
// in case, otherwise the mapped path. Empty when the drive has no folder.
std::string existing_path(const std::string &name);

// fopen of a typed name. Modes beginning with 'r' or 'a' open an existing
// file through existing_path; modes beginning with 'w' create the file with
// the name as formed. nullptr on failure (errno set).
FILE *open_file(const std::string &name, const char *mode);

// open_file for files the program reads or writes whole (pelim.ini,
// pelim.hlp): only a regular file is opened. A FIFO, a device or a folder of
// that name is refused as if it were missing (nullptr, errno ENXIO or
// EISDIR), and nothing waits: the name is opened without blocking and looked
// at before it is used.
FILE *open_regular_file(const std::string &name, const char *mode);

// True when a file (or folder) of that name exists, by the same matching.
bool file_exists(const std::string &name);
bool is_directory(const std::string &name);

// Deletes the file; 0 on success.
int remove_file(const std::string &name);

// Free bytes on the file system that holds the named file's folder;
// -1 when it cannot be obtained.
int64_t free_space(const std::string &name);

}  // namespace plat

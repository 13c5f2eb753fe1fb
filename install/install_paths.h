// Paths of the installer: the folder the product files come from, the
// target folder the user types, the levels of a folder to be made, and the
// path of one file in a folder. Every text is built into a buffer of a
// stated size, and a text that would not fit is refused, never cut.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Size of the target folder buffer and of the input field's buffer.
constexpr size_t INSTALL_TEXT_SIZE = 80;
// The longest target folder accepted, in characters.
constexpr size_t TARGET_MAX_LENGTH = 50;

// '\' and '/' both separate folders, as in every typed file name.
bool is_separator(char c);

// The folder part of the installer's own program path, ending with a
// separator: everything up to the last separator; without one, up to the
// first colon (a drive), with a separator added; without either, empty (the
// product files are then taken from the current folder). False when it does
// not fit in size bytes (source_dir is then empty).
bool source_dir_from_program(const char *program_path, char *source_dir, size_t size);

// Adds a separator at the end of the folder text unless it ends with one:
// '/' when the text separates its folders with '/', else '\'. False when
// there is no room (the text is unchanged).
bool add_final_separator(char *dir, size_t size);

// The folder text without its final separator, for messages.
std::string without_final_separator(const char *dir);

// The folders to make, in order, so that the typed path exists as a
// folder: every part of the path up to a separator, then the whole path.
// A bare drive ("C:"), the root ("/" or "\") and empty parts are not
// levels of their own. "C:\A\B" gives "C:\A", "C:\A\B"; "/tmp/x" gives
// "/tmp", "/tmp/x". A final separator adds no level.
std::vector<std::string> directory_levels(const std::string &path);

// dir (which ends with a separator, or is empty) followed by name into out;
// false when the result would not fit in size bytes (out is then empty).
bool join_path(char *out, size_t size, const char *dir, const char *name);

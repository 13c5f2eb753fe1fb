// The target folder of an installation: whether it exists, and making it
// level by level, as typed by the user (drive letters and both separators
// as in every typed file name).
#pragma once

#include <string>

// True when the typed path names an existing folder (names differing only
// in case count, as for every file the program opens).
bool target_exists(const std::string &typed);

// Makes the folders of the typed path one level after the other, the outer
// one first. A level that cannot be made is passed over, since it may exist
// already, except the last: true when the whole path is a folder at the
// end. On failure, why says what stands in the way, for the user.
bool make_directory_levels(const std::string &typed, std::string &why);

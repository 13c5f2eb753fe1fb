// The two files of an address file on disk: the data file under the name the
// user typed and its index file (extension replaced by ".PTR", or ".PTR"
// appended).
#pragma once

#include <string>

// True when the data file or the index file of the name exists.
bool pair_file_exists(const char *data_name);

// Deletes the data file, then the index file (also when the first deletion
// failed). True when both were deleted.
bool delete_pair(const char *data_name);

#include "install/make_directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "install/install_paths.h"
#include "platform/files.h"

namespace {

// The folder to make for one level: the folder of the level before, as it
// exists on disk (whatever the case of its name), and the level's own last
// part as typed.
std::string level_path(const std::string &level, const std::string &outer) {
    std::string mapped;
    if (!plat::map_name(level, mapped)) return std::string();
    if (outer.empty()) return mapped;
    std::string outer_path = plat::existing_path(outer);
    size_t cut = mapped.find_last_of('/');
    if (outer_path.empty() || cut == std::string::npos) return mapped;
    return outer_path + mapped.substr(cut);
}

// The reason a typed path cannot be a folder, in words.
std::string reason(const std::string &typed, const std::string &path, int error) {
    std::string mapped;
    if (!plat::map_name(typed, mapped)) {
        char drive = static_cast<char>(typed[0] & ~0x20);
        return std::string("drive ") + drive + ": stands for no folder (set PELIM_DRIVE_" + drive + ")";
    }
    struct stat st;
    if (error == EEXIST && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return path + " is a file, not a folder";
    return path + ": " + std::strerror(error);
}

}  // namespace

bool target_exists(const std::string &typed) { return plat::is_directory(typed); }

bool make_directory_levels(const std::string &typed, std::string &why) {
    std::vector<std::string> levels = directory_levels(typed);
    if (levels.empty()) {
        why = "no folder was given";
        return false;
    }
    // The first level that could not be made is what stands in the way of
    // the levels inside it.
    int first_error = 0;
    std::string first_path;
    std::string outer;
    for (const std::string &level : levels) {
        if (!plat::is_directory(level)) {
            std::string path = level_path(level, outer);
            int error = 0;
            if (path.empty()) error = ENOENT;
            else if (mkdir(path.c_str(), 0777) != 0) error = errno;
            if (error != 0 && first_error == 0) {
                first_error = error;
                first_path = path;
            }
        }
        outer = level;
    }
    if (plat::is_directory(typed)) return true;
    why = reason(typed, first_path, first_error != 0 ? first_error : ENOENT);
    return false;
}

/*
 * Turns the program's DOS-style names into host paths and opens, tests, removes and measures files
 * through them. map_name swaps backslashes for slashes and replaces a drive letter with the folder
 * in the variable PELIM_DRIVE_<letter>, or HOME for C. resolve then matches each path part that
 * does not exist against its folder's entries ignoring case. The public calls all map a name
 * first, and most then resolve it, before touching the file system.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {

namespace {

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The entry of the folder whose name equals the given one ignoring case;
// the first in byte order when several do. Empty when none does.
std::string entry_ignoring_case(const std::string &folder, const std::string &name) {
    // An empty folder is the current one, as join leaves relative paths without a leading folder.
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::string found;
    while (dirent *e = readdir(dir)) {
        // The smallest match wins so the choice does not rest on readdir's order: for "Data.IX"
        // and "DATA.ix", "DATA.ix" is kept since 'A' sorts before 'a'.
        if (strcasecmp(e->d_name, name.c_str()) == 0 && (found.empty() || e->d_name < found)) found = e->d_name;
    }
    closedir(dir);
    return found;
}

std::string join(const std::string &folder, const std::string &name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Resolves each part of the path: the part itself when it exists, else an
// entry of its folder that differs only in case. With last_too false the
// final part is kept as formed (a file about to be created). The path as
// given when some part has no match.
std::string resolve(const std::string &path, bool last_too) {
    // A path that exists as spelled is returned without scanning any folder.
    if (path.empty() || exists(path)) return path;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Empty parts from doubled or trailing slashes are dropped: "a//b/" gives "a" and "b".
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    std::string result = path[0] == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string &part = parts[i];
        std::string candidate = join(result, part);
        bool last = i + 1 == parts.size();
        // "." and ".." are kept as spelled.
        if (part == "." || part == ".." || (last && !last_too) || exists(candidate)) {
            result = candidate;
            continue;
        }
        std::string match = entry_ignoring_case(result, part);
        // One unmatched part gives back the whole path as first given, so the caller fails on that
        // name.
        if (match.empty()) return path;
        result = join(result, match);
    }
    return result;
}

std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    // "x" lives in "." and "/x" in "/".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool map_name(const std::string &name, std::string &path) {
    std::string rest = name;
    for (char &c : rest)
        if (c == '\\') c = '/';
    path.clear();
    // A letter and a colon start a drive name: "d:\work\a.dat" becomes the folder of PELIM_DRIVE_D
    // followed by "/work/a.dat".
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        std::string variable = std::string("PELIM_DRIVE_") + drive;
        const char *folder = std::getenv(variable.c_str());
        if ((!folder || !*folder) && drive == 'C') folder = std::getenv("HOME");
        // No folder for the drive means the name cannot be mapped; callers turn this into ENOENT
        // or -1.
        if (!folder || !*folder) return false;
        rest = rest.substr(2);
        path = folder;
        // "C:x.dat" becomes HOME + "/x.dat".
        if (!rest.empty() && rest[0] != '/') path += '/';
    }
    path += rest;
    return true;
}

std::string existing_path(const std::string &name) {
    std::string path;
    if (!map_name(name, path)) return std::string();
    return resolve(path, true);
}

FILE *open_file(const std::string &name, const char *mode) {
    std::string path;
    if (!map_name(name, path)) {
        errno = ENOENT;
        return nullptr;
    }
    // With a 'w' mode the last part is left as formed, so a new file gets exactly that name.
    path = resolve(path, mode[0] != 'w');
    FILE *f = std::fopen(path.c_str(), mode);
    if (!f) return nullptr;
    struct stat st;
    // fopen can open a directory for reading; it is refused with EISDIR.
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

FILE *open_regular_file(const std::string &name, const char *mode) {
    std::string path;
    if (!map_name(name, path)) {
        errno = ENOENT;
        return nullptr;
    }
    path = resolve(path, mode[0] != 'w');
    bool update = std::strchr(mode, '+') != nullptr;
    // O_NONBLOCK keeps the open itself from waiting on a FIFO or device before the file type is
    // known.
    int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    switch (mode[0]) {
    case 'r': flags |= update ? O_RDWR : O_RDONLY; break;
    case 'w': flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT; break;
    case 'a': flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // When fstat fails st stays zeroed, so the error given is ENXIO.
        int err = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        errno = err;
        return nullptr;
    }
    // Truncated only now that it is known to be a file of its own.
    if (mode[0] == 'w' && ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        errno = err;
        return nullptr;
    }
    // Non-blocking mode is cleared so later reads and writes wait as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE *f = fdopen(fd, mode);
    if (!f) {
        int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

bool file_exists(const std::string &name) {
    std::string path = existing_path(name);
    return !path.empty() && exists(path);
}

bool is_directory(const std::string &name) {
    std::string path = existing_path(name);
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int remove_file(const std::string &name) {
    std::string path = existing_path(name);
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    return unlink(path.c_str());
}

int64_t free_space(const std::string &name) {
    std::string path;
    if (!map_name(name, path)) return -1;
    struct statvfs fs;
    // The folder is resolved without its last part, so space can be asked for a file not yet
    // created; f_bavail times f_frsize counts the bytes an unprivileged process may use.
    if (statvfs(folder_of(resolve(path, false)).c_str(), &fs) != 0) return -1;
    return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

}  // namespace plat

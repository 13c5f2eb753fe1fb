#include "install/install_paths.h"

#include <cstdio>
#include <cstring>

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool source_dir_from_program(const char *program_path, char *source_dir, size_t size) {
    if (size == 0) return false;
    source_dir[0] = '\0';
    const char *cut = nullptr;
    for (const char *p = program_path; *p; ++p)
        if (is_separator(*p)) cut = p;
    if (!cut) cut = std::strchr(program_path, ':');
    if (!cut) return true;

    size_t n = static_cast<size_t>(cut - program_path) + 1;
    // The separator added behind a drive needs one more byte, the NUL one.
    size_t need = n + (is_separator(*cut) ? 0 : 1) + 1;
    if (need > size) return false;
    std::memcpy(source_dir, program_path, n);
    source_dir[n] = '\0';
    if (!is_separator(*cut)) {
        source_dir[n] = '\\';
        source_dir[n + 1] = '\0';
    }
    return true;
}

bool add_final_separator(char *dir, size_t size) {
    size_t n = std::strlen(dir);
    if (n > 0 && is_separator(dir[n - 1])) return true;
    if (n + 2 > size) return false;
    bool slashes = std::strchr(dir, '/') != nullptr && std::strchr(dir, '\\') == nullptr;
    dir[n] = slashes ? '/' : '\\';
    dir[n + 1] = '\0';
    return true;
}

std::string without_final_separator(const char *dir) {
    std::string s = dir;
    if (s.size() > 1 && is_separator(s.back())) s.pop_back();
    return s;
}

std::vector<std::string> directory_levels(const std::string &path) {
    std::vector<std::string> levels;
    size_t start = 0;
    // A drive is the start of the path, never a folder to make.
    if (path.size() >= 2 && path[1] == ':') start = 2;
    auto add = [&](size_t end) {
        std::string level = path.substr(0, end);
        size_t last = level.size();
        // A part with nothing behind its separator (a doubled separator or
        // the root) names no new folder.
        if (last <= start || is_separator(level[last - 1])) return;
        levels.push_back(level);
    };
    for (size_t i = start; i < path.size(); ++i)
        if (is_separator(path[i])) add(i);
    add(path.size());
    return levels;
}

bool join_path(char *out, size_t size, const char *dir, const char *name) {
    int n = std::snprintf(out, size, "%s%s", dir, name);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size > 0) out[0] = '\0';
        return false;
    }
    return true;
}

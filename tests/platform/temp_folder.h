// A fresh folder under /tmp for one test, removed afterwards; and setting
// an environment variable for the length of a test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

// mkdtemp creates the folder with a unique name, and the destructor deletes it with all its
// contents, so nothing from one test is seen by another.
struct temp_folder {
    temp_folder() {
        // The name must be a writable array because mkdtemp replaces the six X's in place; path
        // then holds that filled-in name.
        char name[] = "/tmp/pelim_platform_XXXXXX";
        path = mkdtemp(name);
    }
    ~temp_folder() { std::filesystem::remove_all(path); }
    // Joins with a slash, so folder / "a.txt" gives path + "/a.txt" as a plain string.
    std::string operator/(const std::string &name) const { return path + "/" + name; }

    std::string path;
};

inline std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class scoped_env {
public:
    scoped_env(const char *name, const char *value) : name(name) {
        // The old value is copied into a string before setenv, because the pointer from getenv may
        // not stay valid once the variable changes.
        if (const char *old = std::getenv(name)) saved = std::string(old);
        // A null value unsets the variable for the life of this object.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Restores the saved value, or unsets the variable if it had none before.
    ~scoped_env() {
        if (saved) setenv(name, saved->c_str(), 1);
        else unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name passed in must outlive this object.
    const char *name;
    std::optional<std::string> saved;
};

// Runs a test in another current folder.
class scoped_cwd {
public:
    // The old folder is read before the change so that the destructor can return to it.
    explicit scoped_cwd(const std::string &path) : saved(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~scoped_cwd() { std::filesystem::current_path(saved); }

private:
    std::filesystem::path saved;
};

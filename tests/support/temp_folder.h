// Test helpers for files: a fresh folder under /tmp removed afterwards, a
// scope that runs in another current folder, reading and writing whole
// files, and setting an environment variable for the length of a test.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

// A fresh folder under /tmp; removed with all it holds at the end.
struct temp_folder {
    temp_folder() {
        char name[] = "/tmp/pelim_test_XXXXXX";
        if (mkdtemp(name)) path = name;
    }
    ~temp_folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    temp_folder(const temp_folder &) = delete;
    temp_folder &operator=(const temp_folder &) = delete;

    bool ok() const { return !path.empty(); }
    std::string operator/(const std::string &name) const { return path + "/" + name; }

    std::string path;
};

// Runs a scope in another current folder.
class scoped_cwd {
public:
    explicit scoped_cwd(const std::string &path) : saved(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~scoped_cwd() {
        std::error_code ec;
        std::filesystem::current_path(saved, ec);
    }
    scoped_cwd(const scoped_cwd &) = delete;
    scoped_cwd &operator=(const scoped_cwd &) = delete;

private:
    std::filesystem::path saved;
};

// A fresh folder that is the current folder for the length of the scope.
struct working_folder : temp_folder {
    working_folder() : cwd(path) {}
    scoped_cwd cwd;
};

inline std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class scoped_env {
public:
    scoped_env(const char *name, const char *value) : name(name) {
        if (const char *old = std::getenv(name)) saved = std::string(old);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~scoped_env() {
        if (saved) setenv(name, saved->c_str(), 1);
        else unsetenv(name);
    }
    scoped_env(const scoped_env &) = delete;
    scoped_env &operator=(const scoped_env &) = delete;

private:
    const char *name;
    std::optional<std::string> saved;
};

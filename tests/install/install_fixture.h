// Shared pieces of the installer tests: a folder of product files with
// contents of their own, reading a folder's listing, and running a piece
// of a test as a user who may not write where root may.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "tests/support/temp_folder.h"

// The files a distribution folder holds, with contents that tell them apart.
struct product_source {
    static const char *const *names() {
        static const char *const list[] = {"pelim",      "pelcopy",    "pelim.hlp",  "pelim.ini",  "pelim.doc",
                                           "readme.doc", "history.doc", "sample.adr", "sample.ptr", nullptr};
        return list;
    }
    static std::string contents(const std::string &name) {
        std::string c = "contents of " + name + "\r\n";
        // Big enough that a copy takes more than one read and write.
        for (int i = 0; i < 9000; ++i) c += static_cast<char>((i * 7 + name.size()) & 0xFF);
        return c;
    }
    // Writes every product file into folder; the programs get the
    // permissions of programs.
    static void write_all(const std::string &folder) {
        for (const char *const *n = names(); *n; ++n) write_one(folder, *n);
    }
    static void write_one(const std::string &folder, const std::string &name) {
        write_file(folder + "/" + name, contents(name));
        bool program = name == "pelim" || name == "pelcopy";
        chmod((folder + "/" + name).c_str(), program ? 0755 : 0644);
    }
};

// The names in a folder.
inline std::set<std::string> listing(const std::string &folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
    return names;
}

// Runs the piece in a child process as the user "nobody" when the tests run
// as root (who may write anywhere), else as the user running the tests, and
// returns the piece's result; -1 when the child could not run it.
inline int as_ordinary_user(const std::function<int()> &piece) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(255);
        _exit(piece());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A temporary folder that another user may enter and read.
struct shared_folder : temp_folder {
    shared_folder() { chmod(path.c_str(), 0755); }
};

#include "install/copy_product.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "install/install_paths.h"
#include "platform/files.h"

// The programs, the help file, the settings file with the defaults, the
// documents and the sample address file with its index. Names of other
// product files a distribution folder may hold (a description for
// download areas, vendor documents) are copied as well when present.
const product_file PRODUCT_FILES[] = {
    {"pelim.doc", false},   {"pelim", false},      {"pelim.hlp", false},   {"pelim.ini", true},
    {"file_id.diz", false}, {"history.doc", false}, {"pelcopy", false},    {"readme.doc", false},
    {"sample.adr", false},  {"sample.ptr", false},  {"vendinfo.diz", false}, {"vendor.doc", false},
};
const int PRODUCT_FILE_COUNT = static_cast<int>(sizeof PRODUCT_FILES / sizeof PRODUCT_FILES[0]);

namespace {

constexpr size_t PATH_SIZE = PATH_MAX;

std::string failure(const std::string &what, int error) { return what + ": " + std::strerror(error); }

// Writes all of the bytes; false with errno set when the file takes fewer.
bool write_all(int fd, const char *bytes, size_t n) {
    while (n > 0) {
        ssize_t done = write(fd, bytes, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

// The permission bits a new file of the user's gets for a source of that
// mode: the source's, less what the user's file mask takes away.
mode_t new_file_mode(mode_t source_mode) {
    mode_t mask = umask(0);
    umask(mask);
    return source_mode & 0777 & ~mask;
}

// Copies the open source into a new file beside target and renames it over
// target. Returns 0 or the error number; the new file is gone on failure.
int copy_into_place(int in, mode_t mode, const std::string &folder, const std::string &target) {
    std::string temp = folder + "/.pelcopy-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int out = mkstemp(name.data());
    if (out < 0) return errno;

    int error = 0;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        if (!write_all(out, buffer, static_cast<size_t>(n))) {
            error = errno;
            break;
        }
    }
    if (error == 0 && fchmod(out, mode) != 0) error = errno;
    if (error == 0 && fsync(out) != 0) error = errno;
    if (close(out) != 0 && error == 0) error = errno;
    if (error == 0 && rename(name.data(), target.c_str()) != 0) error = errno;
    if (error != 0) unlink(name.data());
    return error;
}

}  // namespace

copy_result copy_product_file(const char *source_dir, const char *target_dir, const product_file &file,
                              std::string &why) {
    char source_name[PATH_SIZE];
    char target_name[PATH_SIZE];
    if (!join_path(source_name, sizeof source_name, source_dir, file.name) ||
        !join_path(target_name, sizeof target_name, target_dir, file.name)) {
        why = std::string(file.name) + ": the path is too long";
        return COPY_FAILED;
    }

    if (file.keep_existing && plat::file_exists(target_name)) return COPY_KEPT;

    std::string source = plat::existing_path(source_name);
    int in = source.empty() ? -1 : open(source.c_str(), O_RDONLY);
    if (in < 0) {
        if (source.empty() || errno == ENOENT) return COPY_MISSING;
        why = failure(source, errno);
        return COPY_FAILED;
    }
    struct stat from;
    if (fstat(in, &from) != 0) {
        why = failure(source, errno);
        close(in);
        return COPY_FAILED;
    }
    if (!S_ISREG(from.st_mode)) {
        why = source + " is not a plain file";
        close(in);
        return COPY_FAILED;
    }

    // The target folder as it is on disk, and the file in it that already
    // bears the name in any case, or the name as it stands in the list.
    std::string folder = plat::existing_path(without_final_separator(target_dir));
    std::string target = plat::file_exists(target_name) ? plat::existing_path(target_name)
                                                        : folder + "/" + file.name;

    struct stat to;
    if (stat(target.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino) {
        close(in);  // installing into the folder the files come from
        return COPY_DONE;
    }

    int error = copy_into_place(in, new_file_mode(from.st_mode), folder, target);
    close(in);
    if (error != 0) {
        why = failure(target, error);
        return COPY_FAILED;
    }
    return COPY_DONE;
}

int install_product(const char *source_dir, const char *target_dir, FILE *out) {
    std::fputs("\n\n\nPlease wait while Pelimar Files are installed.\n", out);
    std::fflush(out);

    int failed = 0;
    for (int i = 0; i < PRODUCT_FILE_COUNT; ++i) {
        std::string why;
        if (copy_product_file(source_dir, target_dir, PRODUCT_FILES[i], why) == COPY_FAILED) {
            std::fprintf(out, "Could not copy %s (%s)\n", PRODUCT_FILES[i].name, why.c_str());
            ++failed;
        }
    }

    if (failed > 0) {
        std::fprintf(out, "\n\nInstallation not complete: %d file%s could not be copied.\a\n", failed,
                     failed == 1 ? "" : "s");
        std::fflush(out);
        return INSTALL_STOPPED;
    }

    // The folder as the shell knows it, for the PATH.
    std::string folder = plat::existing_path(without_final_separator(target_dir));
    char absolute[PATH_SIZE];
    if (realpath(folder.c_str(), absolute)) folder = absolute;
    std::fputs("\n\nInstallation complete.\n", out);
    std::fprintf(out, "\nYou should add the %s\n", folder.c_str());
    std::fputs("directory to the PATH in your shell's start-up file (for example ~/.profile).\n", out);
    std::fflush(out);
    return INSTALL_DONE;
}

int report_terminated(FILE *out) {
    std::fputs("Installation terminated at user's request\n", out);
    std::fflush(out);
    return INSTALL_STOPPED;
}

int report_not_created(const std::string &why, FILE *out) {
    std::fputs("Could not create directory specified\a\n", out);
    if (!why.empty()) std::fprintf(out, "(%s)\n", why.c_str());
    std::fflush(out);
    return INSTALL_STOPPED;
}

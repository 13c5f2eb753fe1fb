#include "fileutil/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"

namespace {

std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

output_file::~output_file() {
    if (out_) finish(false);
}

bool output_file::open(const char *name) {
    if (name[0] == 0) return false;
    std::string mapped;
    if (!plat::map_name(name, mapped)) return false;
    if (plat::is_directory(name)) return false;
    existed_ = plat::file_exists(name);
    target_ = existed_ ? plat::existing_path(name) : mapped;
    if (existed_) {
        // A file the user may not write stays as it is; a link is followed
        // so that the file it names gets the new contents.
        if (access(target_.c_str(), W_OK) != 0) return false;
        char *real = realpath(target_.c_str(), nullptr);
        if (!real) return false;
        target_ = real;
        std::free(real);
    }

    std::string pattern = folder_of(target_) + "/.pelim-export-XXXXXX";
    std::string buffer = pattern;
    int fd = mkstemp(&buffer[0]);
    if (fd < 0) return false;
    temporary_ = buffer;
    // The permissions a newly created file would get.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    out_ = fdopen(fd, "wb");
    if (!out_) {
        close(fd);
        drop_temporary();
        return false;
    }
    buffer_.resize(1 << 20);
    std::setvbuf(out_, buffer_.data(), _IOFBF, buffer_.size());
    return true;
}

void output_file::drop_temporary() {
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

bool output_file::finish(bool complete) {
    if (!out_) return false;
    bool ok = std::fflush(out_) == 0 && !std::ferror(out_);
    // Replacing a file: its new contents reach the disk before the name
    // moves to them.
    if (ok && existed_ && complete) ok = fsync(fileno(out_)) == 0;
    if (std::fclose(out_) != 0) ok = false;
    out_ = nullptr;
    ok = ok && complete;
    if (ok || !existed_) {
        // A new name keeps what was written, complete or not.
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) ok = false;
        else temporary_.clear();
    }
    drop_temporary();
    return ok;
}

bool names_open_file(const char *name, FILE *f) {
    if (!f || !plat::file_exists(name)) return false;
    struct stat named {}, open {};
    if (stat(plat::existing_path(name).c_str(), &named) != 0) return false;
    if (fstat(fileno(f), &open) != 0) return false;
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

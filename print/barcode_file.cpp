// Reading pelimar.cfg, and writing its next serial number back safely.
#include "print/barcode_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "print/imb.h"

namespace {

// A settings file is a few lines; anything much larger is not one.
constexpr long MAX_FILE_SIZE = 64 * 1024;
constexpr char CTRL_Z = '\x1a';
const char FALLBACK[] = " - using POSTNET";

// One "key = value" line: the key in lower case, the value, and where the
// value lies in the file's bytes.
struct entry {
    int line;
    std::string key;
    std::string value;
    size_t value_start, value_end;
};

struct problem {
    int line;  // INT_MAX for a problem of the whole file
    std::string text;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool all_digits(const std::string &s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Text of the file shown on the message line: printable ASCII only, cut.
std::string shown(const std::string &s, size_t n) {
    std::string out;
    for (char c : s.substr(0, n)) out += (c >= ' ' && c <= '~') ? c : '?';
    return out;
}

// The end of the text that is read: the first Ctrl-Z, or the end.
size_t text_end(const std::string &bytes) {
    size_t z = bytes.find(CTRL_Z);
    return z == std::string::npos ? bytes.size() : z;
}

// The first c in bytes [from, to), or to.
size_t find_in(const std::string &bytes, char c, size_t from, size_t to) {
    const void *p = std::memchr(bytes.data() + from, c, to - from);
    return p ? static_cast<size_t>(static_cast<const char *>(p) - bytes.data()) : to;
}

// Splits the text into entries; a line that is neither empty, a comment
// nor "key = value" is a problem.
std::vector<entry> parse(const std::string &bytes, std::vector<problem> *problems) {
    std::vector<entry> entries;
    size_t end = text_end(bytes);
    int line = 0;
    for (size_t start = 0; start < end;) {
        ++line;
        size_t stop = bytes.find('\n', start);
        if (stop == std::string::npos || stop > end) stop = end;
        size_t next = stop < end ? stop + 1 : end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        stop = find_in(bytes, '#', start, stop);

        size_t a = start, b = stop;
        while (a < b && is_blank(bytes[a])) ++a;
        while (b > a && is_blank(bytes[b - 1])) --b;
        if (a < b) {
            size_t eq = find_in(bytes, '=', a, b);
            if (eq == b) {
                problems->push_back({line, "not in the form key = value"});
            } else {
                size_t ke = eq, vs = eq + 1;
                while (ke > a && is_blank(bytes[ke - 1])) --ke;
                while (vs < b && is_blank(bytes[vs])) ++vs;
                std::string key = bytes.substr(a, ke - a);
                for (char &c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                entries.push_back({line, key, bytes.substr(vs, b - vs), vs, b});
            }
        }
        start = next;
    }
    return entries;
}

// Reads a regular file whole; a FIFO or a device of that name is refused
// rather than waited on.
bool read_whole_file(const std::string &path, std::string *bytes, std::string *error) {
    FILE *f = plat::open_regular_file(path, "rb");
    if (!f) {
        *error = std::strerror(errno);
        return false;
    }
    char buf[4096];
    size_t n;
    bytes->clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        bytes->append(buf, n);
        if (static_cast<long>(bytes->size()) > MAX_FILE_SIZE) break;
    }
    bool failed = std::ferror(f) != 0;
    int read_errno = errno;
    std::fclose(f);
    if (failed) {
        *error = std::strerror(read_errno);
        return false;
    }
    return true;
}

// Checks the entries and fills the settings; the problems found are added.
void apply_entries(const std::vector<entry> &entries, barcode_settings *bs, std::vector<problem> *problems) {
    static const char *const KEYS[] = {"barcode", "barcode_id", "service_type", "mailer_id", "next_serial"};
    const entry *seen[5] = {};
    for (const entry &e : entries) {
        int k = 0;
        while (k < 5 && e.key != KEYS[k]) ++k;
        if (k == 5) {
            problems->push_back({e.line, "unknown setting \"" + shown(e.key, 16) + "\""});
            continue;
        }
        if (seen[k]) {
            problems->push_back({e.line, std::string(KEYS[k]) + " given twice"});
            continue;
        }
        seen[k] = &e;
    }

    if (const entry *e = seen[0]) {
        std::string v = e->value;
        for (char &c : v) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (v == "postnet") bs->kind = barcode_kind::postnet;
        else if (v == "imb") bs->kind = barcode_kind::imb;
        else problems->push_back({e->line, "barcode must be postnet or imb"});
    }
    if (const entry *e = seen[1]) {
        if (e->value.size() == 2 && all_digits(e->value) && e->value[1] <= '4') bs->barcode_id = e->value;
        else problems->push_back({e->line, "barcode_id must be 2 digits, second 0-4"});
    }
    if (const entry *e = seen[2]) {
        if (e->value.size() == 3 && all_digits(e->value)) bs->service_type = e->value;
        else problems->push_back({e->line, "service_type must be 3 digits"});
    }
    bool mailer_ok = false;
    if (const entry *e = seen[3]) {
        const std::string &v = e->value;
        if (!all_digits(v) || (v.size() != 6 && v.size() != 9))
            problems->push_back({e->line, "mailer_id must be 6 or 9 digits"});
        else if (v.size() == 6 && v[0] == '9')
            problems->push_back({e->line, "a 6-digit mailer_id cannot begin with 9"});
        else if (v.size() == 9 && v[0] != '9')
            problems->push_back({e->line, "a 9-digit mailer_id must begin with 9"});
        else {
            bs->mailer_id = v;
            mailer_ok = true;
        }
    }
    if (const entry *e = seen[4]) {
        // The serial number has 9 digits after a 6-digit mailer ID and 6
        // after a 9-digit one; without a usable mailer ID, at most 9.
        barcode_settings sized;
        sized.mailer_id = mailer_ok ? bs->mailer_id : "123456";
        uint32_t limit = imb_serial_limit(sized);
        const std::string &v = e->value;
        size_t lead = v.find_first_not_of('0');
        bool ok = all_digits(v) && (lead == std::string::npos || v.size() - lead <= 9);
        unsigned long value = ok ? std::stoul(v) : 0;
        if (ok && value < limit) {
            bs->next_serial = static_cast<uint32_t>(value);
        } else {
            char text[48];
            std::snprintf(text, sizeof text, "next_serial must be 0 to %lu", static_cast<unsigned long>(limit - 1));
            problems->push_back({e->line, text});
        }
    }
    if (bs->kind == barcode_kind::imb) {
        if (!seen[2]) problems->push_back({INT_MAX, "service_type is missing"});
        if (!seen[3]) problems->push_back({INT_MAX, "mailer_id is missing"});
    }
}

// The name of the file as the user sees it, for messages.
std::string file_name(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes bytes to path by way of a new file in the same folder renamed over
// it. Returns "" or the reason it failed (the old file then stays).
std::string replace_file(const std::string &path, const std::string &bytes) {
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) return std::strerror(errno);

    struct stat st;
    mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    int error = 0;
    if (fchmod(fd, mode) != 0) error = errno;
    for (size_t done = 0; error == 0 && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno != EINTR) error = errno;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return std::strerror(error);
    }

    // The rename itself reaches the disk with the folder.
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return "";
}

// The file's line end: CR LF when its first line ends so, else LF.
std::string line_end(const std::string &bytes) {
    size_t lf = bytes.find('\n');
    return lf != std::string::npos && lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

std::string load_barcode_settings(const std::string &name, barcode_settings *out) {
    *out = barcode_settings();
    std::string path = plat::existing_path(name);
    out->path = path.empty() ? name : path;
    std::string shown_name = file_name(out->path);
    if (path.empty()) return shown_name + " names a drive without a folder" + FALLBACK;

    struct stat st;
    std::string bytes, error;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return "";  // no file: POSTNET
        error = std::string("cannot be read: ") + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) error = "a folder";
    else if (!S_ISREG(st.st_mode)) error = "not a regular file";
    else if (!read_whole_file(path, &bytes, &error)) error = "cannot be read: " + error;
    else if (static_cast<long>(bytes.size()) > MAX_FILE_SIZE) error = "too large for a settings file";
    if (!error.empty()) {
        *out = barcode_settings();
        out->path = path;
        return shown_name + " is " + error + FALLBACK;
    }

    std::vector<problem> problems;
    std::vector<entry> entries = parse(bytes, &problems);
    apply_entries(entries, out, &problems);
    if (problems.empty() && out->kind == barcode_kind::imb && !imb_encoder_works())
        problems.push_back({INT_MAX, "the IMb encoder failed its self-check"});
    if (problems.empty()) return "";

    const problem &first = *std::min_element(problems.begin(), problems.end(),
                                             [](const problem &a, const problem &b) { return a.line < b.line; });
    *out = barcode_settings();
    out->path = path;
    if (first.line == INT_MAX) return shown_name + ": " + first.text + FALLBACK;
    return shown_name + " line " + std::to_string(first.line) + ": " + first.text + FALLBACK;
}

std::string save_next_serial(barcode_settings *bs) {
    std::string bytes, error;
    std::string number = std::to_string(bs->next_serial);
    struct stat st;
    if (stat(bs->path.c_str(), &st) != 0 && errno == ENOENT) {
        bytes = "# Barcode settings of Pelimar\n"
                "barcode = imb\n"
                "barcode_id = " + bs->barcode_id + "\n"
                "service_type = " + bs->service_type + "\n"
                "mailer_id = " + bs->mailer_id + "\n"
                "next_serial = " + number + "\n";
    } else {
        if (!read_whole_file(bs->path, &bytes, &error)) return error;
        if (static_cast<long>(bytes.size()) > MAX_FILE_SIZE) return "the file is too large";
        std::vector<problem> ignored;
        std::vector<entry> entries = parse(bytes, &ignored);
        auto serial = std::find_if(entries.begin(), entries.end(),
                                   [](const entry &e) { return e.key == "next_serial"; });
        if (serial != entries.end()) {
            bytes.replace(serial->value_start, serial->value_end - serial->value_start, number);
        } else {
            // A new last line, before a Ctrl-Z that ends the text.
            size_t end = text_end(bytes);
            std::string eol = line_end(bytes);
            std::string line = "next_serial = " + number + eol;
            if (end > 0 && bytes[end - 1] != '\n') line = eol + line;
            bytes.insert(end, line);
        }
    }
    std::string result = replace_file(bs->path, bytes);
    if (result.empty()) bs->serial_unsaved = false;
    return result;
}

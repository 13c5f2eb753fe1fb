#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

// Where the bytes of a printer stream go: a file descriptor (a file, a
// device, or the pipe of a command), or a string in tests.
struct printer_sink {
    int fd = -1;
    FILE *pipe = nullptr;  // the command's stream, closed with pclose
    bool device = false;   // a character device: may answer for its status
    std::string *memory = nullptr;
};

// The sink of the open printer stream, asked for the port status.
printer_sink *current_sink = nullptr;
int test_status = -1;

constexpr int STATUS_SELECTED = 0x10;

bool write_all(printer_sink *s, const char *data, size_t n) {
    if (s->memory) {
        s->memory->append(data, n);
        return true;
    }
    while (n > 0) {
        ssize_t done = ::write(s->fd, data, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

// Text mode: each line feed goes out as carriage return and line feed. The
// text between line feeds is copied in runs, not byte by byte: a bulk run
// sends hundreds of megabytes through here.
ssize_t sink_write(void *cookie, const char *buf, size_t size) {
    auto *s = static_cast<printer_sink *>(cookie);
    char out[16384];
    size_t used = 0;
    const char *end = buf + size;
    while (buf < end) {
        const char *lf = static_cast<const char *>(std::memchr(buf, '\n', static_cast<size_t>(end - buf)));
        size_t run = static_cast<size_t>((lf ? lf : end) - buf);
        while (run > 0) {
            if (used == sizeof out) {
                if (!write_all(s, out, used)) return 0;
                used = 0;
            }
            size_t n = run < sizeof out - used ? run : sizeof out - used;
            std::memcpy(out + used, buf, n);
            used += n;
            buf += n;
            run -= n;
        }
        if (lf) {
            if (used + 2 > sizeof out) {
                if (!write_all(s, out, used)) return 0;
                used = 0;
            }
            out[used++] = '\r';
            out[used++] = '\n';
            ++buf;
        }
    }
    if (used > 0 && !write_all(s, out, used)) return 0;
    return static_cast<ssize_t>(size);
}

int sink_close(void *cookie) {
    auto *s = static_cast<printer_sink *>(cookie);
    if (current_sink == s) current_sink = nullptr;
    int result = 0;
    if (s->pipe) {
        if (pclose(s->pipe) == -1) result = EOF;
    } else if (s->fd >= 0) {
        if (::close(s->fd) != 0) result = EOF;
    }
    delete s;
    return result;
}

FILE *wrap(printer_sink *s) {
    cookie_io_functions_t io{};
    io.write = sink_write;
    io.close = sink_close;
    FILE *f = fopencookie(s, "w", io);
    if (!f) {
        int saved = errno;
        sink_close(s);
        errno = saved;
    }
    return f;
}

// Opens the sink PELIM_PRINTER names; false when it cannot be opened.
bool open_sink(printer_sink *s) {
    const char *name = std::getenv("PELIM_PRINTER");
    if (!name || !*name) name = "pelim.prn";
    if (name[0] == '|') {
        s->pipe = popen(name + 1, "we");
        if (!s->pipe) return false;
        s->fd = fileno(s->pipe);
        // A command that ends early must not end the program with SIGPIPE;
        // a write that fails is not reported, as with any printer.
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }
    struct stat st;
    if (stat(name, &st) == 0 && S_ISCHR(st.st_mode)) {
        s->device = true;
        s->fd = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } else {
        s->fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    }
    return s->fd >= 0;
}

}  // namespace

FILE *printer_open() {
    auto *s = new printer_sink;
    if (!open_sink(s)) {
        int saved = errno;
        delete s;
        errno = saved;
        return nullptr;
    }
    FILE *f = wrap(s);
    if (f) current_sink = s;
    return f;
}

FILE *printer_open_memory(std::string *sink) {
    auto *s = new printer_sink;
    s->memory = sink;
    return wrap(s);
}

int printer_close(FILE *stream) { return stream ? std::fclose(stream) : EOF; }

// The lp driver reports the printer's status lines as the parallel port's
// status register reads them. The BIOS byte has the same bits with
// acknowledge (6) and error (3) inverted; selected (4) and out of paper (5)
// are the same in both.
int printer_port_status(int port) {
    (void)port;  // one printer: every port is the sink's
    if (test_status >= 0) return test_status;
    if (!current_sink || !current_sink->device) return STATUS_SELECTED;
    int raw = 0;
    if (ioctl(current_sink->fd, LPGETSTATUS, &raw) != 0) return STATUS_SELECTED;
    return (raw ^ (LP_PACK | LP_PERRORP)) & 0xF8;
}

void printer_set_test_status(int status_byte) { test_status = status_byte < 0 ? -1 : status_byte & 0xFF; }

}  // namespace plat

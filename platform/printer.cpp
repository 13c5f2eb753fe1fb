#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

extern char **environ;

namespace plat {

namespace {

enum class sink_kind { memory, file, device, fifo, command, pdf };

// Where the bytes of a printer stream go, and how the job in progress
// stands.
struct printer_sink {
    sink_kind kind = sink_kind::file;
    std::string name;  // the path, or the command line
    FILE *stream = nullptr;
    std::string *memory = nullptr;
    // The file, device or FIFO; for a command, the pipe to the command of
    // the job in progress. -1 when not open (a FIFO nobody reads yet, a
    // command between jobs).
    int fd = -1;
    pid_t child = -1;             // the command of the job in progress
    bool finishing = false;       // its input is complete; waiting for it to end
    printer_job_result job;       // how the job in progress stands
    bool stopped_reading = false; // the command left bytes of the job unread
    int writing = 0;              // writes in progress (the wait handler may run in one)
    bool shut = false;            // closed while a write was in progress: drops all
    // A PDF sink: the job's printer bytes, kept until the job ends; then
    // its PDF goes to the next numbered file of the path in name, or to
    // the command in pdf_command when that is set.
    std::string job_bytes;
    std::string pdf_command;
    bool sending_pdf = false;     // the job's PDF is being written out
};

std::vector<printer_sink *> open_sinks;
printer_sink *current_sink = nullptr;  // the program's printer, asked for the port status
int test_status = -1;
int wait_override = -1;
printer_wait_handler wait_handler = nullptr;
pdf_converter converter = nullptr;
std::string open_error;

constexpr int STATUS_SELECTED = 0x10;
constexpr int STATUS_NOT_SELECTED = 0x00;
constexpr int DEFAULT_WAIT_MS = 10000;
constexpr int STEP_MS = 20;  // how often a stuck sink is looked at again
const char LOG_FILE[] = "pelim.log";

int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void sleep_ms(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

int wait_ms() {
    if (wait_override >= 0) return wait_override;
    const char *text = std::getenv("PELIM_PRINTER_WAIT");
    if (text && *text) {
        char *end = nullptr;
        double seconds = std::strtod(text, &end);
        if (*end == '\0' && seconds >= 0 && seconds <= 86400) return static_cast<int>(seconds * 1000);
    }
    return DEFAULT_WAIT_MS;
}

printer_sink *sink_of(FILE *stream) {
    for (printer_sink *s : open_sinks)
        if (s->stream == stream) return s;
    return nullptr;
}

// Appends a line to pelim.log, where the commands' own output goes too.
void log_line(const std::string &text) {
    int fd = ::open(LOG_FILE, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return;
    std::string line = "pelim: " + text + "\n";
    ssize_t ignored = ::write(fd, line.data(), line.size());
    (void)ignored;
    ::close(fd);
}

// The first failure of a job is the one reported.
void fail(printer_sink *s, const std::string &text) {
    if (s->job.result != printer_job_result::PRINTED) return;
    s->job.result = printer_job_result::FAILED;
    s->job.text = text;
}

void fail_errno(printer_sink *s, int err) { fail(s, std::string("Printer failed: ") + std::strerror(err)); }

void cancel(printer_sink *s) {
    if (s->job.result != printer_job_result::PRINTED) return;
    s->job.result = printer_job_result::CANCELLED;
    s->job.text = "Print cancelled at user request";
}

// The sink took nothing for the printer wait: asks the wait handler.
bool keep_waiting() { return wait_handler && wait_handler(); }

bool writable(int fd) {
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLOUT);
}

// Bytes written to the command's pipe that it has not read yet.
int unread_bytes(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

// Whether the command has ended, without collecting its status.
bool child_ended(const printer_sink *s) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(s->child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == s->child;
}

// Opens a FIFO for writing without waiting for a reader: 0, ENXIO when
// nobody reads it, or another errno.
int open_fifo(printer_sink *s) {
    if (s->fd >= 0) return 0;
    s->fd = ::open(s->name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return s->fd >= 0 ? 0 : errno;
}

// Starts the command of a job: sh -c with the job's bytes as its input and
// pelim.log as its output, in a process group of its own (so giving the job
// up ends all of it), with the signals the program ignores back to normal.
bool start_command(printer_sink *s) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
        fail(s, std::string("Printer command failed: ") + std::strerror(errno));
        return false;
    }
    log_line("print job for: " + s->name);
    int log = ::open(LOG_FILE, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (log < 0) log = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[0], 0);
    if (log >= 0) {
        posix_spawn_file_actions_adddup2(&actions, log, 1);
        posix_spawn_file_actions_adddup2(&actions, log, 2);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, mask;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGWINCH}) sigaddset(&defaults, sig);
    sigemptyset(&mask);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &mask);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::string command = s->name;
    char sh[] = "sh", dash_c[] = "-c";
    char *argv[] = {sh, dash_c, &command[0], nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(p[0]);
    if (log >= 0) ::close(log);
    if (rc != 0) {
        ::close(p[1]);
        fail(s, std::string("Printer command failed: ") + std::strerror(rc));
        return false;
    }
    fcntl(p[1], F_SETFL, fcntl(p[1], F_GETFL) | O_NONBLOCK);
    s->fd = p[1];
    s->child = pid;
    s->finishing = false;
    return true;
}

// Waits for a FIFO reader; false when the job failed or was given up.
bool wait_for_reader(printer_sink *s) {
    int64_t deadline = now_ms() + wait_ms();
    for (;;) {
        int err = open_fifo(s);
        if (err == 0) return true;
        if (err != ENXIO) {
            fail_errno(s, err);
            return false;
        }
        if (now_ms() < deadline) {
            sleep_ms(STEP_MS);
        } else if (keep_waiting()) {
            if (s->shut) return false;
            deadline = now_ms() + wait_ms();
        } else {
            cancel(s);
            return false;
        }
    }
}

// Writes to the sink without ever blocking for good. Once the job has
// failed or was given up, the rest of its bytes are dropped.
void write_all(printer_sink *s, const char *data, size_t n) {
    if (s->shut || s->stopped_reading || s->job.result != printer_job_result::PRINTED) return;
    if (s->memory) {
        s->memory->append(data, n);
        return;
    }
    if (s->kind == sink_kind::pdf && !s->sending_pdf) {
        s->job_bytes.append(data, n);
        return;
    }
    bool to_command = s->kind == sink_kind::command || (s->kind == sink_kind::pdf && !s->pdf_command.empty());
    if (to_command && s->child < 0 && !start_command(s)) return;
    if (s->kind == sink_kind::fifo && s->fd < 0 && !wait_for_reader(s)) return;
    int64_t deadline = now_ms() + wait_ms();
    while (n > 0) {
        ssize_t done = ::write(s->fd, data, n);
        if (done > 0) {
            data += done;
            n -= static_cast<size_t>(done);
            deadline = now_ms() + wait_ms();
            continue;
        }
        int err = done < 0 ? errno : EAGAIN;
        if (err == EINTR) continue;
        if (err == EAGAIN) {
            int64_t left = deadline - now_ms();
            if (left > 0) {
                pollfd p{s->fd, POLLOUT, 0};
                poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
            } else if (keep_waiting()) {
                if (s->shut) return;
                deadline = now_ms() + wait_ms();
            } else {
                cancel(s);
                return;
            }
            continue;
        }
        if (err == EPIPE && to_command) {
            // The command stopped reading; its exit status says more.
            s->stopped_reading = true;
            return;
        }
        fail_errno(s, err);
        return;
    }
}

// Text mode: each line feed goes out as carriage return and line feed. The
// text between line feeds is copied in runs, not byte by byte: a bulk run
// sends hundreds of megabytes through here.
ssize_t sink_write(void *cookie, const char *buf, size_t size) {
    auto *s = static_cast<printer_sink *>(cookie);
    ++s->writing;
    // Copied in runs between line feeds, 16 KB at a time: a bulk run sends
    // hundreds of megabytes through here.
    char out[16384];
    size_t used = 0;
    const char *end = buf + size;
    while (buf < end) {
        const char *lf = static_cast<const char *>(std::memchr(buf, '\n', static_cast<size_t>(end - buf)));
        size_t run = static_cast<size_t>((lf ? lf : end) - buf);
        while (run > 0) {
            if (used == sizeof out) {
                write_all(s, out, used);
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
                write_all(s, out, used);
                used = 0;
            }
            out[used++] = '\r';
            out[used++] = '\n';
            ++buf;
        }
    }
    if (used > 0) write_all(s, out, used);
    --s->writing;
    // Failures belong to the job and are reported when it ends, so the
    // stream itself never holds back bytes.
    return static_cast<ssize_t>(size);
}

void end_command_now(printer_sink *s) {
    if (s->fd >= 0) ::close(s->fd);
    s->fd = -1;
    if (s->child > 0) {
        kill(-s->child, SIGKILL);
        kill(s->child, SIGKILL);
        int status = 0;
        while (waitpid(s->child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    s->child = -1;
}

// The end of a command's job: it reads the rest of its input, which is then
// closed, and ends. A command that leaves bytes unread, or ends with a
// failure status, fails the job; one that takes longer than the printer wait
// is a printer that is not ready.
void finish_command(printer_sink *s) {
    if (s->child < 0) return;
    if (s->job.result == printer_job_result::CANCELLED) {  // given up while writing
        end_command_now(s);
        log_line("print job given up; the command was stopped");
        return;
    }
    s->finishing = true;
    int64_t deadline = now_ms() + wait_ms();
    bool given_up = false;
    // First every byte read, or the command ended.
    while (s->fd >= 0 && !s->stopped_reading && unread_bytes(s->fd) > 0 && !child_ended(s)) {
        if (now_ms() < deadline) {
            sleep_ms(STEP_MS);
        } else if (keep_waiting()) {
            deadline = now_ms() + wait_ms();
        } else {
            given_up = true;
            break;
        }
    }
    if (!given_up && s->fd >= 0 && unread_bytes(s->fd) > 0) s->stopped_reading = true;
    if (s->fd >= 0) ::close(s->fd);
    s->fd = -1;
    // Then the command's end.
    deadline = now_ms() + wait_ms();
    int status = 0;
    while (!given_up) {
        pid_t r = waitpid(s->child, &status, WNOHANG);
        if (r == s->child) break;
        if (r < 0 && errno != EINTR) {  // already collected elsewhere: nothing known
            status = 0;
            break;
        }
        if (now_ms() < deadline) {
            sleep_ms(STEP_MS);
        } else if (keep_waiting()) {
            deadline = now_ms() + wait_ms();
        } else {
            given_up = true;
        }
    }
    s->finishing = false;
    if (given_up) {
        end_command_now(s);
        cancel(s);
        log_line("print job given up; the command was stopped");
        return;
    }
    s->child = -1;
    char text[96];
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        std::snprintf(text, sizeof text, "exit status %d", WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        std::snprintf(text, sizeof text, "ended by signal %d", WTERMSIG(status));
    } else if (s->stopped_reading) {
        std::snprintf(text, sizeof text, "it stopped reading");
    } else {
        return;
    }
    fail(s, std::string("Printer command failed: ") + text + ", see pelim.log");
    log_line(std::string("the print job failed: ") + text);
}

// The numbered file a PDF job goes to: the path with -1, -2, ... before its
// extension, the first number not taken yet, so no earlier job is lost.
// Opens it (created, never replacing a file); -1 with errno on failure.
int open_numbered_pdf(const std::string &path, std::string &name) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        dot = path.size();
    for (int n = 1; n < 100000; ++n) {
        name = path.substr(0, dot) + "-" + std::to_string(n) + path.substr(dot);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The end of a PDF job: its bytes drawn as PDF, written to the next
// numbered file or sent to the command as any command's job is.
void finish_pdf(printer_sink *s) {
    std::string bytes;
    bytes.swap(s->job_bytes);
    if (bytes.empty() || s->job.result != printer_job_result::PRINTED) return;
    std::string pdf, error;
    if (!converter) {
        fail(s, "Printer failed: this program cannot make PDF");
        return;
    }
    if (!converter(bytes, pdf, error)) {
        fail(s, "Printer failed: no PDF made: " + error);
        return;
    }
    if (!s->pdf_command.empty()) {
        s->sending_pdf = true;
        write_all(s, pdf.data(), pdf.size());
        s->sending_pdf = false;
        finish_command(s);
        return;
    }
    std::string name;
    int fd = open_numbered_pdf(s->name, name);
    if (fd < 0) {
        fail_errno(s, errno);
        return;
    }
    s->fd = fd;
    s->sending_pdf = true;
    write_all(s, pdf.data(), pdf.size());
    s->sending_pdf = false;
    if (::close(fd) != 0) fail_errno(s, errno);
    s->fd = -1;
    if (s->job.result != printer_job_result::PRINTED) std::remove(name.c_str());
}

int sink_close(void *cookie) {
    auto *s = static_cast<printer_sink *>(cookie);
    open_sinks.erase(std::remove(open_sinks.begin(), open_sinks.end(), s), open_sinks.end());
    if (current_sink == s) current_sink = nullptr;
    int result = 0;
    if (s->kind == sink_kind::pdf) {
        finish_pdf(s);
        if (s->job.result != printer_job_result::PRINTED) result = EOF;
    } else if (s->kind == sink_kind::command) {
        finish_command(s);
        if (s->job.result != printer_job_result::PRINTED) result = EOF;
    } else if (s->fd >= 0 && ::close(s->fd) != 0) {
        result = EOF;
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
        if (s->fd >= 0) ::close(s->fd);
        delete s;
        return nullptr;
    }
    s->stream = f;
    open_sinks.push_back(s);
    return f;
}

// Opens the sink PELIM_PRINTER names; false (with open_error) when it
// cannot be opened. Nothing here waits: a FIFO without a reader and a
// device are opened without blocking.
bool open_sink(printer_sink *s) {
    const char *value = std::getenv("PELIM_PRINTER");
    std::string name = value && *value ? value : "pelim.prn";
    if (name.compare(0, 4, "pdf:") == 0) {
        // Each job drawn as PDF: to numbered files of a path, or to a command.
        s->kind = sink_kind::pdf;
        std::string target = name.substr(4);
        if (!target.empty() && target[0] == '|') {
            s->pdf_command = target.substr(1);
            if (s->pdf_command.find_first_not_of(" \t") == std::string::npos) {
                open_error = "no command after 'pdf:|' in PELIM_PRINTER";
                return false;
            }
            s->name = s->pdf_command;
        } else {
            if (target.empty()) {
                open_error = "no file name after 'pdf:' in PELIM_PRINTER";
                return false;
            }
            s->name = target;
        }
        return true;
    }
    if (name[0] == '|') {
        s->kind = sink_kind::command;
        s->name = name.substr(1);
        if (s->name.find_first_not_of(" \t") == std::string::npos) {
            open_error = "no printer command after '|' in PELIM_PRINTER";
            return false;
        }
        return true;
    }
    s->name = name;
    struct stat st;
    bool exists = stat(name.c_str(), &st) == 0;
    int err = 0;
    if (exists && S_ISFIFO(st.st_mode)) {
        s->kind = sink_kind::fifo;
        err = open_fifo(s);
        if (err == ENXIO) err = 0;  // nobody reads it yet: not ready, not an error
    } else {
        s->kind = exists && S_ISCHR(st.st_mode) ? sink_kind::device : sink_kind::file;
        int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        if (s->kind == sink_kind::file) flags |= O_CREAT | O_APPEND;
        s->fd = ::open(name.c_str(), flags, 0666);
        if (s->fd < 0) err = errno;
    }
    if (err != 0) {
        open_error = "cannot open the printer " + name + ": " + std::strerror(err);
        return false;
    }
    return true;
}

// Whether the sink takes bytes now.
bool takes_bytes(printer_sink *s) {
    switch (s->kind) {
    case sink_kind::memory:
    case sink_kind::pdf: return true;
    case sink_kind::fifo:
        if (s->fd < 0) return open_fifo(s) == 0;
        return writable(s->fd);
    case sink_kind::command:
        if (s->child < 0 || child_ended(s)) return true;
        if (s->fd < 0) return false;  // input closed, still running
        if (s->finishing) return unread_bytes(s->fd) == 0;
        return writable(s->fd);
    default:
        return s->fd < 0 || writable(s->fd);
    }
}

}  // namespace

FILE *printer_open() {
    // A command or FIFO reader that goes away fails the job; the write
    // reports EPIPE instead of the signal ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    open_error.clear();
    auto *s = new printer_sink;
    if (!open_sink(s)) {
        if (s->fd >= 0) ::close(s->fd);
        delete s;
        return nullptr;
    }
    FILE *f = wrap(s);
    if (!f) {
        open_error = std::string("cannot open the printer: ") + std::strerror(errno);
        return nullptr;
    }
    current_sink = sink_of(f);
    return f;
}

const std::string &printer_open_error() { return open_error; }

FILE *printer_open_memory(std::string *sink) {
    auto *s = new printer_sink;
    s->kind = sink_kind::memory;
    s->memory = sink;
    return wrap(s);
}

printer_job_result printer_end_job(FILE *stream) {
    printer_sink *s = sink_of(stream);
    if (!s) return printer_job_result();
    std::fflush(stream);
    if (s->kind == sink_kind::pdf) finish_pdf(s);
    if (s->kind == sink_kind::command) finish_command(s);
    if (s->kind == sink_kind::fifo && s->job.result == printer_job_result::FAILED && s->fd >= 0) {
        ::close(s->fd);  // the reader went away: open it anew for the next job
        s->fd = -1;
    }
    printer_job_result result = s->job;
    s->job = printer_job_result();
    s->stopped_reading = false;
    std::clearerr(stream);
    return result;
}

int printer_close(FILE *stream) {
    if (!stream) return EOF;
    printer_sink *s = sink_of(stream);
    if (s && s->writing > 0) {
        // Closed from inside one of its own writes (the program ends while
        // the printer-ready prompt waits): the sink is shut and the stream
        // left as it is, dropping whatever still reaches it.
        if (s->kind == sink_kind::command) end_command_now(s);
        else if (s->fd >= 0) ::close(s->fd);
        s->fd = -1;
        s->shut = true;
        return EOF;
    }
    bool printed = printer_end_job(stream).printed();
    int rc = std::fclose(stream);
    return rc == 0 && printed ? 0 : EOF;
}

void printer_set_wait_handler(printer_wait_handler handler) { wait_handler = handler; }

void printer_set_pdf_converter(pdf_converter convert) { converter = convert; }

void printer_set_wait_ms(int ms) { wait_override = ms < 0 ? -1 : ms; }

// The lp driver reports the printer's status lines as the parallel port's
// status register reads them. The BIOS byte has the same bits with
// acknowledge (6) and error (3) inverted; selected (4) and out of paper (5)
// are the same in both.
int printer_port_status(int port) {
    (void)port;  // one printer: every port is the sink's
    if (test_status >= 0) return test_status;
    printer_sink *s = current_sink;
    if (!s) return STATUS_SELECTED;
    int raw = 0;
    if (s->kind == sink_kind::device && s->fd >= 0 && ioctl(s->fd, LPGETSTATUS, &raw) == 0)
        return (raw ^ (LP_PACK | LP_PERRORP)) & 0xF8;
    return takes_bytes(s) ? STATUS_SELECTED : STATUS_NOT_SELECTED;
}

void printer_set_test_status(int status_byte) { test_status = status_byte < 0 ? -1 : status_byte & 0xFF; }

}  // namespace plat

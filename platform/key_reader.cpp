#include "platform/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace plat {

int64_t fd_input_source::now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int fd_input_source::read_some(unsigned char *buf, int size, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? INPUT_INTERRUPTED : INPUT_LOST;
    if (ready == 0) return 0;
    if (p.revents & POLLNVAL) return INPUT_LOST;
    // A hang-up may still leave bytes to read; the read tells.
    ssize_t n = ::read(fd, buf, static_cast<size_t>(size));
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return INPUT_INTERRUPTED;
    return INPUT_LOST;  // end of input, or EIO once the terminal is gone
}

int esc_delay_from_environment() {
    const char *text = std::getenv("ESCDELAY");
    if (!text || !*text) return DEFAULT_ESC_DELAY_MS;
    char *end = nullptr;
    long ms = std::strtol(text, &end, 10);
    if (*end != '\0' || ms < 0 || ms > 10000) return DEFAULT_ESC_DELAY_MS;
    return static_cast<int>(ms);
}

void key_reader::feed(const unsigned char *bytes, int n) {
    for (int i = 0; i < n; ++i) {
        decoder.feed_byte(bytes[i]);
        // The delay runs from the byte that began the sequence waiting now:
        // an Esc or a UTF-8 lead byte (either ends one begun before it).
        if (decoder.waiting() && (bytes[i] == 0x1B || bytes[i] >= 0xC0)) deadline = source.now_ms() + esc_delay_ms;
    }
}

int key_reader::next_byte() {
    for (;;) {
        if (decoder.take_refused() > 0) return INPUT_REFUSED;
        if (decoder.has_output()) return decoder.next_byte();
        int timeout = -1;
        if (decoder.waiting()) {
            int64_t left = deadline - source.now_ms();
            timeout = left > 0 ? static_cast<int>(left) : 0;
        }
        unsigned char buf[256];
        int n = source.read_some(buf, sizeof buf, timeout);
        if (n > 0) feed(buf, n);
        else if (n == 0 && timeout >= 0 && source.now_ms() >= deadline) decoder.timeout();
        else if (n < 0) return n;
    }
}

bool key_reader::key_waiting() {
    if (decoder.has_output() || decoder.waiting()) return true;
    unsigned char buf[256];
    int n = source.read_some(buf, sizeof buf, 0);
    if (n > 0) feed(buf, n);
    return n == INPUT_LOST || decoder.has_output() || decoder.waiting();
}

}  // namespace plat

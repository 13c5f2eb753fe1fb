/*
 * Reads and writes text with DOS line ends and Ctrl-Z as end of file, one byte at a time through
 * stdio.
 */
#include "platform/textfile.h"

namespace plat {

namespace {
constexpr int CTRL_Z = 0x1A;
}

char *text_gets(char *buf, int n, FILE *f) {
    if (n <= 0) return nullptr;
    int used = 0;
    bool ended = false;  // end of file or Ctrl-Z
    while (used < n - 1) {
        int c = std::getc(f);
        if (c == EOF) {
            ended = true;
            break;
        }
        if (c == CTRL_Z) {
            // Left in the stream, so every later read ends there too.
            std::ungetc(c, f);
            ended = true;
            break;
        }
        if (c == '\r') {
            int next = std::getc(f);
            // A lone CR is kept as data and the byte after it is pushed back, so "a\rb" reads as
            // a, CR, b.
            if (next == '\n') c = '\n';
            else if (next != EOF) std::ungetc(next, f);
        }
        buf[used++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    // A line cut off by end of file or Ctrl-Z is still returned.
    if (used == 0 && ended) return nullptr;
    buf[used] = '\0';
    return buf;
}

int text_puts(const char *text, FILE *f) {
    int written = 0;
    for (const char *p = text; *p; ++p) {
        if (*p == '\n') {
            if (std::putc('\r', f) == EOF) return EOF;
            ++written;
        }
        if (std::putc(static_cast<unsigned char>(*p), f) == EOF) return EOF;
        ++written;
    }
    return written;
}

}  // namespace plat

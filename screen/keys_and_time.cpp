// Key reading in the program's key convention, waiting whole seconds, and
// trimming trailing spaces.
#include <cstring>

#include "platform/services.h"
#include "screen/form_state.h"
#include "screen/scr.h"

int scr_read_byte() {
    plat::console &c = plat::con();
    c.refresh();
    return c.read_byte();
}

int scr_read_key() {
    int b = scr_read_byte();
    if (b != 0) {
        if (b >= 'a' && b <= 'z') b -= 'a' - 'A';
        return b;
    }
    return scr_read_byte();
}

void scr_wait_seconds(int32_t seconds) {
    // Whatever was drawn stays visible during the wait.
    plat::con().refresh();
    plat::clock_source &clk = plat::clock();
    int64_t until = clk.now_seconds() + seconds;
    // Sleep in short steps rather than spin until the whole-second time of
    // day reaches the target.
    while (clk.now_seconds() < until) clk.sleep_ms(50);
}

void scr_trim_right(char *text) {
    if (!text) return;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') --n;
    text[n] = '\0';
}

// Shared pieces of the screen library tests: a fixture that installs a
// memory console, key scripts, and a small form builder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/memory_console.h"
#include "platform/services.h"
#include "screen/scr.h"

// A key in a script: a plain byte, or X | scan code for an extended key.
constexpr int X = 0x100;

inline void feed(plat::memory_console &mc, const std::vector<int> &script) {
    for (int k : script) {
        if (k & X) mc.key(k & 0xFF);
        else mc.byte(k);
    }
}

// Plain bytes of a text, then more keys.
inline std::vector<int> keys(const std::string &typed, std::initializer_list<int> more = {}) {
    std::vector<int> v(typed.begin(), typed.end());
    for (auto &c : v) c &= 0xFF;
    v.insert(v.end(), more);
    return v;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { plat::set_console(&mc); }
    void TearDown() override { plat::set_console(nullptr); }
    plat::memory_console mc;
};

struct field_spec {
    int length;
    uint8_t flags;
    const char *text;
};

// A form of up to 8 fields, field i on row 4 + i at column 10 unless placed
// otherwise, with 100-byte buffers filled with '#' behind the text so a
// write past the text's end shows.
struct test_form {
    scr_field f[9];
    char buf[9][100];

    explicit test_form(const std::vector<field_spec> &fields, int colour = 112) {
        std::memset(f, 0, sizeof f);
        std::memset(buf, '#', sizeof buf);
        f[0].row = static_cast<int16_t>(colour);
        int i = 0;
        for (const field_spec &s : fields) {
            ++i;
            f[i].row = static_cast<int16_t>(4 + i);
            f[i].col = 10;
            f[i].length = static_cast<uint16_t>(s.length);
            f[i].flags = s.flags;
            f[i].text = buf[i];
            std::strcpy(buf[i], s.text);
        }
        f[0].length = static_cast<uint16_t>(i);
    }
    std::string text(int i) const { return f[i].text; }
};

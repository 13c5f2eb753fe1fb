// The key reader: the Esc delay measured on a scripted clock, lost input,
// refused characters, and the terminal's file descriptor as a source.
#include "platform/key_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/terminal_lost.h"
#include "tests/support/temp_folder.h"

using namespace plat;

namespace {

// Input that arrives at given times, on a clock that only moves when the
// reader waits. After the last arrival the input is lost.
class scripted_source : public input_source {
public:
    struct arrival {
        int64_t at_ms;
        std::string bytes;
    };
    explicit scripted_source(std::vector<arrival> script) : script(script.begin(), script.end()) {}

    int64_t now_ms() override { return now; }
    int read_some(unsigned char *buf, int size, int timeout_ms) override {
        if (script.empty()) return INPUT_LOST;
        arrival &next = script.front();
        if (timeout_ms >= 0 && next.at_ms > now + timeout_ms) {
            now += timeout_ms;
            return 0;
        }
        if (next.at_ms > now) now = next.at_ms;
        int n = static_cast<int>(next.bytes.size());
        if (n > size) n = size;
        for (int i = 0; i < n; ++i) buf[i] = static_cast<unsigned char>(next.bytes[i]);
        script.pop_front();
        return n;
    }

    int64_t now = 0;
    std::deque<arrival> script;
};

// Every byte the reader gives until the input is lost, with the time each
// came; a refusal shows as -3.
struct reading {
    std::vector<int> bytes;
    std::vector<int64_t> times;
};

reading read_all(std::vector<scripted_source::arrival> script, int delay = DEFAULT_ESC_DELAY_MS) {
    scripted_source source(std::move(script));
    key_reader reader(source, delay);
    reading r;
    for (int b = reader.next_byte(); b != INPUT_LOST; b = reader.next_byte()) {
        r.bytes.push_back(b);
        r.times.push_back(source.now);
    }
    return r;
}

std::vector<int> ext(int scan) { return {0, scan}; }

}  // namespace

TEST(KeyReader, EscThenADigitWithinTheDelayIsAFunctionKey) {
    struct {
        const char *what;
        std::vector<scripted_source::arrival> script;
        int delay;
        std::vector<int> bytes;
    } cases[] = {
        {"digit 200 ms later", {{0, "\x1b"}, {200, "1"}}, 400, ext(SC_F1)},
        {"digit 399 ms later", {{0, "\x1b"}, {399, "0"}}, 400, ext(SC_F10)},
        {"digit 500 ms later", {{0, "\x1b"}, {500, "1"}}, 400, {27, '1'}},
        {"Alt+digit: both at once", {{0, "\x1b" "5"}}, 400, ext(SC_F5)},
        {"a shorter ESCDELAY", {{0, "\x1b"}, {200, "1"}}, 100, {27, '1'}},
        {"Esc after a broken lead byte", {{0, "\xE3"}, {300, "\x1b"}, {500, "0"}}, 400, {INPUT_REFUSED, 0, SC_F10}},
        {"Esc and a sequence split in two", {{0, "\x1b["}, {50, "A"}}, 400, ext(SC_UP)},
    };
    for (const auto &c : cases) EXPECT_EQ(read_all(c.script, c.delay).bytes, c.bytes) << c.what;
}

TEST(KeyReader, LoneEscActsWhenTheDelayHasPassed) {
    reading r = read_all({{1000, "\x1b"}, {5000, "x"}});
    ASSERT_EQ(r.bytes, (std::vector<int>{27, 'x'}));
    EXPECT_EQ(r.times[0], 1400);  // not before, and not only when the next key comes
    EXPECT_EQ(r.times[1], 5000);

    // A key that arrives at once is delivered at once.
    r = read_all({{1000, "a"}});
    EXPECT_EQ(r.times, std::vector<int64_t>{1000});
}

TEST(KeyReader, RefusedInputIsReportedAndTheNextKeyWorks) {
    reading r = read_all({{0, "\xFF"}, {100, "x"}, {200, "\xE2\x82\xAC"}, {300, "\x1b" "1"}});
    EXPECT_EQ(r.bytes, (std::vector<int>{INPUT_REFUSED, 'x', INPUT_REFUSED, 0, SC_F1}));
    // A lead byte whose continuation never comes is refused after the delay.
    r = read_all({{0, "\xC3"}, {2000, "y"}});
    EXPECT_EQ(r.bytes, (std::vector<int>{INPUT_REFUSED, 'y'}));
    EXPECT_EQ(r.times[0], 400);
}

TEST(KeyReader, LostInputEndsTheReadingEvenInsideASequence) {
    scripted_source source({{0, "ab\x1b"}});
    key_reader reader(source);
    EXPECT_EQ(reader.next_byte(), 'a');
    EXPECT_EQ(reader.next_byte(), 'b');
    EXPECT_EQ(reader.next_byte(), INPUT_LOST);
    EXPECT_EQ(reader.next_byte(), INPUT_LOST);
}

TEST(KeyReader, EscDelayFromTheEnvironment) {
    const struct {
        const char *value;
        int ms;
    } cases[] = {{nullptr, 400}, {"", 400}, {"150", 150}, {"0", 0}, {"abc", 400}, {"-5", 400}, {"99999", 400}};
    for (const auto &c : cases) {
        scoped_env env("ESCDELAY", c.value);
        EXPECT_EQ(esc_delay_from_environment(), c.ms) << (c.value ? c.value : "unset");
    }
}

TEST(FdInputSource, ReadsWaitsAndSeesTheEnd) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    fd_input_source source(p[0]);
    unsigned char buf[16];
    int64_t before = source.now_ms();
    EXPECT_EQ(source.read_some(buf, sizeof buf, 30), 0);  // nothing yet: the time passes
    EXPECT_GE(source.now_ms() - before, 25);
    ASSERT_EQ(write(p[1], "ab", 2), 2);
    ASSERT_EQ(source.read_some(buf, sizeof buf, -1), 2);
    EXPECT_EQ(buf[0], 'a');
    close(p[1]);  // the other end goes away: end of input
    EXPECT_EQ(source.read_some(buf, sizeof buf, -1), INPUT_LOST);
    close(p[0]);
}

// The exit path when the terminal is lost: the program's handler runs once,
// then the program exits with status 1.
namespace {
void closing_handler() {
    std::fputs("closing files\n", stderr);
    plat::terminal_lost();  // a second loss while closing exits at once
}
}  // namespace

TEST(TerminalLostDeathTest, HandlerRunsThenTheProgramExitsWithStatus1) {
    EXPECT_EXIT(
        {
            plat::set_terminal_lost_handler(closing_handler);
            plat::terminal_lost();
        },
        ::testing::ExitedWithCode(plat::TERMINAL_LOST_STATUS), "closing files");
    EXPECT_EXIT(
        {
            plat::set_terminal_lost_handler(nullptr);
            plat::terminal_lost();
        },
        ::testing::ExitedWithCode(1), "");
}

/*
 * Tests key_decoder, which turns curses key codes, code points and raw terminal bytes into output
 * bytes in which an extended key comes as 0 followed by a scan code. Input goes in through
 * feed_key, feed_char or feed_byte. While a sequence, a lone Esc or a UTF-8 lead byte is
 * incomplete, waiting() is true and nothing is output, and timeout() tells the decoder that the
 * pause has come. Output is pulled one byte at a time with next_byte, and take_refused returns the
 * count of inputs that gave nothing, then resets it.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

// NCURSES_NOMACROS stops curses from defining function-like macros over common names, and it must
// come before the include to take effect.
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <string>
#include <vector>

#include "platform/keys.h"

using plat::key_decoder;

namespace {

// drain empties the output queue, so a second call returns nothing until more input is fed.
std::vector<int> drain(key_decoder &d) {
    std::vector<int> bytes;
    while (d.has_output()) bytes.push_back(d.next_byte());
    return bytes;
}

// Characters arriving together, then a pause (the decoder's timeout).
std::vector<int> typed(const std::string &input) {
    key_decoder d;
    for (unsigned char c : input) d.feed_char(c);
    // A decoder still waiting on an Esc, a partial sequence or a lead byte is flushed here, which
    // is how a trailing Esc reaches the output.
    if (d.waiting()) d.timeout();
    return drain(d);
}

// For example, ext(72) is {0, 72}.
std::vector<int> ext(int scan) { return {0, scan}; }

// A table row holds a label for the failure message, the characters typed together, and the bytes
// expected.
struct sequence_case {
    const char *what;
    const char *input;
    std::vector<int> bytes;
};

}  // namespace

// KEY_A1, KEY_C1, KEY_A3 and KEY_C3 share the scan codes of Home, End, PgUp and PgDn, and
// KEY_F(13) gives 84, the same code as Shift+F1 in the sequence table.
TEST(KeyDecoder, CursesKeyCodesGiveDosBytes) {
    struct {
        int key;
        std::vector<int> bytes;
    } cases[] = {
        {KEY_F(1), ext(plat::SC_F1)},       {KEY_F(2), ext(60)},
        {KEY_F(5), ext(63)},                {KEY_F(9), ext(67)},
        {KEY_F(10), ext(plat::SC_F10)},     {KEY_F(11), ext(133)},
        {KEY_F(12), ext(134)},              {KEY_F(13), ext(84)},
        {KEY_UP, ext(72)},                  {KEY_DOWN, ext(80)},
        {KEY_LEFT, ext(75)},                {KEY_RIGHT, ext(77)},
        {KEY_PPAGE, ext(73)},               {KEY_NPAGE, ext(81)},
        {KEY_HOME, ext(71)},                {KEY_END, ext(79)},
        {KEY_A1, ext(71)},                  {KEY_C1, ext(79)},
        {KEY_A3, ext(73)},                  {KEY_C3, ext(81)},
        {KEY_IC, ext(82)},                  {KEY_DC, ext(83)},
        {KEY_BTAB, ext(15)},                {KEY_ENTER, {13}},
        {KEY_BACKSPACE, {8}},               {KEY_F(25), {}},
        {KEY_MOUSE, {}},                    {KEY_SLEFT, {}},
    };
    // A curses key is complete in itself, so the decoder never waits after one, and codes with no
    // mapping, such as KEY_F(25), KEY_MOUSE or KEY_SLEFT, give no bytes.
    for (const auto &c : cases) {
        key_decoder d;
        d.feed_key(c.key);
        EXPECT_FALSE(d.waiting());
        EXPECT_EQ(drain(d), c.bytes) << "curses key " << c.key;
    }
}

TEST(KeyDecoder, OrdinaryCharacters) {
    const sequence_case cases[] = {
        {"letters and digits pass", "aZ9;", {'a', 'Z', '9', ';'}},
        {"carriage return is Enter", "\r", {13}},
        {"line feed is Enter", "\n", {13}},
        {"tab", "\t", {9}},
        {"DEL is Backspace", "\x7f", {8}},
        {"Ctrl+H is Backspace", "\b", {8}},
        {"other control keys pass", "\x19\x03", {25, 3}},
    };
    for (const auto &c : cases) EXPECT_EQ(typed(c.input), c.bytes) << c.what;
    // A NUL byte would read as the prefix of an extended key: dropped.
    EXPECT_EQ(typed(std::string("\0x", 2)), std::vector<int>{'x'});
}

// These are sequences curses did not translate, so the decoder parses the Esc [ and Esc O forms
// itself. A number after the semicolon picks a variant: 5 with End gives Ctrl+End (117), 2 with P
// gives Shift+F1 (84), and 1 means no modifier. A modifier with no entry, such as 3 on Up, gives
// no bytes, and so does an unknown ~ number.
TEST(KeyDecoder, UndecodedEscapeSequences) {
    const sequence_case cases[] = {
        {"Home ~1", "\x1b[1~", ext(71)},          {"Home ~7", "\x1b[7~", ext(71)},
        {"End ~4", "\x1b[4~", ext(79)},           {"End ~8", "\x1b[8~", ext(79)},
        {"Home CSI H", "\x1b[H", ext(71)},        {"End CSI F", "\x1b[F", ext(79)},
        {"Home SS3 H", "\x1bOH", ext(71)},        {"End SS3 F", "\x1bOF", ext(79)},
        {"Ins", "\x1b[2~", ext(82)},              {"Del", "\x1b[3~", ext(83)},
        {"PgUp", "\x1b[5~", ext(73)},             {"PgDn", "\x1b[6~", ext(81)},
        {"Up", "\x1b[A", ext(72)},                {"Down", "\x1b[B", ext(80)},
        {"Right", "\x1b[C", ext(77)},             {"Left", "\x1b[D", ext(75)},
        {"Up SS3", "\x1bOA", ext(72)},            {"Left SS3", "\x1bOD", ext(75)},
        {"F1 SS3", "\x1bOP", ext(59)},            {"F2 SS3", "\x1bOQ", ext(60)},
        {"F3 SS3", "\x1bOR", ext(61)},            {"F4 SS3", "\x1bOS", ext(62)},
        {"F1 ~11", "\x1b[11~", ext(59)},          {"F4 ~14", "\x1b[14~", ext(62)},
        {"F5 ~15", "\x1b[15~", ext(63)},          {"F6 ~17", "\x1b[17~", ext(64)},
        {"F9 ~20", "\x1b[20~", ext(67)},          {"F10 ~21", "\x1b[21~", ext(68)},
        {"F11 ~23", "\x1b[23~", ext(133)},        {"F12 ~24", "\x1b[24~", ext(134)},
        {"console F1", "\x1b[[A", ext(59)},       {"console F5", "\x1b[[E", ext(63)},
        {"back-tab", "\x1b[Z", ext(15)},          {"keypad Enter", "\x1bOM", {13}},
        {"Ctrl+End xterm", "\x1b[1;5F", ext(117)}, {"Ctrl+End ~", "\x1b[4;5~", ext(117)},
        {"Ctrl+End rxvt", "\x1b[8^", ext(117)},   {"Shift+F1 xterm", "\x1b[1;2P", ext(84)},
        {"Shift+F1 SS3", "\x1bO2P", ext(84)},     {"Shift+F1 ~", "\x1b[11;2~", ext(84)},
        {"explicit no modifier", "\x1b[1;1A", ext(72)},
        {"unknown modified key dropped", "\x1b[1;3A", {}},
        {"unknown sequence dropped", "\x1b[99~", {}},
        {"two in a row", "\x1b[A\x1b[B", {0, 72, 0, 80}},
        {"sequence then text", "\x1b[3~ab", {0, 83, 'a', 'b'}},
    };
    for (const auto &c : cases) EXPECT_EQ(typed(c.input), c.bytes) << c.what;
}

// An Esc followed in the same burst by a digit becomes a function key, with 0 standing for F10.
// Followed by a letter in either case, it becomes that letter's Alt key. Any other character
// leaves the Esc as 27, followed by that character.
TEST(KeyDecoder, EscapeFollowedAtOnce) {
    const sequence_case cases[] = {
        {"Esc 1 is F1", "\x1b" "1", ext(59)},
        {"Esc 9 is F9", "\x1b" "9", ext(67)},
        {"Esc 0 is F10", "\x1b" "0", ext(68)},
        {"Esc c is Alt+C", "\x1b" "c", ext(46)},
        {"Esc C is Alt+C", "\x1b" "C", ext(46)},
        {"Esc then another key", "\x1bx", {27, 'x'}},
        {"Esc then Enter", "\x1b\r", {27, 13}},
        {"two Escs", "\x1b\x1b", {27, 27}},
        {"Esc before a sequence", "\x1b\x1b[A", {27, 0, 72}},
        {"cut-off sequence is delivered as typed", "\x1b[1", {27, '[', '1'}},
        {"Esc O alone", "\x1bO", {27, 'O'}},
    };
    // typed() ends with a timeout, so an unfinished Esc [ 1 comes back byte for byte instead of
    // being dropped.
    for (const auto &c : cases) EXPECT_EQ(typed(c.input), c.bytes) << c.what;
}

TEST(KeyDecoder, LoneEscArrivesOnTimeout) {
    key_decoder d;
    d.feed_char(27);
    // A lone Esc may start a sequence, so it is held back: the decoder waits and gives no output
    // yet.
    EXPECT_TRUE(d.waiting());
    EXPECT_FALSE(d.has_output());
    d.timeout();
    EXPECT_FALSE(d.waiting());
    EXPECT_EQ(drain(d), std::vector<int>{27});

    // A digit after the pause is only a digit.
    d.feed_char(27);
    d.timeout();
    d.feed_char('1');
    EXPECT_EQ(drain(d), (std::vector<int>{27, '1'}));
}

TEST(KeyDecoder, PartialSequenceWaitsForTheRest) {
    key_decoder d;
    // Every prefix of Ctrl+End keeps the decoder waiting and silent. Output appears only when the
    // final F completes the sequence, giving 0 then 117.
    for (unsigned char c : std::string("\x1b[1;5")) {
        d.feed_char(c);
        EXPECT_TRUE(d.waiting());
        EXPECT_FALSE(d.has_output());
    }
    d.feed_char('F');
    EXPECT_FALSE(d.waiting());
    EXPECT_EQ(drain(d), ext(117));
}

TEST(KeyDecoder, CursesKeyEndsAPendingEsc) {
    key_decoder d;
    d.feed_char(27);
    d.feed_key(KEY_UP);
    // The pending Esc is released first, as 27, ahead of the Up key's 0, 72, so the order of input
    // is kept.
    EXPECT_EQ(drain(d), (std::vector<int>{27, 0, 72}));
}

// feed_char takes a Unicode code point, and only one whose character has a byte in code page 437
// yields that byte.
TEST(KeyDecoder, WideCharactersBecomeCodePage437) {
    struct {
        uint32_t cp;
        std::vector<int> bytes;
    } cases[] = {
        {0x00E9, {0x82}},  // é
        {0x00C7, {0x80}},  // Ç
        {0x00DF, {0xE1}},  // ß
        {0x00A0, {0xFF}},  // no-break space
        {0x2500, {0xC4}},  // box line
        {0x20AC, {}},      // euro: not in the page
        {0x00E3, {}},      // ã: not in the page either
        {0x03B1, {}},      // alpha: 0xE0 would be read as a key prefix
    };
    for (const auto &c : cases) {
        key_decoder d;
        d.feed_char(c.cp);
        EXPECT_EQ(drain(d), c.bytes) << std::hex << c.cp;
        // What gives no byte is refused, so the console rings the bell.
        EXPECT_EQ(d.take_refused(), c.bytes.empty() ? 1 : 0) << std::hex << c.cp;
        // take_refused resets the count, so a second call returns 0.
        EXPECT_EQ(d.take_refused(), 0);
    }
}

// Raw terminal bytes, read as UTF-8 whatever the locale says.
TEST(KeyDecoder, RawBytesAreUtf8) {
    // Each row gives the bytes fed, the output expected and the number of refusals. A lead byte
    // broken off by another byte counts one refusal, and the breaking byte is then decoded afresh:
    // \xC3 followed by x gives x, and \xC3 followed by Esc and 1 still gives F1.
    struct {
        const char *what;
        std::string input;
        std::vector<int> bytes;
        int refused;
    } cases[] = {
        {"accented name", "Caf\xC3\xA9 M\xC3\xBCller", {'C', 'a', 'f', 0x82, ' ', 'M', 0x81, 'l', 'l', 'e', 'r'}, 0},
        {"three-byte character", "\xE2\x94\x80", {0xC4}, 0},
        {"character the page lacks", "\xE2\x82\xACx", {'x'}, 1},
        {"alpha is refused", "\xCE\xB1x", {'x'}, 1},
        {"0xFF, then a key", "\xFFx", {'x'}, 1},
        {"lone lead byte, then a key", "\xC3x", {'x'}, 1},
        {"Latin-1 e-acute, then keys", "\xE9" "ab", {'a', 'b'}, 1},
        {"Alt+c as the eighth bit, then a key", "\xE3" "c", {'c'}, 1},
        {"lead byte broken by Esc and a digit", "\xC3\x1b" "1", ext(59), 1},
        {"lead byte broken by another character", "\xC3\xC3\xA9", {0x82}, 1},
        {"cut three-byte sequence", "\xE2\x94x", {'x'}, 1},
        {"stray continuation byte", "\x80x", {'x'}, 1},
        {"overlong two-byte form", "\xC0\xAFx", {'x'}, 2},
        {"overlong three-byte form", "\xE0\x80\xAFx", {'x'}, 1},
        {"surrogate", "\xED\xA0\x80x", {'x'}, 1},
        {"beyond the page", "\xF0\x9F\x98\x80x", {'x'}, 1},
        {"Esc, then a character", "\x1b\xC3\xA9", {27, 0x82}, 0},
        {"Linux console F1 after an invalid byte", "\xFF\x1b[[A", ext(59), 1},
    };
    for (const auto &c : cases) {
        key_decoder d;
        // feed_byte takes raw bytes, unlike feed_char, so UTF-8 is assembled before the page
        // lookup. For example, é sent as C3 A9 comes out as 0x82.
        for (unsigned char b : c.input) d.feed_byte(b);
        if (d.waiting()) d.timeout();
        EXPECT_EQ(drain(d), c.bytes) << c.what;
        EXPECT_EQ(d.take_refused(), c.refused) << c.what;
    }
}

TEST(KeyDecoder, LeadByteWithoutItsRestIsRefusedOnTimeout) {
    key_decoder d;
    d.feed_byte(0xC3);
    EXPECT_TRUE(d.waiting());
    EXPECT_FALSE(d.has_output());
    // The timeout drops the lone lead byte as one refusal with no output, and the decoder then
    // accepts input normally.
    d.timeout();
    EXPECT_FALSE(d.waiting());
    EXPECT_FALSE(d.has_output());
    EXPECT_EQ(d.take_refused(), 1);
    d.feed_byte('x');
    EXPECT_EQ(drain(d), std::vector<int>{'x'});
}

// Esc O followed by these letters gives the character shown on the keypad key rather than an
// extended key.
TEST(KeyDecoder, KeypadInApplicationModeGivesItsCharacters) {
    const sequence_case cases[] = {
        {"0", "\x1bOp", {'0'}}, {"5", "\x1bOu", {'5'}}, {"9", "\x1bOy", {'9'}},
        {"*", "\x1bOj", {'*'}}, {"+", "\x1bOk", {'+'}}, {"-", "\x1bOm", {'-'}},
        {".", "\x1bOn", {'.'}}, {"/", "\x1bOo", {'/'}}, {"=", "\x1bOX", {'='}},
    };
    for (const auto &c : cases) EXPECT_EQ(typed(c.input), c.bytes) << c.what;
}

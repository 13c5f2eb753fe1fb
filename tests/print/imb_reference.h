// An Intelligent Mail barcode encoder of the tests' own, written from the
// algorithm the Postal Service publishes (USPS-B-3200): data fields to a
// 102-bit number, its 11-bit CRC, ten codewords, ten 13-bit characters and
// the bar table. The printing code uses libzint; the tests check what it
// printed against this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imb_ref {

// An unsigned number of 13 bytes, most significant first.
struct big {
    uint8_t b[13] = {};

    void mul_add(uint32_t m, uint32_t a) {
        uint32_t carry = a;
        for (int i = 12; i >= 0; --i) {
            uint32_t v = b[i] * m + carry;
            b[i] = static_cast<uint8_t>(v & 0xFF);
            carry = v >> 8;
        }
    }
    // Divides by d and returns the remainder.
    uint32_t div_mod(uint32_t d) {
        uint32_t rem = 0;
        for (int i = 0; i < 13; ++i) {
            uint32_t v = (rem << 8) | b[i];
            b[i] = static_cast<uint8_t>(v / d);
            rem = v % d;
        }
        return rem;
    }
};

// The 11-bit frame check sequence over the 102 bits (the first byte's two
// top bits are not part of the data), generator 0xF35.
inline uint32_t crc11(const big &n) {
    uint32_t fcs = 0x7FF;
    auto step = [&](uint32_t data, int bits) {
        for (int i = 0; i < bits; ++i) {
            if ((fcs ^ data) & 0x400) fcs = (fcs << 1) ^ 0xF35;
            else fcs <<= 1;
            fcs &= 0x7FF;
            data <<= 1;
        }
    };
    step(static_cast<uint32_t>(n.b[0]) << 5, 6);
    for (int i = 1; i < 13; ++i) step(static_cast<uint32_t>(n.b[i]) << 3, 8);
    return fcs;
}

// The table of 13-bit characters with n bits set: each value with its bit
// reverse from the front, the values equal to their reverse from the back.
inline std::vector<uint32_t> n_of_13(int n, int length) {
    std::vector<uint32_t> table(static_cast<size_t>(length));
    int lower = 0, upper = length - 1;
    for (uint32_t c = 0; c < 8192; ++c) {
        int bits = 0;
        for (uint32_t v = c; v; v >>= 1) bits += static_cast<int>(v & 1);
        if (bits != n) continue;
        uint32_t rev = 0;
        for (int i = 0; i < 13; ++i)
            if (c & (1u << i)) rev |= 1u << (12 - i);
        if (rev < c) continue;
        if (rev == c) {
            table[static_cast<size_t>(upper--)] = c;
        } else {
            table[static_cast<size_t>(lower++)] = c;
            table[static_cast<size_t>(lower++)] = rev;
        }
    }
    return table;
}

// For each bar from the left: the character (A = 0 ... J = 9) and bit of its
// descender, then of its ascender.
constexpr int BAR_TABLE[65][4] = {
    {7, 2, 4, 3},   {1, 10, 0, 0},  {9, 12, 2, 8},  {5, 5, 6, 11},  {8, 9, 3, 1},   {0, 1, 5, 12},
    {2, 5, 1, 8},   {4, 4, 9, 11},  {6, 3, 8, 10},  {3, 9, 7, 6},   {5, 11, 1, 4},  {8, 5, 2, 12},
    {9, 10, 0, 2},  {7, 1, 6, 7},   {3, 6, 4, 9},   {0, 3, 8, 6},   {6, 4, 2, 7},   {1, 1, 9, 9},
    {7, 10, 5, 2},  {4, 0, 3, 8},   {6, 2, 0, 4},   {8, 11, 1, 0},  {9, 8, 3, 12},  {2, 6, 7, 7},
    {5, 1, 4, 10},  {1, 12, 6, 9},  {7, 3, 8, 0},   {5, 8, 9, 7},   {4, 6, 2, 10},  {3, 4, 0, 5},
    {8, 4, 5, 7},   {7, 11, 1, 9},  {6, 0, 9, 6},   {0, 6, 4, 8},   {2, 1, 3, 2},   {5, 9, 8, 12},
    {4, 11, 6, 1},  {9, 5, 7, 4},   {3, 3, 1, 2},   {0, 7, 2, 0},   {1, 3, 4, 1},   {6, 10, 3, 5},
    {8, 7, 9, 4},   {2, 11, 5, 6},  {0, 8, 7, 12},  {4, 2, 8, 1},   {5, 10, 3, 0},  {9, 3, 0, 9},
    {6, 5, 2, 4},   {7, 8, 1, 7},   {5, 0, 4, 5},   {2, 3, 0, 10},  {6, 12, 9, 2},  {3, 11, 1, 6},
    {8, 8, 7, 9},   {5, 4, 0, 11},  {1, 5, 2, 2},   {9, 1, 4, 12},  {8, 3, 6, 6},   {7, 0, 3, 7},
    {4, 7, 7, 5},   {0, 12, 1, 11}, {2, 9, 9, 0},   {6, 8, 5, 3},   {3, 10, 8, 2},
};

// The bars of a tracking code (20 digits) and a routing code (0, 5, 9 or
// 11 digits) as letters: F full, A ascender, D descender, T tracker.
inline std::string encode(const std::string &tracking, const std::string &routing) {
    // Step 1: the routing code as a number, offset by its length, then the
    // tracking digits (the second one in base 5).
    uint64_t r = 0;
    for (char c : routing) r = r * 10 + static_cast<uint64_t>(c - '0');
    if (routing.size() == 5) r += 1;
    if (routing.size() == 9) r += 100000 + 1;
    if (routing.size() == 11) r += 1000000000ULL + 100000 + 1;
    big n;
    for (int i = 0; i < 8; ++i) n.b[12 - i] = static_cast<uint8_t>(r >> (8 * i));
    n.mul_add(10, static_cast<uint32_t>(tracking[0] - '0'));
    n.mul_add(5, static_cast<uint32_t>(tracking[1] - '0'));
    for (size_t i = 2; i < 20; ++i) n.mul_add(10, static_cast<uint32_t>(tracking[i] - '0'));

    // Step 2: the frame check sequence.
    uint32_t fcs = crc11(n);

    // Step 3: codewords J (base 636) and I to A (base 1365).
    uint32_t cw[10];
    cw[9] = n.div_mod(636);
    for (int i = 8; i >= 1; --i) cw[i] = n.div_mod(1365);
    cw[0] = n.div_mod(1365);

    // Step 4: orientation in J, the top bit of the check sequence in A.
    cw[9] *= 2;
    if (fcs & 0x400) cw[0] += 659;

    // Step 5: codewords to characters, inverted where the check sequence
    // has a bit.
    static const std::vector<uint32_t> five = n_of_13(5, 1287), two = n_of_13(2, 78);
    uint32_t ch[10];
    for (int i = 0; i < 10; ++i) {
        ch[i] = cw[i] < 1287 ? five[cw[i]] : two[cw[i] - 1287];
        if (fcs & (1u << i)) ch[i] = ~ch[i] & 0x1FFF;
    }

    // Step 6: characters to bars.
    std::string bars;
    for (const auto &t : BAR_TABLE) {
        bool descender = (ch[t[0]] >> t[1]) & 1;
        bool ascender = (ch[t[2]] >> t[3]) & 1;
        bars += ascender && descender ? 'F' : ascender ? 'A' : descender ? 'D' : 'T';
    }
    return bars;
}

}  // namespace imb_ref

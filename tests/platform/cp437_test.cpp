/*
 * Tests the code page 437 mapping in both directions. Bytes 0x80 to 0xFF are checked against the
 * system's iconv table, each of them must map back to its own byte, and low bytes give screen
 * glyphs rather than control characters.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

// The upper half checked against the C library's own conversion table.
TEST(Cp437, UpperHalfMatchesTheSystemTable) {
    // iconv_open returns (iconv_t)-1 when the C library has no IBM437 converter, so the test is
    // skipped rather than failed there.
    iconv_t cd = iconv_open("UTF-32LE", "IBM437");
    if (cd == (iconv_t)-1) GTEST_SKIP() << "no IBM437 conversion on this system";
    for (int b = 0x80; b <= 0xFF; ++b) {
        char in[1] = {static_cast<char>(b)};
        unsigned char out[4] = {};
        char *ip = in, *op = reinterpret_cast<char *>(out);
        size_t il = 1, ol = 4;
        ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), (size_t)-1) << b;
        // UTF-32LE stores the low byte first, so out[0..3] are joined little-endian, and out[3] is
        // widened before the shift so it cannot shift into the sign bit of int.
        uint32_t expected = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
        EXPECT_EQ(plat::cp437_to_unicode(static_cast<unsigned char>(b)), expected) << std::hex << b;
    }
    iconv_close(cd);
}

TEST(Cp437, ReverseMappingRoundTrips) {
    for (int b = 0x80; b <= 0xFF; ++b)
        EXPECT_EQ(plat::unicode_to_cp437(plat::cp437_to_unicode(static_cast<unsigned char>(b))), b);
    EXPECT_EQ(plat::unicode_to_cp437('A'), 'A');
    // 0x20AC has no byte in the page, so the reverse mapping returns -1.
    EXPECT_EQ(plat::unicode_to_cp437(0x20AC), -1);
}

TEST(Cp437, ScreenGlyphsOfTheLowBytes) {
    EXPECT_EQ(plat::cp437_to_unicode(0x00), 0x20u);
    EXPECT_EQ(plat::cp437_to_unicode(0x01), 0x263Au);
    EXPECT_EQ(plat::cp437_to_unicode(0x1F), 0x25BCu);
    EXPECT_EQ(plat::cp437_to_unicode(0x7F), 0x2302u);
    EXPECT_EQ(plat::cp437_to_unicode('a'), static_cast<uint32_t>('a'));
}

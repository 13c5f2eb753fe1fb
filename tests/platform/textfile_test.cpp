/*
 * Tests plat::text_gets and plat::text_puts, which read and write text while turning CR LF into LF
 * on the way in and LF into CR LF on the way out. Each reading test writes raw bytes to a
 * temporary file, rewinds it and collects every line text_gets returns. The cases cover lone CRs,
 * Ctrl-Z as end of text, lines longer than the buffer, and ftell still counting raw bytes after a
 * CR is dropped.
 */
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every line text_gets gives for the bytes, with a buffer of n bytes.
std::vector<std::string> lines_of(const std::string &bytes, int n = 256) {
    FILE *f = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), f);
    // Without the rewind the reads would start at the end of what was just written and find
    // nothing.
    rewind(f);
    std::vector<std::string> lines;
    // Each piece is copied up to its terminator, so buf must hold at most n-1 bytes plus a zero.
    std::vector<char> buf(n);
    while (plat::text_gets(buf.data(), n, f)) lines.push_back(buf.data());
    fclose(f);
    return lines;
}

using lines = std::vector<std::string>;

}  // namespace

TEST(TextFile, LineEnds) {
    EXPECT_EQ(lines_of("one\r\ntwo\r\n"), (lines{"one\n", "two\n"}));
    EXPECT_EQ(lines_of("one\ntwo\n"), (lines{"one\n", "two\n"}));
    EXPECT_EQ(lines_of("one\r\ntwo"), (lines{"one\n", "two"}));
    EXPECT_EQ(lines_of("a\rb\r\n"), (lines{"a\rb\n"}));  // a lone CR stays
    EXPECT_EQ(lines_of("\r\n\n"), (lines{"\n", "\n"}));
    EXPECT_EQ(lines_of(""), lines{});
}

TEST(TextFile, CtrlZEndsTheFile) {
    // Nothing after the Ctrl-Z is read, so "three\r\n" never appears and "two" keeps no line feed.
    EXPECT_EQ(lines_of("one\r\ntwo\x1a" "three\r\n"), (lines{"one\n", "two"}));
    EXPECT_EQ(lines_of("one\r\n\x1a"), (lines{"one\n"}));
    EXPECT_EQ(lines_of("\x1a" "hidden\n"), lines{});
}

TEST(TextFile, LongLinesComeInPieces) {
    // At most n-1 bytes a call; a CR LF split by the limit still reads as LF.
    EXPECT_EQ(lines_of("abcdefgh\r\nij\n", 4), (lines{"abc", "def", "gh\n", "ij\n"}));
    // With n = 4, "abc" fills the first call, and the next call meets CR LF and returns it as
    // "\n".
    EXPECT_EQ(lines_of("abc\r\n", 4), (lines{"abc", "\n"}));
    // "ab\r\n" fits in one call because CR LF becomes a single LF, giving three bytes.
    EXPECT_EQ(lines_of("ab\r\n", 4), (lines{"ab\n"}));
}

TEST(TextFile, PositionsStayByteOffsets) {
    FILE *f = tmpfile();
    fputs("one\r\ntwo\r\n", f);
    rewind(f);
    char buf[16];
    ASSERT_NE(plat::text_gets(buf, sizeof buf, f), nullptr);
    // 5 is the length of "one\r\n": the dropped CR is still counted in the file position.
    EXPECT_EQ(ftell(f), 5);
    fclose(f);
}

TEST(TextFile, PutsWritesCrLf) {
    FILE *f = tmpfile();
    EXPECT_GE(plat::text_puts("\"A\",\"B\"\nnext\n", f), 0);
    rewind(f);
    char buf[32] = {};
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    EXPECT_EQ(std::string(buf, n), "\"A\",\"B\"\r\nnext\r\n");
}

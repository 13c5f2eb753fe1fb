#include "platform/printer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace {

void print(FILE *f, const std::string &bytes) {
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
}

}  // namespace

TEST(Printer, LineFeedsReachTheSinkAsCrLf) {
    std::string sink;
    FILE *f = plat::printer_open_memory(&sink);
    ASSERT_NE(f, nullptr);
    print(f, std::string("ab\n\x1b&l1O\r\n\0\xff\x0c", 13));
    fflush(f);
    EXPECT_EQ(sink, std::string("ab\r\n\x1b&l1O\r\r\n\0\xff\x0c", 15));
    EXPECT_EQ(plat::printer_close(f), 0);
}

TEST(Printer, LongRunsOfLineFeedsKeepEveryByte) {
    std::string sink;
    FILE *f = plat::printer_open_memory(&sink);
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "\nx";
    print(f, text);
    plat::printer_close(f);
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "\r\nx";
    EXPECT_EQ(sink, expected);
}

TEST(Printer, DefaultSinkAppendsToPelimPrnInTheCurrentFolder) {
    temp_folder dir;
    scoped_cwd cwd(dir.path);
    for (const char *value : {static_cast<const char *>(nullptr), ""}) {
        scoped_env env("PELIM_PRINTER", value);
        write_file(dir / "pelim.prn", "earlier job\r\n");
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        print(f, "line 1\nline 2\n");
        EXPECT_EQ(plat::printer_close(f), 0);
        EXPECT_EQ(read_file(dir / "pelim.prn"), "earlier job\r\nline 1\r\nline 2\r\n");
    }
}

TEST(Printer, PathSinkIsCreatedThenAppendedTo) {
    temp_folder dir;
    scoped_env env("PELIM_PRINTER", (dir / "out.prn").c_str());
    for (const char *job : {"one\n", "two\n"}) {
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        print(f, job);
        plat::printer_close(f);
    }
    EXPECT_EQ(read_file(dir / "out.prn"), "one\r\ntwo\r\n");
}

TEST(Printer, PipeSinkFeedsTheCommand) {
    temp_folder dir;
    std::string command = "|cat > " + (dir / "piped.out");
    scoped_env env("PELIM_PRINTER", command.c_str());
    FILE *f = plat::printer_open();
    ASSERT_NE(f, nullptr);
    print(f, "\x1b" "E\nend");
    EXPECT_EQ(plat::printer_close(f), 0);  // waits for the command
    EXPECT_EQ(read_file(dir / "piped.out"), "\x1b" "E\r\nend");
}

TEST(Printer, SinkThatCannotBeOpenedGivesNull) {
    temp_folder dir;
    scoped_env env("PELIM_PRINTER", (dir / "no such folder/out.prn").c_str());
    EXPECT_EQ(plat::printer_open(), nullptr);
}

TEST(Printer, PortStatus) {
    // A file (or a character device without printer status) is ready:
    // selected, not out of paper.
    temp_folder dir;
    {
        scoped_env env("PELIM_PRINTER", (dir / "out.prn").c_str());
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(plat::printer_port_status(0), 0x10);
        plat::printer_close(f);
    }
    {
        scoped_env env("PELIM_PRINTER", "/dev/null");
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(plat::printer_port_status(0), 0x10);
        plat::printer_close(f);
    }
    plat::printer_set_test_status(0x30);
    EXPECT_EQ(plat::printer_port_status(0), 0x30);
    EXPECT_EQ(plat::printer_port_status(2), 0x30);
    plat::printer_set_test_status(0x00);
    EXPECT_EQ(plat::printer_port_status(1), 0x00);
    plat::printer_set_test_status(-1);
    EXPECT_EQ(plat::printer_port_status(0), 0x10);
}

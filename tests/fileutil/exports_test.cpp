// The two exports, byte for byte, read back by the imports; and the export
// file that never spoils a file the user had.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fileutil/cass_reader.h"
#include "fileutil/cass_record.h"
#include "fileutil/exports.h"
#include "fileutil/output_file.h"
#include "fileutil/text_reader.h"
#include "tests/fileutil/fileutil_fixture.h"

namespace {

// The sample is built out of key order. Bob comes first, the two "Ann Lee" records carry name_seq
// 0 and 1 (the second argument to make_record), and one name holds double quotes.
class ExportTest : public AddrbookTest {
protected:
    std::vector<address_rec> sample = {
        make_record({"Bob Roe", "Attn Desk", "9 Elm Rd", "", "Tulsa", "OK", "74101-2233"}),
        make_record({"Ann Lee", "1 Main St", "", "", "Austin", "TX", "78704"}),
        make_record({"Ann Lee", "2 Side St", "", "", "Austin", "TX", "78705"}, 1),
        make_record({"Cy \"Q\" Poe", "", "", "", "", "", ""}),
    };

    // The output is kept only when no write failed and the record scan ended at IX_END. The handle
    // is closed before the counts are returned.
    export_counts run_export(const char *file, const char *out_name, export_format format) {
        ix_handle h;
        EXPECT_EQ(open_pair(h, file, ADDRESS_FILE_SHAPE), IX_OK);
        output_file out;
        EXPECT_TRUE(out.open(out_name));
        address_rec rec;
        export_counts c = export_records(h, rec, out.stream(), format, {});
        EXPECT_TRUE(out.finish(!c.write_failed && c.status == IX_END));
        ix_close(&h);
        return c;
    }
};

// Key order puts the two Ann Lee records first, ordered by name_seq, then Bob, then Cy. The quotes
// inside Cy's name are written as they are, not doubled.
TEST_F(ExportTest, TextExportWritesQuotedFieldsInKeyOrder) {
    make_file("a.adr", sample);
    export_counts c = run_export("a.adr", "a.txt", export_format::text);
    EXPECT_EQ(c.exported, 4);
    EXPECT_EQ(c.status, IX_END);
    EXPECT_EQ(read_file("a.txt"),
              "\"Ann Lee\",\"1 Main St\",\"\",\"\",\"Austin\",\"TX\",\"78704\"\r\n"
              "\"Ann Lee\",\"2 Side St\",\"\",\"\",\"Austin\",\"TX\",\"78705\"\r\n"
              "\"Bob Roe\",\"Attn Desk\",\"9 Elm Rd\",\"\",\"Tulsa\",\"OK\",\"74101-2233\"\r\n"
              "\"Cy \"Q\" Poe\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

// In each 189-byte CASS record the name starts at offset 0, the address lines at 40 and 80, the
// city at 120 and the state at 146. The ZIP starts at 148 with only its five digits, so
// "74101-2233" is written as "74101". Bob is third in key order, so his record starts at byte 2 ×
// 189.
TEST_F(ExportTest, CassExportIsFixedRecordsInKeyOrder) {
    make_file("a.adr", sample);
    EXPECT_EQ(run_export("a.adr", "a.cas", export_format::cass).exported, 4);
    std::string bytes = read_file("a.cas");
    ASSERT_EQ(bytes.size(), 4u * 189);
    std::string bob(189, ' ');
    bob.replace(0, 7, "Bob Roe");
    bob.replace(40, 9, "Attn Desk");
    bob.replace(80, 8, "9 Elm Rd");
    bob.replace(120, 5, "Tulsa");
    bob.replace(146, 2, "OK");
    bob.replace(148, 5, "74101");
    EXPECT_EQ(bytes.substr(2 * 189, 189), bob);
}

// Exporting a file with no records still ends at IX_END, so an empty output file is kept.
TEST_F(ExportTest, EmptyFileExportsNothing) {
    make_file("empty.adr", {});
    EXPECT_EQ(run_export("empty.adr", "e.txt", export_format::text).exported, 0);
    EXPECT_EQ(read_file("e.txt"), "");
}

// The 300 names each hold a comma, so the reader must honour the quotes. ZIPs run from 00000-0000
// up to 02093-0299 (i × 7 with i = 299), padded to five digits. The second and third address lines
// are filled in alternating patterns.
TEST_F(ExportTest, TextExportThenImportGivesEveryRecordBack) {
    std::vector<address_rec> records;
    for (int i = 0; i < 300; ++i) {
        char name[40], line[40], zip[12];
        std::snprintf(name, sizeof name, "Name, %03d", i);  // a comma inside
        std::snprintf(line, sizeof line, "%d Main St", i);
        std::snprintf(zip, sizeof zip, "%05d-%04d", i * 7, i);
        records.push_back(make_record({name, line, i % 2 ? "Apt 1" : "", i % 3 ? "" : "Bldg 2", "Austin",
                                       "TX", zip}));
    }
    make_file("a.adr", records);
    run_export("a.adr", "a.txt", export_format::text);

    FILE *in = std::fopen("a.txt", "rb");
    text_reader reader(in);
    std::vector<std::string> back;
    address_rec rec;
    while (reader.next(rec)) back.push_back(fields_of(rec));
    std::fclose(in);
    EXPECT_EQ(back, field_lines_of("a.adr"));
}

TEST_F(ExportTest, CassExportThenImportGivesEveryRecordBack) {
    make_file("a.adr", sample);
    run_export("a.adr", "a.cas", export_format::cass);
    FILE *in = std::fopen("a.cas", "rb");
    cass_reader reader(in);
    unsigned char bytes[CASS_RECORD_SIZE];
    std::vector<std::string> back;
    address_rec rec;
    while (reader.next(bytes)) {
        EXPECT_TRUE(cass_record_plausible(bytes));
        // The CASS record carries no name_seq. The second Ann Lee record therefore comes back with
        // 0, as the expected lines show.
        decode_cass_record(bytes, rec);
        back.push_back(fields_of(rec));
    }
    std::fclose(in);
    // Line 2 of a record with three lines is not exported; the rest is.
    EXPECT_EQ(back, (std::vector<std::string>{"Ann Lee|1 Main St|||Austin|TX|78704|0",
                                              "Ann Lee|2 Side St|||Austin|TX|78705|0",
                                              "Bob Roe|Attn Desk|9 Elm Rd||Tulsa|OK|74101|0",
                                              std::string("Cy \"Q\" Poe|||||||0")}));
}

// 2000 records of 189 bytes make 378000 bytes, well past the 64 KiB limit set below, so the export
// must fail partway through.
TEST_F(ExportTest, FailedWriteKeepsTheFileThatWasThere) {
    std::vector<address_rec> many;
    for (int i = 0; i < 2000; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "Name %04d", i);
        many.push_back(make_record({name, "1 Main St", "", "", "Austin", "TX", "78704"}));
    }
    make_file("a.adr", many);
    write_file("old.txt", "the user's own file\r\n");

    // A file size limit stands in for a full disk: writes past it fail.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ would normally end the process at the limit. Ignoring it makes the write past the
    // limit fail with an error instead.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ix_handle h;
    ASSERT_EQ(open_pair(h, "a.adr", ADDRESS_FILE_SHAPE), IX_OK);
    address_rec rec;
    bool finished;
    export_counts c;
    {
        // The output_file goes out of scope at the end of this block, before the size limit is
        // restored.
        output_file out;
        ASSERT_TRUE(out.open("old.txt"));
        c = export_records(h, rec, out.stream(), export_format::cass, {});
        finished = out.finish(!c.write_failed && c.status == IX_END);
    }
    ix_close(&h);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);

    EXPECT_TRUE(c.write_failed || !finished);
    // Whatever the export counted, finish must report that the file was not kept, and old.txt must
    // still hold its former text.
    EXPECT_FALSE(finished);
    EXPECT_EQ(read_file("old.txt"), "the user's own file\r\n");
    // No temporary file is left behind.
    int entries = 0;
    // Only names beginning with a dot are counted. A leftover temporary would show up here; no
    // other file's name starts with a dot.
    for (const auto &e : std::filesystem::directory_iterator(".")) entries += e.path().filename().string()[0] == '.';
    EXPECT_EQ(entries, 0);
}

TEST_F(ExportTest, ExportFileCannotBeAFolderOrAFileTheUserMayNotWrite) {
    std::filesystem::create_directory("dir");
    output_file out;
    // A folder and an empty name are both refused at open.
    EXPECT_FALSE(out.open("dir"));
    EXPECT_FALSE(out.open(""));
    if (geteuid() != 0) {  // root may write any file
        write_file("locked.txt", "keep");
        std::filesystem::permissions("locked.txt", std::filesystem::perms::owner_read);
        EXPECT_FALSE(out.open("locked.txt"));
        EXPECT_EQ(read_file("locked.txt"), "keep");
    }
}

// The symbolic link stays a link, and the exported text lands in real.txt, the file it points to.
TEST_F(ExportTest, ExportThroughALinkWritesTheFileItNames) {
    make_file("a.adr", sample);
    write_file("real.txt", "old");
    std::filesystem::create_symlink("real.txt", "link.txt");
    run_export("a.adr", "link.txt", export_format::text);
    EXPECT_TRUE(std::filesystem::is_symlink("link.txt"));
    EXPECT_EQ(read_file("real.txt").substr(0, 10), "\"Ann Lee\",");
}

}  // namespace

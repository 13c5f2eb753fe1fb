// The pelim-render command: files and pipes in, PDF and PNG out, checked
// with a standard PDF tool; bad input and failed output reported.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "render/tool/render_cli.h"
#include "tests/render/render_fixture.h"

namespace {

// The output of a shell command.
std::string run(const std::string &command, int *status = nullptr) {
    std::string out;
    // On a popen failure the output is empty and *status is left untouched.
    FILE *p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose returns the raw wait status, so 0 means the command exited with 0.
    int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

// Page sizes in points as pdfinfo reports them, "W x H" per page.
std::vector<std::string> pdf_page_sizes(const std::string &pdf) {
    // The -f and -l range makes pdfinfo print one size line per page instead of a single line.
    std::string info = run("pdfinfo -f 1 -l 1000 '" + pdf + "' 2>&1");
    std::vector<std::string> sizes;
    size_t at = 0;
    while ((at = info.find(" size: ", at)) != std::string::npos) {
        // Skips past " size: " and any padding spaces, then keeps the text up to " pts". For
        // example, "639 x 279 pts" yields "639 x 279".
        at += 7;
        while (at < info.size() && info[at] == ' ') ++at;
        size_t end = info.find(" pts", at);
        if (end == std::string::npos) break;
        sizes.push_back(info.substr(at, end - at));
    }
    return sizes;
}

struct cli_result {
    int status;
    std::string out, err;
};

std::string slurp(FILE *f) {
    // The stream was just written by render_cli, so it is flushed and rewound before being read
    // from the start.
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

// Runs the command in-process with standard input holding stdin_bytes.
cli_result cli(const std::vector<std::string> &args, const std::string &stdin_bytes = "") {
    FILE *in = std::tmpfile(), *out = std::tmpfile(), *err = std::tmpfile();
    std::fwrite(stdin_bytes.data(), 1, stdin_bytes.size(), in);
    // Rewound so render_cli reads the standard input bytes from their first byte.
    std::rewind(in);
    cli_result r;
    r.status = render::render_cli(args, in, out, err);
    r.out = slurp(out);
    r.err = slurp(err);
    // tmpfile streams delete themselves on fclose, so no files are left behind.
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return r;
}

class tool_test : public render_test {
protected:
    // A fresh folder for each test. The folder-in-the-way test counts its entries, so it must
    // start empty.
    temp_folder dir;
};

TEST_F(tool_test, PdfPageSizesOfEveryPaperAsPdfinfoReadsThem) {
    struct {
        char printer;
        int paper, label;
        const char *size;
    } cases[] = {
        {'H', 7, 0, "540 x 279"},  {'H', 9, 0, "639 x 279"},   {'H', 10, 0, "684 x 297"},
        {'D', 7, 0, "540 x 279"},  {'D', 9, 0, "639 x 279"},   {'D', 10, 0, "684 x 297"},
        {'M', 7, 0, "540 x 279"},  {'M', 9, 0, "639 x 279"},   {'M', 10, 0, "684 x 297"},
        {'L', 60, 5, "612 x 792"}, {'D', 64, 2, "612 x 792"},  {'M', 13, 0, "252 x 67.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.printer) + std::to_string(c.paper));
        write_file(dir / "job.prn", single_piece(c.printer, c.paper, c.label));
        cli_result r = cli({dir / "job.prn", "-o", dir / "job.pdf"});
        ASSERT_EQ(r.status, render::CLI_OK) << r.err;
        EXPECT_EQ(pdf_page_sizes(dir / "job.pdf"), std::vector<std::string>{c.size});
    }
}

TEST_F(tool_test, StandardInputToStandardOutput) {
    // "-" stands for both input and output. -q must keep standard error empty even on success.
    cli_result r = cli({"-", "-o", "-", "-q"}, bulk_run('H', 10, 2));
    ASSERT_EQ(r.status, render::CLI_OK) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.out.compare(0, 5, "%PDF-"), 0);
    write_file(dir / "piped.pdf", r.out);
    // A bulk run of two pieces gives two envelope pages.
    EXPECT_EQ(pdf_page_sizes(dir / "piped.pdf"), (std::vector<std::string>{"684 x 297", "684 x 297"}));
    // Without -o the PDF goes to standard output too (it is not a terminal here).
    r = cli({"-"}, single_piece('M', 9));
    ASSERT_EQ(r.status, render::CLI_OK) << r.err;
    EXPECT_EQ(r.out.compare(0, 5, "%PDF-"), 0);
}

TEST_F(tool_test, OnePngPerPage) {
    write_file(dir / "run.prn", bulk_run('M', 7, 3));
    cli_result r = cli({dir / "run.prn", "-o", dir / "env.png", "--dpi", "100"});
    ASSERT_EQ(r.status, render::CLI_OK) << r.err;
    for (int i = 1; i <= 3; ++i) {
        gray_image img = read_png(dir / ("env-" + std::to_string(i) + ".png"));
        // At 100 dpi, paper 7 is 7.5 by 3.875 inches, which is 750 by 387.5 pixels.
        EXPECT_EQ(img.width, 750);
        EXPECT_NEAR(img.height, 387.5, 1);
    }
    // With several pages, the number is put before the extension and no file gets the plain name.
    EXPECT_FALSE(std::filesystem::exists(dir / "env.png"));
    write_file(dir / "one.prn", single_piece('H', 9));
    r = cli({dir / "one.prn", "-o", dir / "one.png"});
    ASSERT_EQ(r.status, render::CLI_OK) << r.err;
    // A single page keeps the given name. Without --dpi, 8.875 inches at 300 dpi is 2662.5 pixels,
    // which must come out as 2663.
    EXPECT_EQ(read_png(dir / "one.png").width, 2663);
}

TEST_F(tool_test, PaperAndLanguageOptions) {
    // A dot-matrix job read as continuous labels when told so.
    write_file(dir / "m.prn", single_piece('M', 10));
    // --paper overrides the paper taken from the job, so the same bytes give a 3.5 by 15/16 inch
    // page.
    cli_result r = cli({dir / "m.prn", "-o", dir / "m.pdf", "--paper", "13"});
    ASSERT_EQ(r.status, render::CLI_OK) << r.err;
    std::vector<std::string> sizes = pdf_page_sizes(dir / "m.pdf");
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes[0], "252 x 67.5");
    // A named paper is accepted too, and the job then fits on a single letter page.
    r = cli({dir / "m.prn", "-o", dir / "m.pdf", "--paper", "letter"});
    ASSERT_EQ(r.status, render::CLI_OK) << r.err;
    EXPECT_EQ(pdf_page_sizes(dir / "m.pdf"), std::vector<std::string>{"612 x 792"});
}

TEST_F(tool_test, UnknownAndTruncatedInputRenderWithoutFailing) {
    std::string job = single_piece('D', 10);
    // Dropping the last 500 bytes must still give a page, with only a warning and an OK status.
    write_file(dir / "cut.prn", job.substr(0, job.size() - 500));
    cli_result r = cli({dir / "cut.prn", "-o", dir / "cut.pdf"});
    EXPECT_EQ(r.status, render::CLI_OK) << r.err;
    EXPECT_NE(r.err.find("ends inside a command"), std::string::npos) << r.err;
    EXPECT_EQ(pdf_page_sizes(dir / "cut.pdf").size(), 1u);

    write_file(dir / "odd.prn", esc("ESCEESC&z9QHELLO") + "\x01\x02");
    // Unknown commands are reported with a count of skipped bytes and commands, while the text
    // around them still reaches the PDF.
    r = cli({dir / "odd.prn", "-o", dir / "odd.pdf"});
    EXPECT_EQ(r.status, render::CLI_OK) << r.err;
    EXPECT_NE(r.err.find("skipped 7 byte(s) in 3 command(s)"), std::string::npos) << r.err;
    EXPECT_NE(run("pdftotext '" + (dir / "odd.pdf") + "' -").find("HELLO"), std::string::npos);

    // Nothing printable at all: no page, said so, and no file.
    write_file(dir / "none.prn", std::string("\x1b" "E\x01\x02\x1b" "E", 5));
    // The literal is split after each \x1b so that the E is not read as part of the hex escape.
    // The length 5 is passed because the bytes include control characters.
    r = cli({dir / "none.prn", "-o", dir / "none.pdf"});
    EXPECT_EQ(r.status, render::CLI_NO_PAGES);
    EXPECT_NE(r.err.find("nothing to print"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.pdf"));
}

TEST_F(tool_test, FailuresAreReportedAndLeaveFilesAlone) {
    cli_result r = cli({dir / "missing.prn", "-o", dir / "x.pdf"});
    // A missing input gives the no-pages status, not a usage error.
    EXPECT_EQ(r.status, render::CLI_NO_PAGES);
    EXPECT_NE(r.err.find("cannot open"), std::string::npos);

    // Each list is wrong in one way, such as an unknown extension, a bad paper or language, an
    // unknown flag, no input, two inputs or a zero dpi.
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"a.prn", "-o", "a.txt"}, {"a.prn", "--paper", "8"},
                                               {"a.prn", "--lang", "ps"}, {"a.prn", "--bogus"}, {"-o", "a.pdf"},
                                               {"a.prn", "b.prn"}, {"a.prn", "--dpi", "0"}}) {
        r = cli(args);
        // Prints the last argument so a failure shows which list it came from.
        EXPECT_EQ(r.status, render::CLI_USAGE) << args.back();
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }

    write_file(dir / "job.prn", single_piece('H', 10));
    // The output folder does not exist, so writing fails and no path is created.
    r = cli({dir / "job.prn", "-o", dir / "no/such/folder/out.pdf"});
    EXPECT_EQ(r.status, render::CLI_WRITE_FAILED);
    EXPECT_NE(r.err.find("cannot create"), std::string::npos) << r.err;

    // A folder in the way of the output: refused, the folder kept, no
    // temporary file left behind.
    std::filesystem::create_directory(dir / "taken.pdf");
    write_file(dir / "taken.pdf/keep", "x");
    r = cli({dir / "job.prn", "-o", dir / "taken.pdf"});
    EXPECT_EQ(r.status, render::CLI_WRITE_FAILED);
    EXPECT_EQ(read_file(dir / "taken.pdf/keep"), "x");
    int entries = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir.path)) {
        (void)e;
        ++entries;
    }
    // Only the job and the folder remain, so the tool left no temporary file beside the output.
    EXPECT_EQ(entries, 2);  // job.prn and taken.pdf
}

// The built program in a pipe, as "... | lp" would use it.
TEST_F(tool_test, BuiltProgramInAPipe) {
    // PELIM_RENDER_TOOL, when set and not empty, names the program to run. Otherwise the path is
    // derived from this test binary's own location.
    const char *from_env = std::getenv("PELIM_RENDER_TOOL");
    std::string tool = from_env ? from_env : "";
    if (tool.empty()) {
        char self[4096];
        // readlink does not add a terminating null, hence the one byte kept in reserve and the
        // assignment after it.
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        self[n] = '\0';
        // The tests sit in <build>/tests, the tool in <build>/render/tool.
        tool = std::filesystem::path(self).parent_path().parent_path() / "render/tool/pelim-render";
    }
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is not built";
    write_file(dir / "job.prn", single_piece('L', 9));
    int status = 0;
    // The shell reports the status of the last command, pdfinfo, which reads the PDF from its
    // standard input.
    std::string info = run("cat '" + (dir / "job.prn") + "' | '" + tool + "' - -q | pdfinfo - 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    // 639 by 279 points is paper 9, 8.875 by 3.875 inches.
    EXPECT_NE(info.find("639 x 279 pts"), std::string::npos) << info;
}

}  // namespace

/*
 * Tests the printer layer, a FILE stream whose bytes reach a sink with every line feed written as
 * CR LF. PELIM_PRINTER picks the sink. Unset or empty means appending to pelim.prn in the current
 * folder, and a path means that file, appended to. A leading | runs a shell command for each job,
 * and pdf: hands each job's bytes to an installed converter. printer_end_job closes a job as
 * printed, failed or cancelled, with a text. printer_port_status reports readiness, and a wait
 * time with a wait handler decides what a stuck job does. Tests change these global settings and
 * put them back through guard objects.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/temp_folder.h"

namespace {

// ASSERT_EQ inside a helper returns only from the helper, so a short write fails the test but the
// test body goes on.
void print(FILE *f, const std::string &bytes) {
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
}

}  // namespace

TEST(Printer, LineFeedsReachTheSinkAsCrLf) {
    std::string sink;
    FILE *f = plat::printer_open_memory(&sink);
    ASSERT_NE(f, nullptr);
    // The length 13 is given so the NUL inside is kept. The bytes hold an Esc command, a CR
    // already before an LF, a NUL, 0xFF and a form feed.
    print(f, std::string("ab\n\x1b&l1O\r\n\0\xff\x0c", 13));
    fflush(f);
    // Every LF gains a CR before it, even one already after a CR, so \r\n becomes \r\r\n, while
    // NUL, 0xFF and form feed pass unchanged. The two LFs turn 13 bytes into 15.
    EXPECT_EQ(sink, std::string("ab\r\n\x1b&l1O\r\r\n\0\xff\x0c", 15));
    EXPECT_EQ(plat::printer_close(f), 0);
}

TEST(Printer, LongRunsOfLineFeedsKeepEveryByte) {
    std::string sink;
    FILE *f = plat::printer_open_memory(&sink);
    std::string text;
    // 3000 line feeds expand the 6000 bytes of text to 9000, and every byte must arrive.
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
    // nullptr is cast so that the braced list deduces const char * for both elements.
    for (const char *value : {static_cast<const char *>(nullptr), ""}) {
        scoped_env env("PELIM_PRINTER", value);
        // The file is rewritten each round, so the new job follows exactly one earlier job.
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
    // The second job opens the same path again, and it must append rather than truncate.
    for (const char *job : {"one\n", "two\n"}) {
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        print(f, job);
        plat::printer_close(f);
    }
    EXPECT_EQ(read_file(dir / "out.prn"), "one\r\ntwo\r\n");
}

TEST(Printer, PipeSinkFeedsTheCommand) {
    working_folder dir;
    // The leading | makes the rest a shell command that receives the printer bytes on its standard
    // input.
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
    // An override set with printer_set_test_status is returned for every port asked here, 0 to 2,
    // and -1 ends it, after which 0x10 is reported again.
    plat::printer_set_test_status(0x30);
    EXPECT_EQ(plat::printer_port_status(0), 0x30);
    EXPECT_EQ(plat::printer_port_status(2), 0x30);
    plat::printer_set_test_status(0x00);
    EXPECT_EQ(plat::printer_port_status(1), 0x00);
    plat::printer_set_test_status(-1);
    EXPECT_EQ(plat::printer_port_status(0), 0x10);
}

namespace {

// A print job of about the size of an envelope, or bigger.
std::string job_text(size_t size) {
    std::string text;
    while (text.size() < size) text += "\x1b&a10R Bob Roe, 9 Elm Rd, Tulsa OK 74101\n";
    return text;
}

// Sets the printer wait for one test, and no wait handler.
struct printer_wait {
    explicit printer_wait(int ms, plat::printer_wait_handler handler = nullptr) {
        plat::printer_set_wait_ms(ms);
        plat::printer_set_wait_handler(handler);
    }
    // The destructor puts back a wait of -1 and no handler, so the settings do not carry into
    // later tests.
    ~printer_wait() {
        plat::printer_set_wait_ms(-1);
        plat::printer_set_wait_handler(nullptr);
    }
};

// These are shared with the handlers below, and each test resets them before use.
int wait_calls = 0;
int status_seen_in_wait = -1;
// Returning false ends the job as cancelled, and the status is recorded so a test can see what the
// port reported while the job was stuck.
bool give_up() {
    ++wait_calls;
    status_seen_in_wait = plat::printer_port_status(0);
    return false;
}
// Returns true on the first call, which means wait again, and false after that.
bool wait_once_then_give_up() { return ++wait_calls < 2; }

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Every failing sink reports its reason at the end of the job, never
// success; a command's own messages go to pelim.log.
TEST(PrinterJobs, FailingSinksGiveTheirReason) {
    // Each row holds the sink, the job size, the failure text and a string the log must contain,
    // or null when the log is not checked.
    struct {
        const char *sink;
        size_t job_size;
        const char *text;
        const char *in_log;
    } cases[] = {
        {"|false", 3000, "Printer command failed: exit status 1, see pelim.log", nullptr},
        {"|cat > /dev/full", 3000, "Printer command failed: exit status 1, see pelim.log", "No space left"},
        {"|no-such-printer-command-x", 3000, "Printer command failed: exit status 127, see pelim.log",
         "no-such-printer-command-x"},
        {"|head -c 10 > /dev/null", 3000, "Printer command failed: it stopped reading, see pelim.log", nullptr},
        // Bigger than a pipe holds: the writes themselves meet the end.
        {"|head -c 10 > /dev/null", 300000, "Printer command failed: it stopped reading, see pelim.log",
         nullptr},
        {"|kill -9 $$", 3000, "Printer command failed: ended by signal 9, see pelim.log", nullptr},
        {"/dev/full", 3000, "Printer failed: No space left on device", nullptr},
    };
    for (const auto &c : cases) {
        working_folder dir;
        // A long wait makes sure each failure comes from the sink itself, not from the wait
        // running out.
        printer_wait wait(5000);
        scoped_env env("PELIM_PRINTER", c.sink);
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr) << c.sink;
        // Two jobs: the second fails on its own, not by what the first left.
        for (int job = 0; job < 2; ++job) {
            print(f, job_text(c.job_size));
            plat::printer_job_result r = plat::printer_end_job(f);
            EXPECT_EQ(r.result, plat::printer_job_result::FAILED) << c.sink;
            EXPECT_EQ(r.text, c.text) << c.sink;
        }
        if (c.in_log) {
            EXPECT_NE(read_file(dir / "pelim.log").find(c.in_log), std::string::npos) << c.sink;
        }
        EXPECT_EQ(plat::printer_close(f), 0) << c.sink;  // both failures were reported already
    }
}

TEST(PrinterJobs, ACommandRunsForEachJobWithItsOutputInTheLog) {
    working_folder dir;
    // The command echoes to its standard output, which ends up in pelim.log, and appends its input
    // to jobs.out.
    scoped_env env("PELIM_PRINTER", "|echo started; cat >> jobs.out");
    FILE *f = plat::printer_open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "pelim.log"));  // nothing started before a job
    print(f, "one\n");
    EXPECT_TRUE(plat::printer_end_job(f).printed());
    EXPECT_EQ(read_file(dir / "jobs.out"), "one\r\n");  // the command has ended with its job
    print(f, "two\n");
    EXPECT_TRUE(plat::printer_end_job(f).printed());
    EXPECT_EQ(plat::printer_close(f), 0);
    EXPECT_EQ(read_file(dir / "jobs.out"), "one\r\ntwo\r\n");
    std::string log = read_file(dir / "pelim.log");
    EXPECT_NE(log.find("started\n"), std::string::npos);
    // A second started line after the first shows that the command ran again for the second job.
    EXPECT_NE(log.find("started\n", log.find("started\n") + 1), std::string::npos) << log;
}

// A command that never reads nor ends: the job waits the printer wait, the
// port reads as not ready meanwhile, and the wait handler gives it up.
TEST(PrinterJobs, ACommandThatNeverReadsIsGivenUpAtTheWaitHandler) {
    for (size_t size : {size_t(3000), size_t(1000000)}) {  // held in the pipe, or blocking the writes
        working_folder dir;
        wait_calls = 0;
        status_seen_in_wait = -1;
        // A 200 ms wait and a handler that gives up end the job as cancelled well within 5 s,
        // although sleep 30 never reads.
        printer_wait wait(200, give_up);
        scoped_env env("PELIM_PRINTER", "|sleep 30");
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        auto start = std::chrono::steady_clock::now();
        print(f, job_text(size));
        plat::printer_job_result r = plat::printer_end_job(f);
        EXPECT_LT(seconds_since(start), 5.0) << size;
        EXPECT_EQ(r.result, plat::printer_job_result::CANCELLED) << size;
        EXPECT_EQ(r.text, "Print cancelled at user request");
        EXPECT_EQ(wait_calls, 1) << size;
        EXPECT_EQ(status_seen_in_wait, 0x00) << size;  // not selected: not ready
        EXPECT_EQ(plat::printer_port_status(0), 0x10);  // the next job finds it ready
        EXPECT_EQ(plat::printer_close(f), 0);
    }
}

TEST(PrinterJobs, WaitingAgainKeepsTheJobUntilTheCommandEnds) {
    working_folder dir;
    wait_calls = 0;
    printer_wait wait(300, wait_once_then_give_up);
    // The command starts reading only after 0.5 s, longer than the 300 ms wait. The handler is
    // therefore called once and asks to wait again, and the job then prints.
    scoped_env env("PELIM_PRINTER", "|sleep 0.5; cat > slow.out");
    FILE *f = plat::printer_open();
    ASSERT_NE(f, nullptr);
    print(f, "late\n");
    EXPECT_TRUE(plat::printer_end_job(f).printed());
    EXPECT_EQ(wait_calls, 1);
    EXPECT_EQ(read_file(dir / "slow.out"), "late\r\n");
    plat::printer_close(f);
}

// A FIFO nobody reads: start-up goes on, the port reads as not ready, and a
// job waits for a reader (or is given up).
TEST(PrinterJobs, FifoWithoutAReaderIsNotReady) {
    temp_folder dir;
    std::string fifo = dir / "printer.fifo";
    // printer_open still succeeds on a FIFO with no reader, and the port then reads 0x00.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    scoped_env env("PELIM_PRINTER", fifo.c_str());
    {
        wait_calls = 0;
        printer_wait wait(100, give_up);
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(plat::printer_port_status(0), 0x00);
        print(f, "nobody reads\n");
        EXPECT_EQ(plat::printer_end_job(f).result, plat::printer_job_result::CANCELLED);
        EXPECT_EQ(wait_calls, 1);
        plat::printer_close(f);
    }
    {
        printer_wait wait(5000);
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        std::string got;
        // The reader thread opens the FIFO. The loop then polls up to 200 times at 10 ms, about 2
        // s, for the port to turn ready.
        std::thread reader([&] { got = read_file(fifo); });
        for (int i = 0; i < 200 && plat::printer_port_status(0) != 0x10; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(plat::printer_port_status(0), 0x10);
        print(f, "read at last\n");
        EXPECT_TRUE(plat::printer_end_job(f).printed());
        EXPECT_EQ(plat::printer_close(f), 0);
        reader.join();
        EXPECT_EQ(got, "read at last\r\n");
    }
}

TEST(PrinterJobs, OpenFailureSaysWhy) {
    temp_folder dir;
    {
        std::string path = dir / "no such folder/out.prn";
        scoped_env env("PELIM_PRINTER", path.c_str());
        EXPECT_EQ(plat::printer_open(), nullptr);
        EXPECT_EQ(plat::printer_open_error(), "cannot open the printer " + path + ": No such file or directory");
    }
    {
        scoped_env env("PELIM_PRINTER", dir.path.c_str());
        EXPECT_EQ(plat::printer_open(), nullptr);
        EXPECT_NE(plat::printer_open_error().find("Is a directory"), std::string::npos);
    }
    {
        // A | followed only by spaces names no command, so open fails.
        scoped_env env("PELIM_PRINTER", "|  ");
        EXPECT_EQ(plat::printer_open(), nullptr);
        EXPECT_EQ(plat::printer_open_error(), "no printer command after '|' in PELIM_PRINTER");
    }
}

// A PDF sink keeps each job's printer bytes and hands them to the converter
// the program installs when the job ends. The converter here marks its
// output so the tests see exactly which bytes were converted.
namespace {

// A job containing BAD fails with a message. Any other job is wrapped in brackets, so "first\r\n"
// becomes %PDF of [first\r\n].
bool marking_converter(const std::string &bytes, std::string &pdf, std::string &error) {
    if (bytes.find("BAD") != std::string::npos) {
        error = "unreadable job";
        return false;
    }
    pdf = "%PDF of [" + bytes + "]";
    return true;
}

struct pdf_converter_installed {
    // The converter is installed for the guard's lifetime, and the destructor removes it so later
    // tests start without one.
    pdf_converter_installed() { plat::printer_set_pdf_converter(marking_converter); }
    ~pdf_converter_installed() { plat::printer_set_pdf_converter(nullptr); }
};

}  // namespace

TEST(PdfSink, EachJobGoesToTheNextNumberedFile) {
    temp_folder dir;
    pdf_converter_installed converter;
    // job-1.pdf already exists, so numbering goes on at job-2.pdf, and the earlier file keeps its
    // contents.
    write_file(dir / "job-1.pdf", "an earlier job");
    scoped_env env("PELIM_PRINTER", ("pdf:" + (dir / "job.pdf")).c_str());
    FILE *f = plat::printer_open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(plat::printer_port_status(0), 0x10);  // always ready

    print(f, "first\n");
    EXPECT_TRUE(plat::printer_end_job(f).printed());
    print(f, "second");
    EXPECT_TRUE(plat::printer_end_job(f).printed());
    EXPECT_TRUE(plat::printer_end_job(f).printed());  // an empty job makes no file
    print(f, "third");
    EXPECT_EQ(plat::printer_close(f), 0);  // closing ends the job in progress

    EXPECT_EQ(read_file(dir / "job-1.pdf"), "an earlier job");
    EXPECT_EQ(read_file(dir / "job-2.pdf"), "%PDF of [first\r\n]");
    EXPECT_EQ(read_file(dir / "job-3.pdf"), "%PDF of [second]");
    EXPECT_EQ(read_file(dir / "job-4.pdf"), "%PDF of [third]");
    EXPECT_FALSE(std::filesystem::exists(dir / "job-5.pdf"));
}

TEST(PdfSink, FailuresAreTheJobsAndLeaveNoFile) {
    temp_folder dir;
    {
        pdf_converter_installed converter;
        scoped_env env("PELIM_PRINTER", ("pdf:" + (dir / "out")).c_str());
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        print(f, "BAD bytes");
        plat::printer_job_result r = plat::printer_end_job(f);
        EXPECT_FALSE(r.printed());
        EXPECT_EQ(r.text, "Printer failed: no PDF made: unreadable job");
        print(f, "good");
        EXPECT_TRUE(plat::printer_end_job(f).printed());
        EXPECT_EQ(plat::printer_close(f), 0);
        EXPECT_EQ(read_file(dir / "out-1"), "%PDF of [good]");  // no extension: the number at the end
    }
    {
        pdf_converter_installed converter;
        // The missing folder shows only when the job ends and the file is written. Open succeeds,
        // and the job fails with the system's text.
        scoped_env env("PELIM_PRINTER", ("pdf:" + (dir / "no such folder/x.pdf")).c_str());
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        print(f, "job");
        EXPECT_EQ(plat::printer_end_job(f).text, "Printer failed: No such file or directory");
        plat::printer_close(f);
    }
    // A pdf: value with no path, or with a | and no command, is refused at open, and the message
    // names PELIM_PRINTER.
    for (const char *value : {"pdf:", "pdf:|", "pdf:|  "}) {
        scoped_env env("PELIM_PRINTER", value);
        EXPECT_EQ(plat::printer_open(), nullptr) << value;
        EXPECT_NE(plat::printer_open_error().find("PELIM_PRINTER"), std::string::npos) << value;
    }
}

TEST(PdfSink, ACommandGetsEachJobsPdfAndItsFailureIsReported) {
    temp_folder dir;
    scoped_cwd cwd(dir.path);
    pdf_converter_installed converter;
    {
        // With pdf:| each job's PDF is piped to the command, and >> collects both jobs in one
        // file. Closing ends the second job.
        scoped_env env("PELIM_PRINTER", "pdf:|cat >> printed.pdf");
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        print(f, "one");
        EXPECT_TRUE(plat::printer_end_job(f).printed());
        print(f, "two");
        EXPECT_EQ(plat::printer_close(f), 0);
        EXPECT_EQ(read_file(dir / "printed.pdf"), "%PDF of [one]%PDF of [two]");
    }
    {
        // The command reads all of its input and then exits with 3, which the job reports as its
        // failure.
        scoped_env env("PELIM_PRINTER", "pdf:|cat > /dev/null; exit 3");
        FILE *f = plat::printer_open();
        ASSERT_NE(f, nullptr);
        print(f, "job");
        EXPECT_EQ(plat::printer_end_job(f).text, "Printer command failed: exit status 3, see pelim.log");
        plat::printer_close(f);
    }
}

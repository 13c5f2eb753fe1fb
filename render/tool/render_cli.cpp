/*
 * Runs the command-line renderer: parses arguments into options and an output choice, reads the
 * whole printer file or standard input, renders it, and writes one PDF to a file or standard
 * output, or one PNG per page. Each failure prints a message on the error stream and returns
 * CLI_USAGE, CLI_NO_PAGES or CLI_WRITE_FAILED. Summaries go to the error stream unless quiet, so
 * standard output carries only the PDF, or the usage text for help.
 */
#include "render/tool/render_cli.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "render/render.h"

namespace render {

namespace {

const char USAGE[] =
    "usage: pelim-render [options] FILE|- [-o OUT.pdf|OUT.png|-]\n"
    "Draws a printer file (HP PCL, PCL raster, Epson ESC/P) as the printer would print it.\n"
    "  -o OUT.pdf     every page in one PDF\n"
    "  -o OUT.png     one PNG per page: OUT.png, or OUT-1.png, OUT-2.png, ... for several\n"
    "  -o -           the PDF on standard output (also without -o when it is not a terminal)\n"
    "  --paper P      the paper in the printer: 7, 9, 10 (envelopes), 13 (dot-matrix labels),\n"
    "                 60-64 (label sheets) or letter; worked out from the file when not given\n"
    "  --lang L       pcl or escp; worked out from the file when not given\n"
    "  --dpi N        PNG resolution, 300 when not given\n"
    "  -q             no summary on standard error\n";

// Only text is lowered, so suffix must be given in lower case; OUT.PDF then matches ".pdf".
bool ends_with(const std::string &text, const char *suffix) {
    size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
    return true;
}

// Reads to end of file in 64 KiB chunks; a short or zero read ends the loop, and ferror tells a
// read error from end of file.
bool read_all(FILE *in, std::string &bytes) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
    return !std::ferror(in);
}

// Accepts "letter" or exactly the paper numbers options::paper lists; strtol must consume the
// whole text, so "9x" and the empty string are refused. Letter sets LETTER_PAPER rather than 0, so
// the paper is then not worked out from the file.
bool parse_paper(const std::string &text, int &paper) {
    if (text == "letter") {
        paper = LETTER_PAPER;
        return true;
    }
    char *end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return false;
    if (n == 7 || n == 9 || n == 10 || n == 13 || (n >= 60 && n <= 64)) {
        paper = static_cast<int>(n);
        return true;
    }
    return false;
}

int usage_error(FILE *err, const std::string &message) {
    std::fprintf(err, "pelim-render: %s\n%s", message.c_str(), USAGE);
    return CLI_USAGE;
}

}  // namespace

int render_cli(const std::vector<std::string> &args, FILE *in, FILE *out, FILE *err) {
    std::string input, output;
    bool have_input = false, have_output = false, quiet = false;
    options opts;
    double dpi = 300;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Takes the following argument and moves i past it; false when the option is the last
        // argument.
        auto value = [&](std::string &v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            std::fputs(USAGE, out);
            return CLI_OK;
        } else if (a == "-q" || a == "--quiet") {
            quiet = true;
        } else if (a == "-o") {
            if (!value(output)) return usage_error(err, "-o needs a file name");
            have_output = true;
        } else if (a == "--paper") {
            if (!value(v) || !parse_paper(v, opts.paper))
                return usage_error(err, "--paper takes 7, 9, 10, 13, 60 to 64 or letter");
        } else if (a == "--lang") {
            if (!value(v) || (v != "pcl" && v != "escp")) return usage_error(err, "--lang takes pcl or escp");
            opts.lang = v == "pcl" ? input_language::pcl : input_language::escp;
        } else if (a == "--dpi") {
            char *end = nullptr;
            if (!value(v)) return usage_error(err, "--dpi needs a number");
            // The whole text must be a number; the negated range test also refuses NaN.
            dpi = std::strtod(v.c_str(), &end);
            if (*end != '\0' || !(dpi >= 10 && dpi <= 2400))
                return usage_error(err, "--dpi takes a number from 10 to 2400");
        } else if (a.size() > 1 && a[0] == '-') {
            return usage_error(err, "unknown option " + a);
        } else if (have_input) {
            return usage_error(err, "one printer file at a time");
        } else {
            input = a;
            have_input = true;
        }
    }
    if (!have_input) return usage_error(err, "name a printer file, or - for standard input");

    // Without -o the PDF goes to standard output; PNG output is chosen only by an explicit .png
    // name.
    bool to_stdout = !have_output || output == "-";
    bool png = have_output && ends_with(output, ".png");
    if (have_output && !to_stdout && !png && !ends_with(output, ".pdf"))
        return usage_error(err, "-o names a .pdf or .png file, or - for standard output");
    // Refuses to send binary PDF to a terminal, checked before any input is read.
    if (to_stdout && isatty(fileno(out)))
        return usage_error(err, "give -o OUT.pdf, or send the PDF into a pipe");

    std::string bytes;
    const char *name = input == "-" ? "standard input" : input.c_str();
    FILE *source = input == "-" ? in : std::fopen(input.c_str(), "rb");
    if (!source) {
        std::fprintf(err, "pelim-render: cannot open %s: %s\n", name, std::strerror(errno));
        return CLI_NO_PAGES;
    }
    bool read_ok = read_all(source, bytes);
    // errno is saved before fclose, which may change it, so the message reports the read error.
    int read_errno = errno;
    if (source != in) std::fclose(source);
    if (!read_ok) {
        std::fprintf(err, "pelim-render: cannot read %s: %s\n", name, std::strerror(read_errno));
        return CLI_NO_PAGES;
    }

    document doc = render_bytes(bytes, opts);
    const input_report &r = doc.report;
    if (!quiet && r.skipped_bytes > 0)
        std::fprintf(err, "pelim-render: %s: skipped %ld byte(s) in %ld command(s) the renderer does not know, "
                          "the first at offset %ld\n",
                     name, r.skipped_bytes, r.skipped_commands, r.first_skipped_offset);
    if (!quiet && r.truncated) std::fprintf(err, "pelim-render: %s: the input ends inside a command\n", name);
    // A document with no page is a failure even when the input was read, and nothing is written.
    if (doc.pages.empty()) {
        std::fprintf(err, "pelim-render: %s: nothing to print, the input holds no page\n", name);
        return CLI_NO_PAGES;
    }

    std::string error;
    if (png) {
        std::vector<std::string> written;
        if (!write_png_pages(doc, output, dpi, written, error)) {
            std::fprintf(err, "pelim-render: %s\n", error.c_str());
            return CLI_WRITE_FAILED;
        }
        if (!quiet) {
            std::fprintf(err, "pelim-render: %zu page(s):", written.size());
            for (const std::string &w : written) std::fprintf(err, " %s", w.c_str());
            std::fputc('\n', err);
        }
        return CLI_OK;
    }
    // Standard output takes the stream overload; a named file goes through the path overload,
    // which leaves an existing file untouched on failure.
    bool ok = to_stdout ? write_pdf(doc, out, error) : write_pdf(doc, output, error);
    if (!ok) {
        std::fprintf(err, "pelim-render: %s\n", error.c_str());
        return CLI_WRITE_FAILED;
    }
    if (!quiet)
        std::fprintf(err, "pelim-render: %zu page(s) to %s\n", doc.pages.size(),
                     to_stdout ? "standard output" : output.c_str());
    return CLI_OK;
}

}  // namespace render

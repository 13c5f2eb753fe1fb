// Turns printer files (HP PCL, PCL raster graphics, Epson ESC/P, as this
// program writes them) into pages, and pages into PDF or PNG with cairo.
//
//   render::document doc = render::render_bytes(bytes);
//   std::string error;
//   if (!render::write_pdf(doc, "out.pdf", error)) ...
//
// A byte or command the renderer does not know is skipped and counted in
// document.report; nothing in the input makes it fail.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "render/document.h"

namespace render {

enum class input_language { automatic, pcl, escp };

// A paper number for plain letter paper.
constexpr int LETTER_PAPER = 1;

struct options {
    // The language of the file; automatic looks at its commands, and a
    // file holding jobs for several printers is split where each job starts.
    input_language lang = input_language::automatic;
    // The paper in the printer, as the printer setup numbers it: 7, 9, 10
    // (envelopes), 13 (continuous dot-matrix labels), 60 to 64 (letter label
    // sheets; any other number is letter paper too); 0 works it out from the
    // file. Neither ESC/P nor a PCL job
    // without a page size command names its paper, so this decides the page
    // size there; a PCL page size command always wins.
    int paper = 0;
};

// Reads the bytes and lays out every page they print.
document render_bytes(const std::string &bytes, const options &opts = options());

// PDF of every page, each at its own size. False with a message in error
// when there is no page or the output cannot be written. A path is written
// through a temporary file in the same folder and renamed at the end, so a
// failure leaves an existing file as it was.
bool write_pdf(const document &doc, const std::string &path, std::string &error);
bool write_pdf(const document &doc, FILE *out, std::string &error);
bool write_pdf_bytes(const document &doc, std::string &pdf, std::string &error);

// The whole way from printer bytes to PDF, for a printer sink.
bool render_to_pdf(const std::string &bytes, const options &opts, FILE *out, std::string &error);
bool render_to_pdf_bytes(const std::string &bytes, const options &opts, std::string &pdf, std::string &error);

// The file names write_png_pages uses for path: path itself for a single
// page; otherwise the name with -1, -2, ... before its extension.
std::vector<std::string> png_page_names(const std::string &path, size_t pages);

// One PNG per page at dots_per_inch, white paper; names as above, listed in
// written.
bool write_png_pages(const document &doc, const std::string &path, double dots_per_inch,
                     std::vector<std::string> &written, std::string &error);

}  // namespace render

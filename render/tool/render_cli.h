// The pelim-render command line:
//
//   pelim-render [--paper P] [--lang pcl|escp] [--dpi N] [-q] FILE|- [-o OUT]
//
// OUT ending in .pdf gets every page, OUT ending in .png one image per page
// (OUT itself for one page, else OUT with -1, -2, ... before .png), and -
// or no -o at all sends the PDF to standard output for a pipe.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace render {

// Exit statuses.
constexpr int CLI_OK = 0;
constexpr int CLI_NO_PAGES = 1;     // the input cannot be read or prints no page
constexpr int CLI_USAGE = 2;
constexpr int CLI_WRITE_FAILED = 3;

// Runs the command with its arguments (without the program name) on the
// given standard streams; returns the exit status.
int render_cli(const std::vector<std::string> &args, FILE *in, FILE *out, FILE *err);

}  // namespace render

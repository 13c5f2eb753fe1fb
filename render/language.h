// Which printer language a file speaks, and where a job for the other
// language starts: a printer file appended to over time may hold jobs for
// several printers one after the other.
#pragma once

#include <cstddef>
#include <string>

#include "render/document.h"

namespace render {

constexpr unsigned char ESC = 0x1B;

// The language of the first command that belongs to only one of them; PCL
// when nothing tells.
language detect_language(const std::string &bytes, size_t from = 0);

// A PCL job starts at pos: a reset followed by a PCL command, the
// Lexmark/IBM job start ESC [ K, or the universal exit ESC % -12345X.
bool pcl_job_starts(const std::string &bytes, size_t pos);

// An ESC/P job starts at pos: the reset ESC @ or the line spacing pair
// ESC 2 ESC A that opens every dot-matrix job of this program.
bool escp_job_starts(const std::string &bytes, size_t pos);

// Counts bytes the interpreters skip.
void note_skipped(input_report &report, size_t offset, size_t count);

}  // namespace render

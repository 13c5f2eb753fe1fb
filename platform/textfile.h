// Text files in DOS text mode.
#pragma once

#include <cstdio>

namespace plat {

// Reads a line as DOS text mode does: at most n-1 bytes, stopping after a
// line feed; a carriage return before the line feed is dropped; a Ctrl-Z
// byte ends the file. Returns buf, or nullptr at the end of the file when
// nothing was read. File positions (ftell/fseek) stay raw byte offsets.
char *text_gets(char *buf, int n, FILE *f);

// Writes text with every '\n' written as "\r\n"; returns a non-negative
// number on success, EOF on failure.
int text_puts(const char *text, FILE *f);

}  // namespace plat

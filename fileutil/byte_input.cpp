/*
 * Refills the buffer; an empty read ends the input for good, marked failed when ferror reports an
 * error.
 */
#include "fileutil/byte_input.h"

bool byte_input::fill() {
    if (ended_) return false;
    len_ = std::fread(buf_, 1, sizeof buf_, in_);
    pos_ = 0;
    if (len_ > 0) return true;
    if (std::ferror(in_)) failed_ = true;
    ended_ = true;
    return false;
}

// The barcode settings file pelimar.cfg, a text file beside pelim.ini:
//
//     # comment lines, and comments after a value, begin with '#'
//     barcode = imb            # postnet (the default) or imb
//     barcode_id = 00          # 2 digits, the second 0 to 4; 00 when left out
//     service_type = 040       # 3 digits
//     mailer_id = 123456       # 6 digits, or 9 digits beginning with 9
//     next_serial = 1          # serial number of the next piece
//
// One "key = value" per line; blanks around keys and values are ignored,
// keys are taken in any case, lines end in LF or CR LF, and a Ctrl-Z byte
// ends the text. Without the file every piece carries POSTNET. After a job
// that used serial numbers only the value of next_serial is rewritten
// (the line is added when the file has none); every other byte stays.
#pragma once

#include <string>

#include "print/barcode_settings.h"

constexpr char BARCODE_SETTINGS_FILE[] = "pelimar.cfg";

// Reads the settings file of that name (found whatever the case of its
// name). Returns "" when the settings are usable, a missing file included;
// otherwise the message for the user (without a kind letter) naming the
// first problem, and *out then holds POSTNET, so that no IMb is printed
// from a setting that was not meant. out->path is the file's path either
// way.
std::string load_barcode_settings(const std::string &name, barcode_settings *out);

// Writes bs->next_serial into the file at bs->path: a new file is written
// beside it and renamed over it, so a crash leaves the old or the new file
// whole. Returns "" on success, else the reason; the old file is then
// unchanged. A file that has gone since start-up is written anew with all
// the settings.
std::string save_next_serial(barcode_settings *bs);

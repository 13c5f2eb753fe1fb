// The one place where a piece's barcode is printed: POSTNET or the
// Intelligent Mail barcode, as the job's barcode settings choose.
#pragma once

#include <string>

#include "print/barcode_settings.h"
#include "print/print_job.h"

// Prints the barcode of text (a barcode text as form_barcode_text makes it)
// at the printer's current place; second and column as for print_barcode.
// With no settings in the job (job.barcode nullptr) or POSTNET chosen this
// is print_barcode, byte for byte. With the IMb each text that gives a
// routing code (a 5-digit ZIP or a ZIP+4 with its delivery-point digits)
// gets an IMb with the next serial number, the first text before the
// second; a text without one gets no barcode and is counted in
// pieces_without_imb (an empty text, as with POSTNET, is passed over
// silently). Returns true when the first text got a barcode.
bool print_piece_barcode(print_job &job, const char *text, const char *second, int column);

// The end of a print job, after its closing sequence: saves the next serial
// number when the job used one, and forgets the job's count of pieces
// without an IMb. Returns "" when the job's own message stands (always so
// for nullptr), otherwise the message to show in its place (with its kind
// letter, at most 78 characters): a serial number that could not be saved,
// or pieces that got no IMb. A serial number not saved stays marked so, and
// the end of the next job tries again.
std::string end_barcode_job(barcode_settings *barcode);

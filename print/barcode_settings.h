// Which barcode the pieces carry, POSTNET or the Intelligent Mail barcode
// (IMb), and the fields of the IMb tracking code. The values come from the
// text file pelimar.cfg beside pelim.ini (print/barcode_file.h reads and
// writes it); the screens hold one copy in their shared state and hand it
// to the printing in the print job (print_job::barcode).
#pragma once

#include <cstdint>
#include <string>

enum class barcode_kind : char { postnet, imb };

struct barcode_settings {
    barcode_kind kind = barcode_kind::postnet;

    // The IMb tracking code is barcode_id (2 digits, the second 0 to 4),
    // service_type (3 digits), mailer_id (6 digits, or 9 digits beginning
    // with 9) and the serial number, zero-filled to 9 digits after a 6-digit
    // mailer ID or to 6 digits after a 9-digit one: 20 digits in all.
    std::string barcode_id = "00";
    std::string service_type;
    std::string mailer_id;
    // The serial number of the next piece that gets an IMb.
    uint32_t next_serial = 0;

    // Run state, not read from the file.
    // The file the settings came from, written back with the next serial.
    std::string path;
    // A serial number was used since next_serial was last saved.
    bool serial_unsaved = false;
    // Pieces of the current job printed without an IMb because their ZIP
    // code gives no routing code.
    uint32_t pieces_without_imb = 0;
};

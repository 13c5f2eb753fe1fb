// POSTNET or IMb for each piece, and the serial number kept between jobs.
#include "print/barcode.h"

#include <cstdio>

#include "print/barcode_file.h"
#include "print/imb.h"
#include "print/imb_graphics.h"
#include "print/postnet.h"

namespace {

// Message texts fit the message line: a kind letter and 78 characters.
constexpr size_t MESSAGE_LENGTH = 79;

// The IMb of one barcode text with the next serial number, which is then
// used up. False when the text gives no routing code, the settings are not
// well formed or libzint refuses.
bool next_imb(const char *text, barcode_settings *bs, imb_bars *bars) {
    if (text == nullptr || text[0] == '\0') return false;
    std::string routing, error;
    if (!imb_fields_valid(*bs) || !imb_routing_code(text, &routing) ||
        !imb_encode(imb_tracking_code(*bs, bs->next_serial), routing, bars, &error)) {
        ++bs->pieces_without_imb;
        return false;
    }
    bs->next_serial = (bs->next_serial + 1) % imb_serial_limit(*bs);
    bs->serial_unsaved = true;
    return true;
}

}  // namespace

bool print_piece_barcode(print_job &job, const char *text, const char *second, int column) {
    barcode_settings *bs = job.barcode;
    if (bs == nullptr || bs->kind != barcode_kind::imb) {
        print_barcode(job, text, second, column);
        return text != nullptr && text[0] != '\0';
    }
    // Only a Deskjet label row prints a second code (as with POSTNET).
    bool row = job.setup.printer_type == 'D' && !job.envelope_paper() && column == 1;
    imb_bars first_bars, second_bars;
    bool first = next_imb(text, bs, &first_bars);
    bool other = row && next_imb(second, bs, &second_bars);
    if (first || other)
        print_imb_bars(job, first ? &first_bars : nullptr, other ? &second_bars : nullptr, column);
    return first;
}

std::string end_barcode_job(barcode_settings *bs) {
    if (bs == nullptr) return "";
    std::string message;
    if (bs->pieces_without_imb > 0) {
        char text[80];
        std::snprintf(text, sizeof text, "e%lu piece%s printed without IMb: ZIP code not 5 or 9 digits",
                      static_cast<unsigned long>(bs->pieces_without_imb), bs->pieces_without_imb == 1 ? "" : "s");
        message = text;
        bs->pieces_without_imb = 0;
    }
    if (bs->serial_unsaved) {
        std::string error = save_next_serial(bs);
        if (!error.empty()) {
            size_t slash = bs->path.find_last_of('/');
            std::string name = slash == std::string::npos ? bs->path : bs->path.substr(slash + 1);
            message = "ePrinted, but next_serial not saved in " + name + ": " + error;
        }
    }
    if (message.size() > MESSAGE_LENGTH) message.resize(MESSAGE_LENGTH);
    return message;
}

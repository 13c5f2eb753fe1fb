// IMb codes and their bars through libzint.
#include "print/imb.h"

#include <zint.h>

#include <cstring>
#include <memory>

namespace {

bool all_digits(const char *s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// libzint draws a four-state symbol as 3 module rows (ascender part,
// tracker, descender part) and 129 columns: a bar in every even column, a
// space in every odd one. Modules are bits, the lowest bit first.
constexpr int ZINT_ROWS = 3;
constexpr int ZINT_COLUMNS = 2 * IMB_BARS - 1;

bool module_set(const zint_symbol &s, int row, int column) {
    return ((s.encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

struct symbol_deleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

// The fourth example the Postal Service publishes with the IMb algorithm:
// barcode ID 01, service type 234, mailer ID 567094, serial 987654321,
// routing 01234567891; bars A ascender, D descender, F full, T tracker.
const char CHECK_TRACKING[] = "01234567094987654321";
const char CHECK_ROUTING[] = "01234567891";
const char CHECK_BARS[] = "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA";

}  // namespace

bool imb_fields_valid(const barcode_settings &bs) {
    const std::string &id = bs.barcode_id, &service = bs.service_type, &mailer = bs.mailer_id;
    return id.size() == 2 && all_digits(id.data(), 2) && id[1] <= '4' && service.size() == 3 &&
           all_digits(service.data(), 3) && all_digits(mailer.data(), mailer.size()) &&
           ((mailer.size() == 6 && mailer[0] != '9') || (mailer.size() == 9 && mailer[0] == '9')) &&
           bs.next_serial < imb_serial_limit(bs);
}

int imb_serial_digits(const barcode_settings &bs) { return bs.mailer_id.size() == 9 ? 6 : 9; }

uint32_t imb_serial_limit(const barcode_settings &bs) {
    uint32_t limit = 1;
    for (int i = 0; i < imb_serial_digits(bs); ++i) limit *= 10;
    return limit;
}

std::string imb_tracking_code(const barcode_settings &bs, uint32_t serial) {
    std::string digits = std::to_string(serial);
    size_t width = static_cast<size_t>(imb_serial_digits(bs));
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return bs.barcode_id + bs.service_type + bs.mailer_id + digits;
}

bool imb_routing_code(const char *text, std::string *routing) {
    size_t n = std::strlen(text);
    if (n == 5 && all_digits(text, 5)) {
        routing->assign(text, 5);
        return true;
    }
    // ZIP+4 with its delivery-point digits: ddddd-dddd dd.
    if (n == 12 && text[5] == '-' && all_digits(text, 5) && all_digits(text + 6, 6)) {
        routing->assign(text, 5);
        routing->append(text + 6, 6);
        return true;
    }
    return false;
}

bool imb_encode(const std::string &tracking, const std::string &routing, imb_bars *bars,
                std::string *error) {
    std::unique_ptr<zint_symbol, symbol_deleter> symbol(ZBarcode_Create());
    if (!symbol) {
        *error = "libzint could not allocate a symbol";
        return false;
    }
    symbol->symbology = BARCODE_USPS_IMAIL;
    std::string data = tracking;
    if (!routing.empty()) data += "-" + routing;
    int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.data()),
                                 static_cast<int>(data.size()));
    if (status >= ZINT_ERROR) {
        *error = symbol->errtxt;
        return false;
    }
    if (symbol->rows != ZINT_ROWS || symbol->width != ZINT_COLUMNS) {
        *error = "libzint returned a symbol that is not 65 four-state bars";
        return false;
    }
    for (int i = 0; i < IMB_BARS; ++i) {
        int column = 2 * i;
        bool spaces_clear = column + 1 >= ZINT_COLUMNS ||
                            (!module_set(*symbol, 0, column + 1) && !module_set(*symbol, 1, column + 1) &&
                             !module_set(*symbol, 2, column + 1));
        if (!module_set(*symbol, 1, column) || !spaces_clear) {
            *error = "libzint returned a symbol that is not 65 four-state bars";
            return false;
        }
        unsigned state = (module_set(*symbol, 0, column) ? 1u : 0u) | (module_set(*symbol, 2, column) ? 2u : 0u);
        (*bars)[i] = static_cast<imb_bar>(state);
    }
    return true;
}

bool imb_encoder_works() {
    imb_bars bars;
    std::string error;
    if (!imb_encode(CHECK_TRACKING, CHECK_ROUTING, &bars, &error)) return false;
    for (int i = 0; i < IMB_BARS; ++i) {
        static const char LETTERS[] = "TADF";  // by state: tracker, ascender, descender, full
        if (LETTERS[static_cast<int>(bars[i])] != CHECK_BARS[i]) return false;
    }
    return true;
}

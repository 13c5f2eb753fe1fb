// The delivery-point digits of a ZIP+4 barcode: the last two digits of the
// house or box number of the last address line, "99" when there is none.
#include <cstring>

#include "print/address_block.h"
#include "print/address_texts.h"
#include "print/postnet.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when text begins with word, letters compared without regard to case.
bool begins_with(const char *text, const char *word) {
    for (; *word != '\0'; ++text, ++word) {
        if (*text == '\0' || upper(*text) != upper(*word)) return false;
    }
    return true;
}

bool holds_digit(const char *s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (is_digit(s[i])) return true;
    return false;
}

bool holds_letter_or_slash(const char *s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (is_letter(s[i]) || s[i] == '/') return true;
    return false;
}

// Where the house or box number starts in line.
size_t number_start(const char *line) {
    size_t len = std::strlen(line);
    size_t start = 0;
    bool box = false;
    if (begins_with(line, "box ")) {
        start = 4;
        box = true;
    } else {
        for (size_t p = 0; p + 1 < len; ++p) {
            if (begins_with(line + p, " box ")) {
                start = p + 5;
                box = true;
                break;
            }
        }
    }
    if (box) {
        while (line[start] == ' ') ++start;
        if (line[start] == '\0') start = 0;
    }
    return start;
}

// The two digits into out[0], out[1]; false when the address has no number.
bool find_digits(const address_rec &record, char out[2]) {
    address_texts t;
    copy_address_texts(record, &t);
    if (begins_with(t.city, "apo ") || begins_with(t.city, "fpo ")) return false;

    char line[AR_LINE_LEN];
    if (last_address_line(record, line) == 2) return false;

    size_t start = number_start(line);
    const char *cand = line + start;
    size_t cand_len = std::strcspn(cand, " ");
    if (!holds_digit(cand, cand_len)) return false;

    // Later words without letters replace the candidate (the number of
    // "123 45 MAIN ST" is 45); the first word with a letter ends the search.
    const char *p = cand + cand_len;
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        size_t n = std::strcspn(p, " ");
        if (holds_letter_or_slash(p, n)) break;
        cand = p;
        cand_len = n;
        p += n;
    }

    if (std::memchr(cand, '/', cand_len) != nullptr) return false;
    size_t pos = cand_len;
    for (size_t i = 0; i < cand_len; ++i)
        if (is_digit(cand[i])) pos = i;
    if (pos == cand_len) return false;

    // "21ST ST": an ordinal street name, not a house number.
    if (start == 0 && cand_len - pos - 1 == 2) {
        static const char *const ORDINALS[] = {"ST", "ND", "RD", "TH"};
        for (const char *o : ORDINALS) {
            if (upper(cand[pos + 1]) == o[0] && upper(cand[pos + 2]) == o[1]) return false;
        }
    }

    out[1] = cand[pos];
    out[0] = pos >= 1 && is_digit(cand[pos - 1]) ? cand[pos - 1] : '0';
    return true;
}

}  // namespace

void add_delivery_point(const address_rec &record, char *text) {
    char digits[2];
    if (!find_digits(record, digits)) {
        digits[0] = '9';
        digits[1] = '9';
    }
    size_t n = std::strlen(text);
    text[n] = digits[0];
    text[n + 1] = digits[1];
    text[n + 2] = '\0';
}

void form_barcode_text(const address_rec &record, char *out) {
    address_texts t;
    copy_address_texts(record, &t);
    std::strcpy(out, t.zip);
    if (std::strlen(out) == 10) add_delivery_point(record, out);
}

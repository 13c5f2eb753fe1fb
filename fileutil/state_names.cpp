/*
 * Maps the full name of a state, district, territory or armed forces area to its two-letter code.
 * The text is normalized into a lower-case key with single inner blanks, and that key is searched
 * for in a fixed name table. Several spellings may share one code, as the three Virgin Islands
 * entries do. Text already in code form is returned as not found, so callers keep it as typed.
 */
#include "fileutil/state_names.h"

#include <cctype>
#include <cstring>

namespace {

// Names are stored in the same normalized form the key is built to, so a plain strcmp finds them.
struct state_name {
    const char *name;  // lower case, single blanks
    const char *code;
};

// Searched in order; a new name must be lower case with single blanks, or it can never match.
const state_name STATES[] = {
    {"alabama", "AL"},
    {"alaska", "AK"},
    {"arizona", "AZ"},
    {"arkansas", "AR"},
    {"california", "CA"},
    {"colorado", "CO"},
    {"connecticut", "CT"},
    {"delaware", "DE"},
    {"district of columbia", "DC"},
    {"florida", "FL"},
    {"georgia", "GA"},
    {"hawaii", "HI"},
    {"idaho", "ID"},
    {"illinois", "IL"},
    {"indiana", "IN"},
    {"iowa", "IA"},
    {"kansas", "KS"},
    {"kentucky", "KY"},
    {"louisiana", "LA"},
    {"maine", "ME"},
    {"maryland", "MD"},
    {"massachusetts", "MA"},
    {"michigan", "MI"},
    {"minnesota", "MN"},
    {"mississippi", "MS"},
    {"missouri", "MO"},
    {"montana", "MT"},
    {"nebraska", "NE"},
    {"nevada", "NV"},
    {"new hampshire", "NH"},
    {"new jersey", "NJ"},
    {"new mexico", "NM"},
    {"new york", "NY"},
    {"north carolina", "NC"},
    {"north dakota", "ND"},
    {"ohio", "OH"},
    {"oklahoma", "OK"},
    {"oregon", "OR"},
    {"pennsylvania", "PA"},
    {"rhode island", "RI"},
    {"south carolina", "SC"},
    {"south dakota", "SD"},
    {"tennessee", "TN"},
    {"texas", "TX"},
    {"utah", "UT"},
    {"vermont", "VT"},
    {"virginia", "VA"},
    {"washington", "WA"},
    {"west virginia", "WV"},
    {"wisconsin", "WI"},
    {"wyoming", "WY"},
    {"american samoa", "AS"},
    {"guam", "GU"},
    {"northern mariana islands", "MP"},
    {"puerto rico", "PR"},
    {"virgin islands", "VI"},
    {"u.s. virgin islands", "VI"},
    {"us virgin islands", "VI"},
    {"federated states of micronesia", "FM"},
    {"marshall islands", "MH"},
    {"palau", "PW"},
    {"armed forces americas", "AA"},
    {"armed forces europe", "AE"},
    {"armed forces pacific", "AP"},
};

// Limit of the key in bytes; a text whose key would pass it gives nullptr instead of being cut.
constexpr size_t LONGEST = 40;

}  // namespace

const char *state_code_of(const char *text) {
    // The text in lower case with single blanks and no blanks at its ends.
    char key[LONGEST + 1];
    size_t n = 0;
    bool blank = false;
    for (const char *p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ' || c == '\t') {
            // n > 0 drops leading blanks. A blank run becomes one space only when a later
            // non-blank follows, so trailing blanks vanish too: "  New   York " gives "new york".
            blank = n > 0;
            continue;
        }
        if (blank) {
            if (n == LONGEST) return nullptr;
            key[n++] = ' ';
            blank = false;
        }
        if (n == LONGEST) return nullptr;
        // Only ASCII bytes are lowered. Bytes from 0x80 up are kept, and since every table name is
        // ASCII, such a key finds nothing.
        key[n++] = static_cast<char>(c < 0x80 ? std::tolower(c) : c);
    }
    key[n] = 0;
    // No table name has two letters or fewer, so a code such as "tx" returns nullptr here.
    if (n <= 2) return nullptr;  // a code already, or too short to be a name
    for (const state_name &s : STATES)
        if (std::strcmp(key, s.name) == 0) return s.code;
    return nullptr;
}

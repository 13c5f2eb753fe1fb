// The Intelligent Mail barcode (IMb): the tracking and routing codes of a
// piece, and their 65 four-state bars as encoded by libzint.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "print/barcode_settings.h"

constexpr int IMB_BARS = 65;
constexpr int IMB_TRACKING_DIGITS = 20;

// A bar's state: bit 0 an ascender part, bit 1 a descender part. A tracker
// has neither and a full bar both.
enum class imb_bar : uint8_t { tracker = 0, ascender = 1, descender = 2, full = 3 };

inline bool has_ascender(imb_bar b) { return (static_cast<uint8_t>(b) & 1) != 0; }
inline bool has_descender(imb_bar b) { return (static_cast<uint8_t>(b) & 2) != 0; }

// Bars from left to right as read.
using imb_bars = std::array<imb_bar, IMB_BARS>;

// True when the tracking code fields of the settings are well formed:
// barcode ID 2 digits with the second 0 to 4, service type 3 digits, mailer
// ID 6 digits not beginning with 9 or 9 digits beginning with 9, and the
// next serial number below imb_serial_limit.
bool imb_fields_valid(const barcode_settings &bs);

// Digits of the serial number: 15 less the digits of the mailer ID (9 or 6).
int imb_serial_digits(const barcode_settings &bs);

// 10 to the power of the serial number's digits: serial numbers run from 0
// to one less, then start at 0 again.
uint32_t imb_serial_limit(const barcode_settings &bs);

// The 20-digit tracking code of the settings with the given serial number.
std::string imb_tracking_code(const barcode_settings &bs, uint32_t serial);

// The routing code of a barcode text (form_barcode_text): the 5 digits of a
// ZIP code, or the 11 of a ZIP+4 code with its delivery-point digits. False
// for any other text (empty, or not all digits where digits belong).
bool imb_routing_code(const char *barcode_text, std::string *routing);

// Encodes a tracking code (20 digits) and a routing code (0, 5, 9 or 11
// digits) with libzint. False, with libzint's reason in *error, when it
// refuses the data or returns a symbol not shaped as an IMb.
bool imb_encode(const std::string &tracking, const std::string &routing, imb_bars *bars,
                std::string *error);

// Encodes a code the Postal Service publishes with its bars and compares:
// true when the linked libzint gives exactly those bars. Start-up uses it
// so that a library that lays out its symbol differently never prints.
bool imb_encoder_works();

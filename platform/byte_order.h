// Little-endian numbers at a place in a byte buffer, as every file format
// of the program stores them.
#pragma once

#include <cstdint>

namespace plat {

inline int32_t get_le32(const unsigned char *p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
inline void put_le32(unsigned char *p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    p[0] = uint8_t(u), p[1] = uint8_t(u >> 8), p[2] = uint8_t(u >> 16), p[3] = uint8_t(u >> 24);
}
inline int16_t get_le16(const unsigned char *p) { return static_cast<int16_t>(uint16_t(p[0] | p[1] << 8)); }
inline void put_le16(unsigned char *p, int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    p[0] = uint8_t(u), p[1] = uint8_t(u >> 8);
}

}  // namespace plat

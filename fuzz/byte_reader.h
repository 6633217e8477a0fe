// The fuzz input read as a target's fields: bytes, then 16-bit values
// and 32-bit ones big-endian, zeros past its end.
#pragma once
#include <cstddef>
#include <cstdint>

struct ByteReader {
    const uint8_t* data;
    size_t size, pos;
    bool Empty() const { return pos >= size; }
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    uint16_t U16()
    {
        unsigned high = Byte();
        return static_cast<uint16_t>(high << 8 | Byte());
    }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    uint32_t U32()
    {
        uint32_t high = U16();
        return high << 16 | U16();
    }
};

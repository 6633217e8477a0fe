// The fuzz input read as a target's fields: bytes, then 16-bit values
// big-endian, zeros past its end.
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
};

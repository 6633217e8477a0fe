// Exact integer arithmetic for layout values: div truncates toward zero, and
// round takes the nearest integer with halves going to the even neighbour.
#pragma once
#include <cstdint>

// round(num / den) with halves to even; den must not be 0.
inline int64_t RoundHalfEven(int64_t num, int64_t den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t q = num / den;
    int64_t r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    // num / den = q + r / den with 0 <= r < den.
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
    return q;
}

// Exact integer division helpers for the rasterizer.
#pragma once
#include <cstdint>

typedef __int128 Int128;

template <typename T>
inline T FloorDiv(T num, T den)
{
    T q = num / den;
    // Division truncates toward zero, so an inexact negative quotient is one too high: -7 / 2
    // gives -3, floor -4.
    if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
    return q;
}

template <typename T>
inline T CeilDiv(T num, T den)
{
    T q = num / den;
    if ((num % den != 0) && ((num < 0) == (den < 0))) ++q;
    return q;
}

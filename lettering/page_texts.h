// The texts of the two information pages, in CP866, one byte a character.
#pragma once
#include <cstddef>

#include "codepages.h"

typedef EncodedText<96> PageLine;

template <size_t N>
constexpr PageLine PageText(const char (&utf8)[N])
{
    return EncodeText<96>(Cp866, utf8);
}

const int AboutPageLineCount = 20;
const int InfoPageLineCount = 12;

extern const PageLine AboutPageText[AboutPageLineCount];
extern const PageLine InfoPageText[InfoPageLineCount];

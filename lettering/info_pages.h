// The about page and the info page, drawn over the cleared drawing area.
#pragma once
#include <cstdint>

struct PageLayout {
    int64_t xStart, xEnd, lineStep, letterHeight, firstBaseY;
};

const int32_t AboutPageWidthDivisor = 42;
const int32_t InfoPageWidthDivisor = 35;

// The layout of a page of `lineCount` lines for the current client rectangle.
PageLayout PageLayoutFor(int32_t lineCount, int32_t widthDivisor);

void DrawAboutPage();
void DrawInfoPage();

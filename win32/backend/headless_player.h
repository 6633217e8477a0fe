// The headless backend's user: the script of BUSOLKA_SCRIPT and the commands
// that programs queue (headless.h), played on the composed desktop.
#pragma once

// Reads the script and runs its set-up commands (the screen's size, the
// faults to arm) before the program starts; false, having said why, if the
// script cannot be used.
bool HeadlessStartScript(int* screenWidth, int* screenHeight);
// Runs the next command; the program ends when none is left.
void HeadlessPlayNext();

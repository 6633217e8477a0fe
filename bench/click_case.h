// A click on the real program, in this process, on the headless backend: the
// press takes USER's input path to the window procedure, which clears the
// drawing area and draws the abacus and its readout; then the present of
// what changed, as the program's loop does before it waits for input.
#pragma once

// Starts the program once; false if the backend or the window failed.
bool OpenProgram();
// Sizes the client area, then draws and presents it once.
void SizeProgram(int width, int height);
// One click that moves beads, and its present; `k` picks the wire.
void ClickProgram(int k);

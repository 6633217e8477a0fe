// The options that only tell about the program: --help and --version.
#pragma once

// True when the first of them on the command line has printed its text to
// stdout; the process should then end with *exitCode. Every other argument
// is left to the program, which ignores it, as on Windows.
bool HandleInfoOption(int argc, char** argv, int* exitCode);

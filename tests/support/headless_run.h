// Runs the real program on the headless backend with a script, as the
// end-to-end tests do: its own folder, its error output kept, a time limit.
#pragma once
#include <string>

struct HeadlessRun {
    int exitCode;  // -1 if it had to be killed
    std::string errors;
    double seconds;
};

// A folder of the running test's own under `root`, since ctest runs tests side by side.
std::string TestFolder(const std::string& root);
std::string ReadWholeFile(const std::string& path);
// Runs `binary` in `folder` with BUSOLKA_SCRIPT=`scriptPath`; killed after a minute.
HeadlessRun RunHeadless(const std::string& binary, const std::string& scriptPath, const std::string& folder);

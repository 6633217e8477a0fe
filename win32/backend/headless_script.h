// The headless backend's script: one command a line, '#' starts a comment
// line. The whole script is checked before anything runs.
#pragma once
#include <string>
#include <vector>

struct ScriptCommand {
    enum Op {
        Screen, Resize, Maximize, Click, Down, Up, Move, Expose, Close, Answer, Key, Quit, Shot, ShotScreen, Fail, Hold,
        // The pointer at a point of the screen, frames and all.
        ClickScreen, DownScreen, UpScreen, MoveScreen, DoubleClickScreen
    } op;
    int line;
    int args[4];
    std::string text;  // file, key name, answer or fault name
    unsigned vk, ch;
    bool alt, shift;
};

// Parses a script; on a malformed line returns false and sets `error` to
// "LINE: what is wrong".
bool ParseScript(const std::string& source, std::vector<ScriptCommand>& commands, std::string& error);

// The line of a command as a script says it: ParseScript reads it back as
// the same command. Programs that play the user in-process (the fuzzer)
// print what they played with it.
std::string ScriptLine(const ScriptCommand& command);

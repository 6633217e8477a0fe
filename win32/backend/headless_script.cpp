#include "backend/headless_script.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "backend/keys.h"

namespace {

struct Verb {
    const char* name;
    ScriptCommand::Op op;
    int numbers;  // integer arguments
};

const Verb verbs[] = {
    {"screen", ScriptCommand::Screen, 2}, {"resize", ScriptCommand::Resize, 2},
    {"maximize", ScriptCommand::Maximize, 2},
    {"click", ScriptCommand::Click, 2},   {"down", ScriptCommand::Down, 2},
    {"up", ScriptCommand::Up, 2},         {"move", ScriptCommand::Move, 2},
    {"expose", ScriptCommand::Expose, 4},
    {"close", ScriptCommand::Close, 0},   {"answer", ScriptCommand::Answer, 0},
    {"key", ScriptCommand::Key, 0},       {"quit", ScriptCommand::Quit, 1},
    {"shot", ScriptCommand::Shot, 0},     {"shot-screen", ScriptCommand::ShotScreen, 0},
    {"fail", ScriptCommand::Fail, 0},     {"hold", ScriptCommand::Hold, 0},
    {"click-screen", ScriptCommand::ClickScreen, 2}, {"down-screen", ScriptCommand::DownScreen, 2},
    {"up-screen", ScriptCommand::UpScreen, 2},       {"move-screen", ScriptCommand::MoveScreen, 2},
    {"double-click-screen", ScriptCommand::DoubleClickScreen, 2},
};

// Sizes and coordinates stay in the range that displays use (16-bit).
const long MaxCoordinate = 32767;
const long MaxSize = 16384;

bool ParseInt(const std::string& token, long low, long high, int& out)
{
    if (token.empty() || token.size() > 11) return false;
    size_t i = (token[0] == '-' || token[0] == '+') ? 1 : 0;
    if (i == token.size()) return false;
    for (size_t k = i; k < token.size(); ++k)
        if (token[k] < '0' || token[k] > '9') return false;
    long v = strtol(token.c_str(), nullptr, 10);
    if (v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string t;
    while (in >> t) tokens.push_back(t);
    return tokens;
}

// Key names as xdotool takes them: modifiers joined with '+', e.g. alt+F4.
bool ParseKey(const std::string& spec, ScriptCommand& c)
{
    std::string rest = spec;
    c.alt = c.shift = false;
    for (;;) {
        size_t plus = rest.find('+');
        if (plus == std::string::npos || plus + 1 == rest.size()) break;
        std::string mod = rest.substr(0, plus);
        if (mod == "alt")
            c.alt = true;
        else if (mod == "shift")
            c.shift = true;
        else
            return false;
        rest = rest.substr(plus + 1);
    }
    c.text = rest;
    return VirtualKeyOfName(rest.c_str(), &c.vk, &c.ch);
}

bool ParseLine(const std::string& line, int lineNumber, bool first, ScriptCommand& c, std::string& error)
{
    std::vector<std::string> tokens = Split(line);
    const Verb* verb = nullptr;
    for (const Verb& v : verbs)
        if (tokens[0] == v.name) verb = &v;
    if (!verb) return error = "unknown command '" + tokens[0].substr(0, 40) + "'", false;
    c = ScriptCommand{};
    c.op = verb->op;
    c.line = lineNumber;
    size_t want = 1 + verb->numbers;
    switch (verb->op) {
    case ScriptCommand::Answer:
    case ScriptCommand::Key:
    case ScriptCommand::Fail:
        want = 2;
        break;
    default:
        break;
    }
    if (verb->op == ScriptCommand::Shot || verb->op == ScriptCommand::ShotScreen || verb->op == ScriptCommand::Hold) {
        // The file name is the rest of the line, so it may hold blanks.
        size_t start = line.find_first_not_of(" \t", line.find(tokens[0]) + tokens[0].size());
        if (start == std::string::npos) return error = tokens[0] + " needs a file name", false;
        size_t end = line.find_last_not_of(" \t");
        c.text = line.substr(start, end - start + 1);
        return true;
    }
    if (tokens.size() != want)
        return error = std::string(verb->name) + " takes " + std::to_string(want - 1) + " argument" +
                       (want == 2 ? "" : "s"),
               false;
    switch (verb->op) {
    case ScriptCommand::Screen:
        if (!first) return error = "screen must come first", false;
        [[fallthrough]];
    case ScriptCommand::Maximize:
        for (int i = 0; i < 2; ++i)
            if (!ParseInt(tokens[1 + i], 1, MaxSize, c.args[i])) return error = "screen size must be 1.." + std::to_string(MaxSize), false;
        return true;
    case ScriptCommand::Resize:
        for (int i = 0; i < 2; ++i)
            if (!ParseInt(tokens[1 + i], 0, MaxSize, c.args[i])) return error = "size must be 0.." + std::to_string(MaxSize), false;
        return true;
    case ScriptCommand::Click:
    case ScriptCommand::Down:
    case ScriptCommand::Up:
    case ScriptCommand::Move:
    case ScriptCommand::ClickScreen:
    case ScriptCommand::DownScreen:
    case ScriptCommand::UpScreen:
    case ScriptCommand::MoveScreen:
    case ScriptCommand::DoubleClickScreen:
        for (int i = 0; i < 2; ++i)
            if (!ParseInt(tokens[1 + i], -MaxCoordinate - 1, MaxCoordinate, c.args[i]))
                return error = "coordinates must be integers in -32768..32767", false;
        return true;
    case ScriptCommand::Expose:
        for (int i = 0; i < 4; ++i)
            if (!ParseInt(tokens[1 + i], i < 2 ? -MaxCoordinate - 1 : 0, MaxCoordinate, c.args[i]))
                return error = "expose takes X Y W H, with W and H not negative", false;
        return true;
    case ScriptCommand::Quit:
        if (!ParseInt(tokens[1], INT32_MIN, INT32_MAX, c.args[0])) return error = "quit code must be an integer", false;
        return true;
    case ScriptCommand::Answer:
        if (tokens[1] != "yes" && tokens[1] != "no") return error = "answer takes yes or no", false;
        c.text = tokens[1];
        return true;
    case ScriptCommand::Key:
        if (!ParseKey(tokens[1], c)) return error = "unknown key '" + tokens[1].substr(0, 40) + "'", false;
        return true;
    case ScriptCommand::Fail:
        if (tokens[1] != "RegisterClassA" && tokens[1] != "HeapAlloc")
            return error = "fail takes RegisterClassA or HeapAlloc", false;
        c.text = tokens[1];
        return true;
    default:
        return true;
    }
}

}  // namespace

bool ParseScript(const std::string& source, std::vector<ScriptCommand>& commands, std::string& error)
{
    commands.clear();
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (unsigned char ch : line)
            if ((ch < 0x20 && ch != '\t') || ch == 0x7F) {
                error = std::to_string(lineNumber) + ": unexpected control character";
                return false;
            }
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        ScriptCommand c;
        std::string why;
        if (!ParseLine(line, lineNumber, commands.empty(), c, why)) {
            error = std::to_string(lineNumber) + ": " + why;
            return false;
        }
        commands.push_back(c);
    }
    return true;
}

std::string ScriptLine(const ScriptCommand& c)
{
    const Verb* verb = nullptr;
    for (const Verb& v : verbs)
        if (v.op == c.op) verb = &v;
    std::string line = verb ? verb->name : "?";
    switch (c.op) {
    case ScriptCommand::Answer:
    case ScriptCommand::Fail:
    case ScriptCommand::Shot:
    case ScriptCommand::ShotScreen:
    case ScriptCommand::Hold:
        return line + " " + c.text;
    case ScriptCommand::Key:
        return line + " " + (c.alt ? "alt+" : "") + (c.shift ? "shift+" : "") + c.text;
    default:
        for (int i = 0; verb && i < verb->numbers; ++i) line += " " + std::to_string(c.args[i]);
        return line;
    }
}

// Checks the logs of message_sequence, one from Windows' USER (under Wine)
// and one from ours, against one table of the messages a program can
// observe, step by step, as Wine's ok_sequence does. Each build's WM_SIZE
// must report its own client size and WM_MOVE its own client origin, since
// the two differ in frame metrics; the children have no frame, so theirs are
// exact. On a mismatch it prints both sequences side by side along the table
// with the first difference marked.
//
//   message_sequence_check WINE.log OURS.log
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum Flags : unsigned {
    WParam = 1,     // wParam must be `wParam`
    LParam = 2,     // lParam must be `lParam`
    Client = 4,     // lParam must be the client size GetClientRect gave
    Origin = 8,     // lParam must be the client origin at that moment
    Optional = 16,  // may be missing from either build
    WineOnly = 32,  // our layer does not send it (a known difference)
    OursOnly = 64,  // only our layer sends it (a known difference)
    OursWParam = 128,  // ours sends `oursWParam` where Windows sends `wParam`
};

struct Expected {
    const char* window;  // "main", "pane", "queue button" (retrieved by our loop), "note"
    const char* message;  // a message name, or a note's text
    unsigned flags = 0;
    const char* wParam = nullptr;
    const char* lParam = nullptr;  // WM_SIZE and WM_MOVE: "X,Y"
    const char* oursWParam = nullptr;
};

struct Step {
    const char* name;
    std::vector<Expected> messages;
};

// What Windows sends, as Wine's own tests and the Wine log show it, and where
// our layer is known to differ. A difference that goes away fails the check
// too, so that its row is brought up to date.
const std::vector<Step> ExpectedSteps = {
    {"create",
     {
         {"main", "WM_NCCREATE"},
         {"main", "WM_CREATE"},
         // An overlapped window has its first size and place when first shown.
         {"main", "WM_SIZE", WParam | Client | OursOnly, "0"},
         {"main", "WM_MOVE", Origin | OursOnly},
     }},
    {"create-children",
     {
         {"pane", "WM_NCCREATE"},
         {"pane", "WM_CREATE"},
         {"pane", "WM_SIZE", WParam | LParam | Client, "0", "200,100"},
         {"pane", "WM_MOVE", LParam | Origin, nullptr, "20,60"},
         {"pane", "WM_SHOWWINDOW", WParam, "1"},
     }},
    {"show",
     {
         {"main", "WM_SHOWWINDOW", WParam, "1"},
         // Showing activates the window, and activation gives it the focus.
         {"main", "WM_SETFOCUS", WParam | WineOnly, "0"},
         {"main", "WM_SIZE", WParam | Client | WineOnly, "0"},
         {"main", "WM_MOVE", Origin | WineOnly},
         {"main", "WM_PAINT"},
         {"pane", "WM_PAINT"},
     }},
    {"move-and-size",
     {
         {"main", "WM_MOVE", Origin},
         {"main", "WM_SIZE", WParam | Client, "0"},
         {"queue main", "WM_PAINT"},
         {"main", "WM_PAINT"},
     }},
    {"move", {{"main", "WM_MOVE", Origin}}},
    {"size",
     {
         {"main", "WM_SIZE", WParam | Client, "0"},
         {"queue main", "WM_PAINT"},
         {"main", "WM_PAINT"},
     }},
    {"move-children",
     {
         {"pane", "WM_MOVE", LParam | Origin, nullptr, "40,80"},
         {"pane", "WM_SIZE", WParam | LParam | Client, "0", "220,90"},
         {"queue main", "WM_PAINT"},
         {"main", "WM_PAINT"},
         {"queue button", "WM_PAINT"},
         {"queue pane", "WM_PAINT"},
         {"pane", "WM_PAINT"},
     }},
    {"click-main",
     {
         {"queue main", "WM_LBUTTONDOWN", WParam | LParam, "1", "12C012C"},
         {"main", "WM_LBUTTONDOWN", WParam | LParam, "1", "12C012C"},
         {"queue main", "WM_LBUTTONUP", WParam | LParam, "0", "12C012C"},
         {"main", "WM_LBUTTONUP", WParam | LParam, "0", "12C012C"},
     }},
    {"click-button",
     {
         {"queue button", "WM_LBUTTONDOWN", WParam | LParam, "1", "A000A"},
         // The button takes the focus from the window that had it.
         {"main", "WM_KILLFOCUS", WParam | WineOnly, "button"},
         {"queue button", "WM_LBUTTONUP", WParam | LParam, "0", "A000A"},
         {"main", "WM_COMMAND", WParam | LParam, "65", "button"},
         // Windows' button draws its pushed state at once, without WM_PAINT.
         {"queue button", "WM_PAINT", OursOnly},
     }},
    {"close-no",
     {
         {"queue main", "WM_CLOSE"},
         {"main", "WM_CLOSE"},
         {"main", "WM_ENABLE", WParam, "0"},
         {"main", "WM_APP_ANSWER"},
         {"note", "box focus box-control id 6"},
         {"main", "WM_ENABLE", WParam, "1"},
         // Windows activates the owner before it destroys the box.
         {"main", "WM_SETFOCUS", WParam | OursWParam, "box", nullptr, "0"},
         {"note", "box answer 7"},
         {"queue button", "WM_PAINT"},
     }},
    {"close-yes",
     {
         {"queue main", "WM_CLOSE"},
         {"main", "WM_CLOSE"},
         {"main", "WM_KILLFOCUS", WParam, "0"},
         {"main", "WM_ENABLE", WParam, "0"},
         {"main", "WM_APP_ANSWER"},
         {"note", "box focus box-control id 6"},
         {"main", "WM_ENABLE", WParam, "1"},
         {"main", "WM_SETFOCUS", WParam | OursWParam, "box", nullptr, "0"},
         {"note", "box answer 6"},
         // A window being destroyed is deactivated first.
         {"main", "WM_KILLFOCUS", WParam | WineOnly, "0"},
         {"main", "WM_DESTROY"},
         {"pane", "WM_DESTROY"},
         {"pane", "WM_NCDESTROY"},
         {"main", "WM_NCDESTROY"},
         {"queue 0", "WM_QUIT", WParam, "0"},
     }},
    {"end", {{"note", "running 0 window 0"}}},
};

// What both builds send and a program sees. Activation (WM_ACTIVATE,
// WM_NCACTIVATE, WM_ACTIVATEAPP), non-client, position-changing and
// colour messages exist only on Windows; background erasing happens at other
// times (during SetWindowPos there, in BeginPaint here).
const std::set<std::string> Comparable = {
    "WM_NCCREATE", "WM_CREATE",      "WM_SIZE",        "WM_MOVE",     "WM_SHOWWINDOW", "WM_PAINT",
    "WM_COMMAND",  "WM_CLOSE",       "WM_DESTROY",     "WM_NCDESTROY", "WM_ENABLE",    "WM_SETFOCUS",
    "WM_KILLFOCUS", "WM_LBUTTONDOWN", "WM_LBUTTONUP",  "WM_MOUSEMOVE", "WM_QUIT",      "WM_APP_ANSWER",
};

struct Observed {
    std::string window, message, wParam, lParam;
    std::string measured;  // the client size or origin noted with WM_SIZE, WM_MOVE: "X,Y"
};

using Log = std::map<std::string, std::vector<Observed>>;

std::string Pair(const std::string& a, const std::string& b) { return a + "," + b; }

// "6F009E" as "158,111": WM_SIZE and WM_MOVE carry two signed words.
std::string Words(const std::string& hex)
{
    unsigned long v = strtoul(hex.c_str(), nullptr, 16);
    return Pair(std::to_string(static_cast<short>(v & 0xFFFF)), std::to_string(static_cast<short>(v >> 16)));
}

bool ReadLog(const char* path, Log& log)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line, step;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "step") {
            words >> step;
            log[step];
            continue;
        }
        Observed o;
        if (first == "note") {
            o.window = "note";
            std::getline(words >> std::ws, o.message);
            log[step].push_back(o);
            continue;
        }
        o.window = first;
        if (first == "queue") {
            words >> first;
            o.window += " " + first;
        }
        std::string kind, a, b;
        words >> o.message >> o.wParam >> o.lParam >> kind >> a >> b;
        if (!Comparable.count(o.message)) continue;
        if (o.message == "WM_SIZE" || o.message == "WM_MOVE") o.lParam = Words(o.lParam);
        if (!kind.empty()) o.measured = Pair(a, b);
        log[step].push_back(o);
    }
    return true;
}

std::string Text(const Observed& o)
{
    if (o.window == "note") return "note " + o.message;
    std::string s = o.window + " " + o.message + " " + o.wParam + " " + o.lParam;
    if (!o.measured.empty()) s += (o.message == "WM_SIZE" ? " client " : " origin ") + o.measured;
    return s;
}

// Why `o` does not satisfy `e` in this build, or "".
std::string ParamFault(const Expected& e, const Observed& o, bool ours)
{
    const char* wParam = ours && (e.flags & OursWParam) ? e.oursWParam : e.wParam;
    if ((e.flags & WParam) && o.wParam != wParam) return std::string("wParam should be ") + wParam;
    if ((e.flags & LParam) && o.lParam != e.lParam) return std::string("lParam should be ") + e.lParam;
    if ((e.flags & Client) && o.lParam != o.measured) return "lParam should be the client size " + o.measured;
    if ((e.flags & Origin) && o.lParam != o.measured) return "lParam should be the client origin " + o.measured;
    return "";
}

struct Row {
    int expected = -1, observed = -1;
};

struct Match {
    std::vector<Row> rows;
    int failedRow = -1;  // in rows
    std::string fault;
};

// Walks the table and the observed sequence together, as ok_sequence does.
Match MatchSequence(const std::vector<Expected>& table, const std::vector<Observed>& seen, bool ours)
{
    Match m;
    size_t i = 0, j = 0;
    auto fail = [&](std::string why) {
        m.failedRow = static_cast<int>(m.rows.size()) - 1;
        m.fault = std::string(ours ? "ours" : "wine") + ": " + why;
    };
    while (m.failedRow < 0 && (i < table.size() || j < seen.size())) {
        if (i == table.size()) {
            m.rows.push_back({-1, static_cast<int>(j)});
            fail("unexpected " + Text(seen[j]));
            break;
        }
        const Expected& e = table[i];
        bool absentHere = (e.flags & WineOnly && ours) || (e.flags & OursOnly && !ours);
        bool same = j < seen.size() && seen[j].window == e.window && seen[j].message == e.message;
        if (same) {
            m.rows.push_back({static_cast<int>(i), static_cast<int>(j)});
            if (absentHere)
                fail(std::string("now sends ") + e.window + " " + e.message + ": the known difference is gone, update its row");
            else if (std::string why = ParamFault(e, seen[j], ours); !why.empty())
                fail(Text(seen[j]) + ": " + why);
            ++i, ++j;
        } else if (absentHere || (e.flags & Optional)) {
            m.rows.push_back({static_cast<int>(i), -1});
            ++i;
        } else {
            m.rows.push_back({static_cast<int>(i), j < seen.size() ? static_cast<int>(j) : -1});
            fail(std::string("expected ") + e.window + " " + e.message + (j < seen.size() ? ", got " + Text(seen[j]) : ", got nothing"));
        }
    }
    // What follows the fault is listed unaligned.
    if (m.failedRow >= 0 && m.rows.back().observed >= 0) j = m.rows.back().observed + 1;
    for (; m.failedRow >= 0 && j < seen.size(); ++j) m.rows.push_back({-1, static_cast<int>(j)});
    return m;
}

const char* Known(const Expected& e)
{
    if (e.flags & WineOnly) return "not sent by ours";
    if (e.flags & OursOnly) return "sent only by ours";
    if (e.flags & OursWParam) return "ours: other wParam";
    return nullptr;
}

// Both builds' rows side by side, joined on the table's row.
void PrintSideBySide(const Step& step, const std::vector<Observed>& wine, const Match& mw,
                     const std::vector<Observed>& ours, const Match& mo)
{
    printf("step %s:\n  %-48s %-48s\n", step.name, "wine", "ours");
    size_t a = 0, b = 0;
    while (a < mw.rows.size() || b < mo.rows.size()) {
        int ea = a < mw.rows.size() ? mw.rows[a].expected : -2, eb = b < mo.rows.size() ? mo.rows[b].expected : -2;
        // Rows of one table entry go together; others come one at a time.
        bool takeA = a < mw.rows.size() && (eb == -2 || ea == eb || ea == -1 || (eb != -1 && ea < eb));
        bool takeB = b < mo.rows.size() && (ea == -2 || ea == eb || eb == -1 || (ea != -1 && eb < ea));
        if (takeA && takeB && ea == -1 && eb == -1) takeB = false;
        std::string left = takeA && mw.rows[a].observed >= 0 ? Text(wine[mw.rows[a].observed]) : "";
        std::string right = takeB && mo.rows[b].observed >= 0 ? Text(ours[mo.rows[b].observed]) : "";
        bool marked = (takeA && static_cast<int>(a) == mw.failedRow) || (takeB && static_cast<int>(b) == mo.failedRow);
        int entry = takeA ? ea : eb;
        const char* known = entry >= 0 ? Known(step.messages[entry]) : nullptr;
        printf("%s %-48s %-48s%s%s\n", marked ? ">>" : "  ", left.c_str(), right.c_str(), known ? "  " : "", known ? known : "");
        if (takeA) ++a;
        if (takeB) ++b;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: message_sequence_check WINE.log OURS.log\n");
        return 2;
    }
    Log wine, ours;
    if (!ReadLog(argv[1], wine) || !ReadLog(argv[2], ours)) {
        fprintf(stderr, "message_sequence_check: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    int failures = 0, known = 0;
    for (const Step& step : ExpectedSteps) {
        Match mw = MatchSequence(step.messages, wine[step.name], false);
        Match mo = MatchSequence(step.messages, ours[step.name], true);
        if (mw.failedRow < 0 && mo.failedRow < 0) {
            for (const Expected& e : step.messages)
                if (Known(e)) ++known;
            printf("step %s: %zu messages as expected\n", step.name, step.messages.size());
            continue;
        }
        ++failures;
        printf("FAIL ");
        PrintSideBySide(step, wine[step.name], mw, ours[step.name], mo);
        if (mw.failedRow >= 0) printf("  %s\n", mw.fault.c_str());
        if (mo.failedRow >= 0) printf("  %s\n", mo.fault.c_str());
    }
    for (const Log* log : {&wine, &ours})
        for (const auto& logged : *log) {
            bool listed = false;
            for (const Step& step : ExpectedSteps) listed = listed || logged.first == step.name;
            if (!listed) {
                printf("FAIL step %s is not in the table\n", logged.first.c_str());
                ++failures;
            }
        }
    if (failures) return 1;
    printf("message sequences agree with the table, %d known differences of ours\n", known);
    return 0;
}

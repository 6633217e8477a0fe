#include "trace_recorder.h"

#include <cstring>

std::vector<RecordedCall>& RecordedCalls()
{
    static std::vector<RecordedCall> calls;
    return calls;
}

static void Record(const TraceCall& call)
{
    RecordedCalls().push_back(RecordedCall{call.name, std::vector<int64_t>(call.args, call.args + call.count)});
}

void StartRecording()
{
    RecordedCalls().clear();
    Win32TraceHook = Record;
}

void StopRecording() { Win32TraceHook = nullptr; }

std::vector<RecordedCall> CallsNamed(std::initializer_list<const char*> names)
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : RecordedCalls())
        for (const char* n : names)
            if (c.name == n) out.push_back(c);
    return out;
}

std::vector<std::string> Describe(const std::vector<RecordedCall>& calls)
{
    std::vector<std::string> out;
    for (const RecordedCall& c : calls) {
        std::string s = c.name + "(";
        for (size_t i = 0; i < c.args.size(); ++i) s += (i ? "," : "") + std::to_string(c.args[i]);
        out.push_back(s + ")");
    }
    return out;
}

// Records the Win32 calls that reach the layer, for tests of call sequences.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "trace.h"

struct RecordedCall {
    std::string name;
    std::vector<int64_t> args;
};

std::vector<RecordedCall>& RecordedCalls();
void StartRecording();
void StopRecording();
// The calls with one of these names, in order.
std::vector<RecordedCall> CallsNamed(std::initializer_list<const char*> names);
// "Name(a,b,...)" for each call, for readable comparisons.
std::vector<std::string> Describe(const std::vector<RecordedCall>& calls);

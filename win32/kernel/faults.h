// Failures that a test can ask for: the next such call fails once.
#pragma once

enum class Fault { RegisterClassA, HeapAlloc, Count };

void ArmFault(Fault fault);
bool ConsumeFault(Fault fault);

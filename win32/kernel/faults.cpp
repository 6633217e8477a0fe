#include "kernel/faults.h"

static bool armed[static_cast<int>(Fault::Count)];

void ArmFault(Fault fault) { armed[static_cast<int>(fault)] = true; }

bool ConsumeFault(Fault fault)
{
    bool was = armed[static_cast<int>(fault)];
    armed[static_cast<int>(fault)] = false;
    return was;
}

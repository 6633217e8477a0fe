#include "gdi/handles.h"

#include <cstdint>

namespace {

// Sixteen bits of slot, as many handles as Windows gives a whole session;
// the rest of the value counts the slot's reuses, from 1, so that no handle
// is null.
const int SlotBits = 16;
const uintptr_t SlotCount = uintptr_t{1} << SlotBits;
const uintptr_t LastGeneration = UINTPTR_MAX >> SlotBits;

struct Slot {
    void* target;
    uintptr_t generation;
    GdiHandleKind kind;
};

// Fixed arrays, zero before any constructor runs and never destroyed:
// handles are looked up while exit handlers run, and a lookup is one index.
// Pages no slot reaches cost nothing.
Slot slots[SlotCount];
uint32_t slotsUsed;
uint32_t freeSlots[SlotCount];
uint32_t freeCount;

Slot* SlotOf(HANDLE h)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(h);
    Slot& s = slots[value & (SlotCount - 1)];
    return s.kind != GdiHandleKind::Free && s.generation == value >> SlotBits ? &s : nullptr;
}

}  // namespace

HANDLE AddGdiHandle(GdiHandleKind kind, void* target)
{
    uint32_t index;
    if (freeCount > 0) {
        index = freeSlots[--freeCount];
    } else {
        if (slotsUsed == SlotCount) return nullptr;
        index = slotsUsed++;
    }
    Slot& s = slots[index];
    ++s.generation;
    s.target = target;
    s.kind = kind;
    return reinterpret_cast<HANDLE>(s.generation << SlotBits | index);
}

void* GdiHandleTarget(HANDLE h, GdiHandleKind kind)
{
    Slot* s = SlotOf(h);
    return s && s->kind == kind ? s->target : nullptr;
}

void RemoveGdiHandle(HANDLE h)
{
    Slot* s = SlotOf(h);
    if (!s) return;
    s->target = nullptr;
    s->kind = GdiHandleKind::Free;
    // A slot whose generations are used up is never given again: its next
    // handle would be one already given.
    if (s->generation < LastGeneration) freeSlots[freeCount++] = static_cast<uint32_t>(s - slots);
}

bool AnyGdiHandleTarget(GdiHandleKind kind, bool (*visit)(void* target, void* context), void* context)
{
    for (uint32_t i = 0; i < slotsUsed; ++i)
        if (slots[i].kind == kind && visit(slots[i].target, context)) return true;
    return false;
}

// GDI's handle table: device contexts and objects share it, as on Windows,
// and a handle is a slot and that slot's generation, so that a lookup is an
// index and a handle kept past its target's end names nothing.
#pragma once
#include <windows.h>

enum class GdiHandleKind : unsigned char { Free, Dc, Object };

// Null when the table is full.
HANDLE AddGdiHandle(GdiHandleKind kind, void* target);
// What a live handle of that kind names, else null.
void* GdiHandleTarget(HANDLE h, GdiHandleKind kind);
void RemoveGdiHandle(HANDLE h);
// Calls `visit` with every live target of a kind until it returns true.
bool AnyGdiHandleTarget(GdiHandleKind kind, bool (*visit)(void* target, void* context), void* context);

// USER's accessible tree as ATK objects, which atk-bridge puts on the bus:
// one object for each node, kept while its window lasts, and the events that
// screen readers follow when the tree changes.
#pragma once
#include "backend/accessibility_bus.h"

// Registers the object types and the application's root, which atk_get_root
// answers with; before atk-bridge starts.
void CreateAtkTree(const AccessibleHost* host);
// Brings the objects in line with USER's tree now, raising an event for each
// change: windows come and go, focus, activation, names, enabled.
void SyncAtkTree();
// Runs the actions asked for over the bus since the last call, outside
// GLib's dispatch; whether any ran.
bool RunAtkActions();

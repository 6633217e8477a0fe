// The accessible tree's side inside USER; what backends see of it is in
// backend/backend.h (accessible.cpp).
#pragma once
#include "backend/backend.h"

// USER's files report their changes here.
void NotifyAccessible(AccessibleChange change, Window* w);

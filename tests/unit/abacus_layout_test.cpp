#include <gtest/gtest.h>

#include "abacus/abacus.h"

#pragma once

// The layer shell's generated header, whose requests name a parameter
// "namespace", a word C++ keeps for itself.

// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1.h"
#undef namespace
// NOLINTEND(cppcoreguidelines-macro-usage)

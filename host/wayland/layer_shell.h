#pragma once

// The layer shell's generated header, whose requests name a parameter
// "namespace", a word C++ keeps for itself.

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1.h"
#undef namespace
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#pragma once

#include <memory>

#include "host/platform.h"

// The platform the program runs on, with the backends built for it: each
// platform's in a file of its own (platform_unix.cpp, platform_windows.cpp,
// platform_web.cpp), which the build picks.
std::unique_ptr<host::Platform> MakePlatform();

// Makes what the program prints reach the console it was started from,
// where it has none of its own, as a Windows program with windows only.
void ReachConsole();

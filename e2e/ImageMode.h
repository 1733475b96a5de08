// The instruction set a device runs a program image with.
#pragma once

#include "RuskCore.h"

#include <string>

namespace e2e {

// Whether `device` runs `image` in extended mode, as its extended-mode
// configuration setting says: the image's configuration byte, or the
// byte's erased-state default when the image leaves the byte out. False
// with `error` set when the device data at `deviceDataPath` cannot tell.
bool imageExtendedMode(const ProgramImage &image, const char *deviceDataPath, const char *device,
                       bool &extended, std::string &error);

} // namespace e2e

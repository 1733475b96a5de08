// What the device data tells the core model of a device: the instruction
// set it runs a program image with, and its access split.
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

// The last access-bank offset of bank 0 on the Rusk `device` (the core
// model's `accessSplit`). False with `error` set when the device data at
// `deviceDataPath` has no Rusk processor of that name.
bool deviceAccessSplit(const char *deviceDataPath, const char *device, uint8_t &split, std::string &error);

} // namespace e2e

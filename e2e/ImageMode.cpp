/*
 * Answers two questions about a device from its device data: whether a program image runs in
 * extended mode, and where the access bank splits. Both functions read the data file anew on each
 * call and keep nothing between calls. They write their result only after every lookup has
 * succeeded, so a false return leaves the output argument as it was.
 */
#include "ImageMode.h"

#include "devdata.h"

#include <algorithm>

namespace e2e {

bool imageExtendedMode(const ProgramImage &image, const char *deviceDataPath, const char *device,
                       bool &extended, std::string &error)
{
    devdata::DeviceData data;
    if (!devdata::read(deviceDataPath, data, error))
        return false;
    const devdata::DeviceConfig *config = data.device(device);
    const devdata::ConfigByte *byte = nullptr;
    const devdata::ConfigSetting *xinst = nullptr;
    if (config == nullptr || !config->find("XINST", byte, xinst)) {
        error = std::string(device) + " has no extended-mode setting in " + deviceDataPath;
        return false;
    }
    auto on = std::find_if(xinst->values.begin(), xinst->values.end(),
                           [](const devdata::ConfigValue &v) { return v.name == "ON"; });
    if (on == xinst->values.end()) {
        error = "the extended-mode setting has no value ON";
        return false;
    }
    auto it = image.bytes.find(byte->address);
    const uint8_t value = it != image.bytes.end() ? it->second : byte->defaultValue;
    // The bits of ON are compared in place, without a shift: with mask 0x40 and ON as 0x40, a byte
    // of 0xBF gives 0x00 and means not extended.
    extended = (value & xinst->mask) == on->bits;
    return true;
}

bool deviceAccessSplit(const char *deviceDataPath, const char *device, uint8_t &split, std::string &error)
{
    devdata::DeviceData data;
    if (!devdata::read(deviceDataPath, data, error))
        return false;
    const devdata::ProcessorRecord *p = data.processor(device);
    if (p == nullptr || p->family != "Rusk") {
        error = std::string(device) + " is no Rusk processor in " + deviceDataPath;
        return false;
    }
    split = static_cast<uint8_t>(p->accessSplit);
    return true;
}

} // namespace e2e

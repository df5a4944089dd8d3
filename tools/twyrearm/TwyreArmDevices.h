#pragma once
// The device database of the stand-in probe library: real parts with their
// core, byte order and first flash and RAM regions from the vendors' data. A
// lower-case "x" in a part's name stands for any one letter or digit.

#include <cstddef>
#include <cstdint>

struct TwyreArmDevice {
    const char* name;
    const char* vendor;
    uint32_t coreId;
    bool bigEndian;
    uint32_t flashStart;
    uint32_t flashSize;
    uint32_t ramStart;
    uint32_t ramSize;
    bool generic; // a bare core, found by its exact name only
};

const TwyreArmDevice* twyreArmDevices();
size_t twyreArmDeviceCount();

#pragma once
// The device record that the probe library's TWYREARM_DEVICE_GetInfo fills:
// 1368 bytes in native byte order, of which only the named fields are ours to read.

#include <cstddef>
#include <cstdint>

struct ProbeDeviceInfo {
    uint32_t sizeOfRecord; // set by the caller before each call
    uint8_t libraryPrivate0[4];
    const char* deviceName; // canonical name, NUL-terminated
    uint8_t libraryPrivate1[12];
    uint8_t endianMode; // 1 = big-endian, anything else little-endian
    uint8_t libraryPrivate2[11];
    const char* vendorName; // NUL-terminated
    uint32_t flashStart;    // first flash region
    uint32_t flashSize;     // 0 when there is none
    uint8_t libraryPrivate3[248];
    uint32_t ramStart; // first RAM region
    uint32_t ramSize;  // 0 when there is none
    uint8_t libraryPrivate4[248];
    uint32_t coreId; // numeric core code
    uint8_t libraryPrivate5[804];
};

constexpr uint32_t kProbeDeviceInfoSize = 1368;

static_assert(sizeof(ProbeDeviceInfo) == kProbeDeviceInfoSize, "device record is 1368 bytes");
static_assert(offsetof(ProbeDeviceInfo, sizeOfRecord) == 0, "record layout");
static_assert(offsetof(ProbeDeviceInfo, deviceName) == 8, "record layout");
static_assert(offsetof(ProbeDeviceInfo, endianMode) == 28, "record layout");
static_assert(offsetof(ProbeDeviceInfo, vendorName) == 40, "record layout");
static_assert(offsetof(ProbeDeviceInfo, flashStart) == 48, "record layout");
static_assert(offsetof(ProbeDeviceInfo, flashSize) == 52, "record layout");
static_assert(offsetof(ProbeDeviceInfo, ramStart) == 304, "record layout");
static_assert(offsetof(ProbeDeviceInfo, ramSize) == 308, "record layout");
static_assert(offsetof(ProbeDeviceInfo, coreId) == 560, "record layout");

// Entry points of the probe library, resolved by these names.
extern "C" {
typedef int32_t (*ProbeDeviceGetIndexFunction)(const char* deviceName);
typedef int32_t (*ProbeDeviceGetInfoFunction)(int32_t index, ProbeDeviceInfo* info);
}

constexpr const char kProbeDeviceGetIndexSymbol[] = "TWYREARM_DEVICE_GetIndex";
constexpr const char kProbeDeviceGetInfoSymbol[] = "TWYREARM_DEVICE_GetInfo";

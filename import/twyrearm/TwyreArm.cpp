// Entry points of the stand-in probe library.

#include "ProbeDeviceInfo.h"
#include "TwyreArmDevices.h"

#include <algorithm>
#include <cstring>

namespace {

bool sameNameIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return *a == *b;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t TWYREARM_DEVICE_GetIndex(const char* deviceName)
{
    if (!deviceName)
        return -1;
    const TwyreArmDevice* devices = twyreArmDevices();
    for (size_t i = 0; i < twyreArmDeviceCount(); ++i) {
        if (sameNameIgnoringCase(devices[i].name, deviceName))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// With index -1 and no record: the number of devices. Otherwise fills as much
// of the record as the caller's size field says it holds; -1 for a bad index.
extern "C" __attribute__((visibility("default"))) int32_t TWYREARM_DEVICE_GetInfo(int32_t index,
                                                                                   ProbeDeviceInfo* info)
{
    const int32_t count = static_cast<int32_t>(twyreArmDeviceCount());
    if (index == -1 && !info)
        return count;
    if (!info || index < 0 || index >= count || info->sizeOfRecord < sizeof(uint32_t))
        return -1;

    const TwyreArmDevice& device = twyreArmDevices()[index];
    ProbeDeviceInfo record;
    memset(&record, 0, sizeof record);
    record.sizeOfRecord = info->sizeOfRecord;
    record.deviceName = device.name;
    record.endianMode = device.bigEndian ? 1 : 0;
    record.vendorName = device.vendor;
    record.flashStart = device.flashStart;
    record.flashSize = device.flashSize;
    record.ramStart = device.ramStart;
    record.ramSize = device.ramSize;
    record.coreId = device.coreId;
    memcpy(info, &record, std::min<size_t>(info->sizeOfRecord, sizeof record));
    return 0;
}

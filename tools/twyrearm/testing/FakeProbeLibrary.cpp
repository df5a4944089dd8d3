// Test double of the probe library: one device per core code ("CORE_0E0000FF"),
// records with broken contents, and a log of the names it was asked for. Its
// private record bytes are filled with 0xA5; a record whose size field is not
// 1368 is left untouched. Built without TWYREARM_DEVICE_GetInfo as well.

#include "import/ProbeDeviceInfo.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const uint32_t kCoreCodes[] = {
    0x010000FF, 0x060000FF, 0x030000FF, 0x03000010, 0x03000011, 0x03000020, 0x03000021, 0x060100FF, 0x0E0000FF,
    0x0E0100FF, 0x0E0200FF, 0x0C0000FF, 0x0C0100FF, 0x0C0200FF, 0x0F0000FF, 0x080800FF, 0x080000FF, 0x080900FF,
    0x080A00FF, 0x080B00FF, 0x080C00FF, 0x1400FFFF, 0x1401FFFF, 0x1402FFFF, 0x07FFFFFF, 0x0700003F, 0x0700004F,
    0x070000FF, 0x070001FF, 0x0700013F, 0x0700014F, 0x09FFFFFF, 0x090001FF, 0x092000FF, 0x092200FF, 0x092601FF,
    0x094601FF, 0x096601FF, 0x096801FF, 0x0BFFFFFF, 0x0B3602FF, 0x0B3603FF, 0x0B36FFFF, 0x0B3606FF, 0x0B3607FF,
    0x0B56FFFF, 0x0B7602FF, 0x0B7603FF, 0x0B76FFFF, 0x0B7606FF, 0x0B7607FF, 0x13FFFFFF, 0x12345678, 0x00000000,
};

enum class Kind { Normal, NullTexts, UnterminatedTexts, Unfilled };

struct FakeDevice {
    std::string name;
    Kind kind;
    uint32_t coreId;
    uint8_t endianMode;
};

std::vector<FakeDevice>& devices()
{
    static std::vector<FakeDevice> list = [] {
        std::vector<FakeDevice> made;
        for (uint32_t code : kCoreCodes) {
            char name[32];
            snprintf(name, sizeof name, "CORE_%08X", static_cast<unsigned>(code));
            made.push_back({name, Kind::Normal, code, 0});
        }
        made.push_back({"STM32F407VG", Kind::Normal, 0x0E0000FF, 0});
        made.push_back({"STM32L476RG", Kind::Normal, 0x0E0000FF, 0});
        made.push_back({"NULL_TEXTS", Kind::NullTexts, 0x030000FF, 0});
        made.push_back({"UNTERMINATED_TEXTS", Kind::UnterminatedTexts, 0x030000FF, 0});
        made.push_back({"UNFILLED", Kind::Unfilled, 0x030000FF, 0});
        made.push_back({"ENDIAN_FF", Kind::Normal, 0x060000FF, 0xFF});
        made.push_back({"BIG_ENDIAN", Kind::Normal, 0x0C0000FF, 1});
        return made;
    }();
    return list;
}

#ifndef FAKE_PROBE_WITHOUT_INFO
// Exactly 1023 non-NUL bytes that end where an inaccessible page begins.
const char* unterminatedText()
{
    static const char* text = [] {
        const long page = sysconf(_SC_PAGESIZE);
        char* base = static_cast<char*>(
            mmap(nullptr, static_cast<size_t>(page) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        memset(base, 'A', static_cast<size_t>(page));
        mprotect(base + page, static_cast<size_t>(page), PROT_NONE);
        return const_cast<const char*>(base + page - 1023);
    }();
    return text;
}
#endif

std::string& lookups()
{
    static std::string log;
    return log;
}

uint32_t g_lastRecordSize = 0;

} // namespace

FAKE_EXPORT int32_t TWYREARM_DEVICE_GetIndex(const char* deviceName)
{
    lookups() += deviceName;
    lookups() += '\n';
    for (size_t i = 0; i < devices().size(); ++i) {
        if (devices()[i].name == deviceName)
            return static_cast<int32_t>(i);
    }
    return -1;
}

#ifndef FAKE_PROBE_WITHOUT_INFO
FAKE_EXPORT int32_t TWYREARM_DEVICE_GetInfo(int32_t index, ProbeDeviceInfo* info)
{
    if (index == -1 && !info)
        return static_cast<int32_t>(devices().size());
    if (!info || index < 0 || static_cast<size_t>(index) >= devices().size())
        return -1;
    g_lastRecordSize = info->sizeOfRecord;
    const FakeDevice& device = devices()[static_cast<size_t>(index)];
    if (info->sizeOfRecord != kProbeDeviceInfoSize || device.kind == Kind::Unfilled)
        return -1;

    memset(info, 0xA5, sizeof *info);
    info->sizeOfRecord = kProbeDeviceInfoSize;
    info->endianMode = device.endianMode;
    info->flashStart = 0x1000 + static_cast<uint32_t>(index);
    info->flashSize = 0x2000 + static_cast<uint32_t>(index);
    info->ramStart = 0x3000 + static_cast<uint32_t>(index);
    info->ramSize = 0x4000 + static_cast<uint32_t>(index);
    info->coreId = device.coreId;
    switch (device.kind) {
    case Kind::NullTexts:
        info->deviceName = nullptr;
        info->vendorName = nullptr;
        break;
    case Kind::UnterminatedTexts:
        info->deviceName = unterminatedText();
        info->vendorName = unterminatedText();
        break;
    default:
        info->deviceName = device.name.c_str();
        info->vendorName = "Fake Vendor";
        break;
    }
    return 0;
}
#endif

// Names passed to TWYREARM_DEVICE_GetIndex since the last clear, one per line.
FAKE_EXPORT const char* FAKE_PROBE_Lookups()
{
    return lookups().c_str();
}

FAKE_EXPORT void FAKE_PROBE_ClearLookups()
{
    lookups().clear();
}

FAKE_EXPORT uint32_t FAKE_PROBE_LastRecordSize()
{
    return g_lastRecordSize;
}

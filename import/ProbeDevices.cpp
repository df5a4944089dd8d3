/*
 * Answers questions about probe devices by calling a library opened at run time and translating
 * the core codes it reports through a fixed table. Each query first goes through loadProbeLibrary,
 * which fills the process-wide handle and function pointers, and fetchRecord then reads one device
 * record at a time. The list functions share one loop and differ just in the predicate that picks
 * core codes. queryProbeDevice hands out pointers to static buffers, so a caller must copy those
 * strings before it queries again.
 */
#include "ProbeDevices.h"

#include "ProbeDeviceInfo.h"
#include "base/HostValues.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// Which device lists a core code belongs to; Cortex-M codes are in the ARM lists too.
enum class CoreFamily { CortexM, Arm, RiscV, Other };

// An empty architecture or fpu means the table gives none for that core. A null core makes
// queryProbeDevice return null although the device itself was found.
struct CoreRow {
    uint32_t code;
    const char* core; // null: listed, but without a core name
    const char* architecture;
    const char* fpu;
    CoreFamily family;
};

// Codes are matched whole, with no mask or range, so 0x03000010 needs its own row although
// 0x030000FF names the same core. Rows of family Other, such as 0x1400FFFF, can be reached by
// device name but pass none of the list predicates.
const CoreRow kCoreTable[] = {
    {0x010000FF, "Cortex-M1", "v6M", "", CoreFamily::CortexM},
    {0x060000FF, "Cortex-M0", "v6M", "", CoreFamily::CortexM},
    {0x030000FF, "Cortex-M3", "v7M", "", CoreFamily::CortexM},
    {0x03000010, "Cortex-M3", "v7M", "", CoreFamily::CortexM},
    {0x03000011, "Cortex-M3", "v7M", "", CoreFamily::CortexM},
    {0x03000020, "Cortex-M3", "v7M", "", CoreFamily::CortexM},
    {0x03000021, "Cortex-M3", "v7M", "", CoreFamily::CortexM},
    {0x060100FF, "Cortex-M23", "v8M_Baseline", "", CoreFamily::CortexM},
    {0x0E0000FF, "Cortex-M4", "v7EM", "FPv4-SP-D16", CoreFamily::CortexM},
    {0x0E0100FF, "Cortex-M7", "v7EM", "FPv5-SP-D16", CoreFamily::CortexM},
    {0x0E0200FF, "Cortex-M33", "v8M_Mainline", "FPv5-SP-D16", CoreFamily::CortexM},
    {0x0C0000FF, "Cortex-R4", "v7R", "VFPv3-D16", CoreFamily::Arm},
    {0x0C0100FF, "Cortex-R5", "v7R", "VFPv3-D16", CoreFamily::Arm},
    {0x0C0200FF, "Cortex-R8", "v7R", "VFPv3-D16", CoreFamily::Arm},
    {0x0F0000FF, "Cortex-A5", "v7A", "VFPv4-D16", CoreFamily::Arm},
    {0x080800FF, "Cortex-A7", "v7A", "VFPv3-D16", CoreFamily::Arm},
    {0x080000FF, "Cortex-A8", "v7A", "VFPv3-D32", CoreFamily::Arm},
    {0x080900FF, "Cortex-A9", "v7A", "VFPv3-D32", CoreFamily::Arm},
    {0x080A00FF, nullptr, "", "", CoreFamily::Arm},
    {0x080B00FF, "Cortex-A12", "v7A", "VFPv4-D32", CoreFamily::Arm},
    {0x080C00FF, "Cortex-A17", "v7A", "VFPv4-D32", CoreFamily::Arm},
    {0x1400FFFF, "Cortex-A53", "v8A", "FP-ARMv8", CoreFamily::Other},
    {0x1401FFFF, "Cortex-A57", "v8A", "FP-ARMv8", CoreFamily::Other},
    {0x1402FFFF, "Cortex-A72", "v8A", "FP-ARMv8", CoreFamily::Other},
    {0x07FFFFFF, "ARM7TDMI", "v4T", "", CoreFamily::Arm},
    {0x0700003F, "ARM7TDMI", "v4T", "", CoreFamily::Arm},
    {0x0700004F, "ARM7TDMI", "v4T", "", CoreFamily::Arm},
    {0x070000FF, "ARM7TDMI", "v4T", "", CoreFamily::Arm},
    {0x070001FF, "ARM7TDMI-S", "v4T", "", CoreFamily::Arm},
    {0x0700013F, "ARM7TDMI-S", "v4T", "", CoreFamily::Arm},
    {0x0700014F, "ARM7TDMI-S", "v4T", "", CoreFamily::Arm},
    {0x09FFFFFF, "ARM920T", "v4T", "", CoreFamily::Arm},
    {0x090001FF, "ARM920T", "v4T", "", CoreFamily::Arm},
    {0x092000FF, "ARM920T", "v4T", "", CoreFamily::Arm},
    {0x092200FF, "ARM920T", "v4T", "", CoreFamily::Arm},
    {0x092601FF, "ARM926EJ-S", "v5TE", "", CoreFamily::Arm},
    {0x094601FF, "ARM946E-S", "v5TE", "", CoreFamily::Arm},
    {0x096601FF, "ARM966E-S", "v5TE", "", CoreFamily::Arm},
    {0x096801FF, "ARM968E-S", "v5TE", "", CoreFamily::Arm},
    {0x0BFFFFFF, "ARM1136J-S", "v6", "VFP", CoreFamily::Arm},
    {0x0B3602FF, "ARM1136J-S", "v6", "VFP", CoreFamily::Arm},
    {0x0B3603FF, "ARM1136J-S", "v6", "VFP", CoreFamily::Arm},
    {0x0B36FFFF, "ARM1136J-S", "v6", "VFP", CoreFamily::Arm},
    {0x0B3606FF, "ARM1136JF-S", "v6", "", CoreFamily::Arm},
    {0x0B3607FF, "ARM1136JF-S", "v6", "", CoreFamily::Arm},
    {0x0B56FFFF, "ARM1176JZ-S", "v6", "", CoreFamily::Arm},
    {0x0B7602FF, "ARM1176JZ-S", "v6", "", CoreFamily::Arm},
    {0x0B7603FF, "ARM1176JZ-S", "v6", "", CoreFamily::Arm},
    {0x0B76FFFF, "ARM1176JZ-S", "v6", "", CoreFamily::Arm},
    {0x0B7606FF, "ARM1176JZF-S", "v6", "VFP", CoreFamily::Arm},
    {0x0B7607FF, "ARM1176JZF-S", "v6", "VFP", CoreFamily::Arm},
    {0x13FFFFFF, "RISC-V", "", "", CoreFamily::RiscV},
};

// No code occurs twice in the table, so the order of the rows does not matter. The returned
// pointer refers to static data and stays valid.
const CoreRow* findCoreRow(uint32_t code)
{
    for (const CoreRow& row : kCoreTable) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

// 0x080A00FF passes too: such a device is listed even though it has no core name.
bool inArmSet(uint32_t code)
{
    const CoreRow* row = findCoreRow(code);
    return row && (row->family == CoreFamily::Arm || row->family == CoreFamily::CortexM);
}

bool inCortexMSet(uint32_t code)
{
    const CoreRow* row = findCoreRow(code);
    return row && row->family == CoreFamily::CortexM;
}

bool inRiscVSet(uint32_t code)
{
    const CoreRow* row = findCoreRow(code);
    return row && row->family == CoreFamily::RiscV;
}

constexpr size_t kResultBufferSize = 1024;

// Null until an open succeeds. The handle is never closed here, so the two function pointers stay
// usable once set.
void* g_library = nullptr;
ProbeDeviceGetIndexFunction g_getIndex = nullptr;
ProbeDeviceGetInfoFunction g_getInfo = nullptr;
// These are static because queryProbeDevice returns their addresses to its caller.
char g_canonicalName[kResultBufferSize];
char g_architecture[kResultBufferSize];
char g_fpu[kResultBufferSize];

// The library's strings are not trusted to be terminated: read at most the
// length a result buffer holds.
std::string boundedText(const char* text)
{
    if (!text)
        return std::string();
    // At most 1023 bytes are taken, which leaves the last of the 1024 buffer bytes for the
    // terminator that copyToBuffer adds.
    return std::string(text, strnlen(text, kResultBufferSize - 1));
}

// The buffer must have kResultBufferSize bytes. A null text ends up as an empty string.
void copyToBuffer(char* buffer, const char* text)
{
    const std::string bounded = boundedText(text);
    memcpy(buffer, bounded.data(), bounded.size());
    buffer[bounded.size()] = '\0';
}

// Fetches one record into a cleared buffer, so a library that fills less
// leaves zeros rather than stale bytes.
void fetchRecord(int32_t index, ProbeDeviceInfo& info)
{
    memset(&info, 0, sizeof info);
    // This has to follow the memset, which would otherwise reset the size to 0.
    info.sizeOfRecord = kProbeDeviceInfoSize;
    // The result is not looked at. If the library fills in nothing, coreId stays 0, which no table
    // row has, so the device belongs to no set.
    g_getInfo(index, &info);
}

void listDevices(const char* path, std::string& names, std::string& vendors, bool (*inSet)(uint32_t))
{
    // Clearing comes before the load, so a failed load gives two empty lists rather than the
    // caller's old text.
    names.clear();
    vendors.clear();
    if (!loadProbeLibrary(path) || !g_getInfo)
        return;
    // Index -1 without a record asks for the number of devices; a zero or negative answer skips
    // the loop.
    const int32_t count = g_getInfo(-1, nullptr);
    ProbeDeviceInfo info;
    for (int32_t index = 0; index < count; ++index) {
        fetchRecord(index, info);
        if (!inSet(info.coreId))
            continue;
        // A null name or vendor still adds its ';', which keeps the n-th entries of both lists
        // paired.
        names += boundedText(info.deviceName);
        names += ';';
        vendors += boundedText(info.vendorName);
        vendors += ';';
    }
}

// STM32 part numbers carry package and option letters ("STM32F407VGTx",
// "STM32L476RGTxP") that the library's names leave out.
std::string shortenedStm32Name(const std::string& name)
{
    const size_t length = name.size();
    // Drops the 'x' and the letter before it: "STM32F407VGTx" has 13 characters and keeps 11,
    // "STM32F407VG".
    if (length >= 2 && name[length - 1] == 'x')
        return name.substr(0, length - 2);
    // Drops three characters: "STM32L476RGTxP" goes from 14 to 11, "STM32L476RG".
    if (length >= 3 && name[length - 1] == 'P' && name[length - 2] == 'x')
        return name.substr(0, length - 3);
    return name;
}

} // namespace

const char* probeLibraryPath()
{
    // Built once and kept, so the returned pointer stays valid after the call.
    static const std::string path = std::string("$(RezovoDir)/bin/") + kProbeLibraryName;
    return path.c_str();
}

bool loadProbeLibrary(const char* path)
{
    if (!path)
        return false;
    // Once a library is open the path is no longer compared, so a different path still gets the
    // first library.
    if (g_library)
        return true;
    void* library = dlopen(path, RTLD_LAZY);
    if (!library)
        return false;
    g_library = library;
    // dlsym gives null for a missing symbol and the load still counts as successful, so callers
    // must test the pointers they use.
    g_getIndex = reinterpret_cast<ProbeDeviceGetIndexFunction>(dlsym(library, kProbeDeviceGetIndexSymbol));
    g_getInfo = reinterpret_cast<ProbeDeviceGetInfoFunction>(dlsym(library, kProbeDeviceGetInfoSymbol));
    return true;
}

void listProbeDevices(const char* path, std::string& names, std::string& vendors)
{
    listDevices(path, names, vendors, inArmSet);
}

void listCortexMProbeDevices(const char* path, std::string& names, std::string& vendors)
{
    listDevices(path, names, vendors, inCortexMSet);
}

void listRiscVProbeDevices(const char* path, std::string& names, std::string& vendors)
{
    listDevices(path, names, vendors, inRiscVSet);
}

// endian receives the record's byte read as signed, so 1 gives 1 and 0xFF gives -1. The output
// pointers are written without a null test and must all be valid.
const char* queryProbeDevice(const char* path, const char* name, int32_t* endian, uint32_t flashRegion[2],
                             uint32_t ramRegion[2], const char** canonicalName, const char** architecture,
                             const char** fpu)
{
    if (!loadProbeLibrary(path) || !g_getIndex || !g_getInfo || !name)
        return nullptr;
    // The name is tried as given first; shortening is a second attempt, made just for names that
    // contain "STM32".
    int32_t index = g_getIndex(name);
    if (index < 0 && strstr(name, "STM32")) {
        const std::string shortened = shortenedStm32Name(name);
        index = g_getIndex(shortened.c_str());
    }
    if (index < 0)
        return nullptr;

    ProbeDeviceInfo info;
    fetchRecord(index, info);
    *endian = static_cast<int8_t>(info.endianMode);
    flashRegion[0] = info.flashStart;
    flashRegion[1] = info.flashSize;
    ramRegion[0] = info.ramStart;
    ramRegion[1] = info.ramSize;
    copyToBuffer(g_canonicalName, info.deviceName);
    // Emptied before the core look-up, so a device with an unknown core does not show the strings
    // of the previous one.
    g_architecture[0] = '\0';
    g_fpu[0] = '\0';
    *canonicalName = g_canonicalName;
    *architecture = g_architecture;
    *fpu = g_fpu;

    const CoreRow* row = findCoreRow(info.coreId);
    // Null here differs from null for an unknown device: the regions, endian and canonical name
    // are already filled in.
    if (!row || !row->core)
        return nullptr;
    copyToBuffer(g_architecture, row->architecture);
    copyToBuffer(g_fpu, row->fpu);
    return row->core;
}

// Looks the name up exactly as given, without the STM32 shortening of queryProbeDevice. An unknown
// device, or a library that can't be used, counts as not Cortex-M.
bool isCortexMProbeDevice(const char* path, const char* name)
{
    if (!loadProbeLibrary(path) || !g_getIndex || !g_getInfo || !name)
        return false;
    const int32_t index = g_getIndex(name);
    if (index < 0)
        return false;
    ProbeDeviceInfo info;
    fetchRecord(index, info);
    return inCortexMSet(info.coreId);
}

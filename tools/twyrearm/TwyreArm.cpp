// Entry points of the stand-in probe library.

#include "TwyreArmDevices.h"
#include "import/ProbeDeviceInfo.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

// Longer names match no device: every name in the table is far shorter.
constexpr size_t kLongestName = 64;
// Package, temperature and packing codes after a base part number ("T6TR", "J512ET180").
constexpr size_t kLongestSuffix = 10;

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isLetterOrDigit(char c)
{
    return isLetter(c) || (c >= '0' && c <= '9');
}

bool sameNameIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (upper(*a) != upper(*b))
            return false;
    }
    return *a == *b;
}

// Whether name begins with the device's name, each lower-case "x" of which
// stands for one letter or digit; name holds at least length characters.
bool beginsWithDeviceName(const char* name, const char* deviceName, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (deviceName[i] == 'x' ? !isLetterOrDigit(name[i]) : upper(deviceName[i]) != upper(name[i]))
            return false;
    }
    return true;
}

// What may follow a base part number: a letter first (a digit would make another
// part of it), then letters and digits, with single "-" between groups and an
// optional leading one ("ATSAMD21G18A-AU").
bool isOrderingSuffix(const char* suffix, size_t length)
{
    if (length == 0 || length > kLongestSuffix)
        return false;
    const size_t first = suffix[0] == '-' ? 1 : 0;
    if (first == length || !isLetter(suffix[first]))
        return false;
    for (size_t i = first + 1; i < length; ++i) {
        if (suffix[i] == '-' ? suffix[i - 1] == '-' || i + 1 == length : !isLetterOrDigit(suffix[i]))
            return false;
    }
    return true;
}

// Orders candidate devices for a name that is not spelled exactly: a device
// that spans the whole name before one followed by a suffix, then the longer
// device name, then the one with fewer placeholders.
struct MatchRank {
    bool wholeName;
    size_t length;
    size_t fixedCharacters;

    bool operator<(const MatchRank& other) const
    {
        return std::tie(wholeName, length, fixedCharacters) <
               std::tie(other.wholeName, other.length, other.fixedCharacters);
    }
};

int32_t findWithPlaceholders(const char* name, size_t nameLength)
{
    const TwyreArmDevice* devices = twyreArmDevices();
    int32_t best = -1;
    MatchRank bestRank{};
    for (size_t i = 0; i < twyreArmDeviceCount(); ++i) {
        const char* deviceName = devices[i].name;
        const size_t length = strlen(deviceName);
        if (devices[i].generic || length > nameLength || !beginsWithDeviceName(name, deviceName, length))
            continue;
        if (length < nameLength && !isOrderingSuffix(name + length, nameLength - length))
            continue;
        const MatchRank rank{length == nameLength, length,
                             length - static_cast<size_t>(std::count(deviceName, deviceName + length, 'x'))};
        if (best < 0 || bestRank < rank) {
            best = static_cast<int32_t>(i);
            bestRank = rank;
        }
    }
    return best;
}

} // namespace

// Exact names first, ignoring case; then orderable part numbers: a device name
// with its placeholders filled in, possibly followed by an ordering suffix.
extern "C" __attribute__((visibility("default"))) int32_t TWYREARM_DEVICE_GetIndex(const char* deviceName)
{
    if (!deviceName)
        return -1;
    const size_t length = strnlen(deviceName, kLongestName + 1);
    if (length > kLongestName)
        return -1;
    const TwyreArmDevice* devices = twyreArmDevices();
    for (size_t i = 0; i < twyreArmDeviceCount(); ++i) {
        if (sameNameIgnoringCase(devices[i].name, deviceName))
            return static_cast<int32_t>(i);
    }
    return findWithPlaceholders(deviceName, length);
}

// With index -1 and no record: the number of devices. Otherwise fills as much
// of the record as the caller's size field says it holds; -1 for a bad index.
extern "C" __attribute__((visibility("default"))) int32_t TWYREARM_DEVICE_GetInfo(int32_t index, ProbeDeviceInfo* info)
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

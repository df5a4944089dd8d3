/*
 * Answers questions about ARM architectures and cores from two constant tables, each indexed by
 * the numeric value of its enum. A number is checked against the table's range before it serves as
 * an index, and one outside gets a fallback; a name is found by walking the table from code 0.
 * Cores refer to their architecture and architectures to a default core, so a caller can cross
 * from either table to the other. The property class at the end chains these lookups to turn a
 * core name into an architecture name. Nothing is stored between calls, so their order is free.
 */
#include "ARMArchitecture.h"

namespace {

struct ArchitectureEntry {
    const char* name;
    // Not an inverse of the core table: v6T2 gives ARM1136J_S, whose own architecture is v6.
    ARMCoreType defaultCoreType;
    bool mProfile;
    bool softFloat;
    bool strictAlignment;
};

// A row's position is its code, so rows must follow the order of the enum. Names are matched and
// returned exactly as written here.
const ArchitectureEntry kArchitectures[] = {
    {"unknownArchitecture", unknownCoreType, false, false, false},
    {"v4T", ARM7TDMI_S, false, true, true},
    {"v5TE", ARM926EJ_S, false, false, true},
    {"v6", ARM1136J_S, false, false, false},
    {"v6T2", ARM1136J_S, false, false, false},
    {"v6M", Cortex_M0, true, true, true},
    {"v7M", Cortex_M3, true, false, false},
    {"v7EM", Cortex_M4, true, false, false},
    {"v7R", Cortex_R5, false, false, false},
    {"v7A", Cortex_A7, false, false, false},
    {"v8A", Cortex_A53, false, false, false},
    {"v8R", Cortex_R52, false, false, false},
    {"v8M_Baseline", Cortex_M23, true, true, true},
    {"v8M_Mainline", Cortex_M33, true, false, false},
};
// Catches a missing or surplus row, but not two rows that have changed places.
static_assert(sizeof kArchitectures / sizeof kArchitectures[0] == kLastARMArchitecture + 1,
              "one entry per architecture code");

struct CoreTypeEntry {
    // The option value with its "-" and "+", not the enumerator's spelling.
    const char* name;
    ARMArchitecture architecture;
    const char* fpu;
    bool hasDCC;
};

// The order is again that of the enum, since the code is the index.
const CoreTypeEntry kCoreTypes[] = {
    {"unknownCoreType", unknownArchitecture, "", true},
    {"ARM7TDMI", v4T, "", true},
    {"ARM7TDMI-S", v4T, "", true},
    {"ARM720T", v4T, "", true},
    {"ARM920T", v4T, "", true},
    {"ARM946E-S", v5TE, "", true},
    {"ARM966E-S", v5TE, "", true},
    {"ARM968E-S", v5TE, "", true},
    {"ARM926EJ-S", v5TE, "", true},
    {"ARM1136J-S", v6, "", true},
    {"ARM1136JF-S", v6, "VFP", true},
    {"ARM1176JZ-S", v6, "", true},
    {"ARM1176JZF-S", v6, "VFP", true},
    {"Cortex-M0", v6M, "", false},
    {"Cortex-M0+", v6M, "", false},
    {"Cortex-M1", v6M, "", false},
    {"Cortex-M23", v8M_Baseline, "", false},
    {"Cortex-M3", v7M, "", false},
    {"Cortex-M33", v8M_Mainline, "FPv5-SP-D16", false},
    {"Cortex-M4", v7EM, "FPv4-SP-D16", false},
    {"Cortex-M7", v7EM, "FPv5-SP-D16", false},
    {"Cortex-R4", v7R, "VFPv3-D16", true},
    {"Cortex-R4F", v7R, "VFPv3-D16", true},
    {"Cortex-R5", v7R, "VFPv3-D16", true},
    {"Cortex-R7", v7R, "VFPv3-D16", true},
    {"Cortex-R8", v7R, "VFPv3-D16", true},
    {"Cortex-R52", v8R, "FPv5-SP-D16", true},
    {"Cortex-A5", v7A, "VFPv4-D16", true},
    {"Cortex-A7", v7A, "VFPv4-D16", true},
    {"Cortex-A8", v7A, "VFPv3-D32", true},
    {"Cortex-A9", v7A, "VFPv3-D32", true},
    {"Cortex-A15", v7A, "VFPv4-D32", true},
    {"Cortex-A17", v7A, "VFPv4-D32", true},
    {"Cortex-A32", v8A, "FP-ARMv8", true},
    {"Cortex-A35", v8A, "FP-ARMv8", true},
    {"Cortex-A53", v8A, "FP-ARMv8", true},
    {"Cortex-A57", v8A, "FP-ARMv8", true},
    {"Cortex-A72", v8A, "FP-ARMv8", true},
    {"Cortex-A73", v8A, "FP-ARMv8", true},
    {"Cortex-A75", v8A, "FP-ARMv8", true},
    {"XScale", v5TE, "", false},
};
static_assert(sizeof kCoreTypes / sizeof kCoreTypes[0] == kLastARMCoreType + 1, "one entry per core type code");

// Takes a plain int, so a negative number is turned away before it can index the table.
bool isArchitecture(int code)
{
    return code >= 0 && code <= kLastARMArchitecture;
}

bool isCoreType(int code)
{
    return code >= 0 && code <= kLastARMCoreType;
}

} // namespace

QString architectureName(int architecture)
{
    // Code 0 is in range and gives "unknownArchitecture", not "error".
    if (!isArchitecture(architecture))
        return QStringLiteral("error");
    return QLatin1String(kArchitectures[architecture].name);
}

ARMArchitecture architectureFromName(const QString& name)
{
    for (int code = 0; code <= kLastARMArchitecture; ++code) {
        if (name == QLatin1String(kArchitectures[code].name))
            return static_cast<ARMArchitecture>(code);
    }
    return unknownArchitecture;
}

QString coreTypeName(int coreType)
{
    if (!isCoreType(coreType))
        return QStringLiteral("error");
    return QLatin1String(kCoreTypes[coreType].name);
}

QString gccCoreTypeName(int coreType)
{
    // Only the "+" needs replacing. Other cores keep their table name, and lower-casing is left to
    // the caller: "Cortex-M4" comes back unchanged.
    if (coreType == Cortex_M0plus)
        return QStringLiteral("cortex-m0plus");
    return coreTypeName(coreType);
}

ARMCoreType coreTypeFromName(const QString& name)
{
    // The name ARM968E-S selects the ARM966E-S code.
    if (name == QLatin1String("ARM968E-S"))
        return ARM966E_S;
    // The row of code 7 is not reached from here, though coreTypeName(7) still gives its name, so
    // a trip from code to name and back turns 7 into 6.
    for (int code = 0; code <= kLastARMCoreType; ++code) {
        if (name == QLatin1String(kCoreTypes[code].name))
            return static_cast<ARMCoreType>(code);
    }
    return unknownCoreType;
}

ARMArchitecture coreTypeArchitecture(int coreType)
{
    if (!isCoreType(coreType))
        return unknownArchitecture;
    return kCoreTypes[coreType].architecture;
}

ARMCoreType architectureDefaultCoreType(int architecture)
{
    if (!isArchitecture(architecture))
        return unknownCoreType;
    return kArchitectures[architecture].defaultCoreType;
}

QString coreTypeFpuName(int coreType)
{
    if (!isCoreType(coreType))
        return QString();
    return QLatin1String(kCoreTypes[coreType].fpu);
}

bool coreTypeHasDCC(int coreType)
{
    // A code outside the table counts as having the channel, which agrees with the row of the
    // unknown core.
    return !isCoreType(coreType) || kCoreTypes[coreType].hasDCC;
}

bool architectureHasARMState(int architecture)
{
    // Unknown and out-of-range codes are not M-profile, so they come out as having ARM state.
    return !isMProfileArchitecture(architecture);
}

bool isNotFirstCode(int code)
{
    // Reads no table, so 0 and negative numbers give true as well.
    return code != 1;
}

bool isMProfileArchitecture(int architecture)
{
    // The range check has to stand first, as it guards the index after it.
    return isArchitecture(architecture) && kArchitectures[architecture].mProfile;
}

bool isSoftFloatArchitecture(int architecture)
{
    return isArchitecture(architecture) && kArchitectures[architecture].softFloat;
}

bool isStrictAlignmentArchitecture(int architecture)
{
    return isArchitecture(architecture) && kArchitectures[architecture].strictAlignment;
}

// Defined out of line, which ties the class's vtable to this source file.
ARMCoreTypePropertyClass::~ARMCoreTypePropertyClass() = default;

bool ARMCoreTypePropertyClass::canonicalValue(const QString& value, QString& derived) const
{
    if (value == QLatin1String("None"))
        return false;
    // "Cortex-M4" gives code 19, then v7EM, then the text "v7EM". A name missing from the table
    // still succeeds, with "unknownArchitecture".
    derived = architectureName(coreTypeArchitecture(coreTypeFromName(value)));
    return true;
}

// The build macros of the target processor: core, architecture, FPU, byte
// order, float ABI, device name and the library extension $(LibExt) that
// selects the variant of the prebuilt libraries.

#include "ARMProjectSystem.h"

#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"

namespace {

// One FPU type with its spellings for the three FPU macros. The second and third are inserted as
// they stand, so they must not be null.
struct FpuMacros {
    const char* type;
    // Null: the lower-cased type itself.
    const char* fpu;
    const char* fpu2;
    const char* fpu3;
};

// The type is compared exactly, and the first equal row ends the search.
const FpuMacros kFpuMacros[] = {
    {"None", "vfp", "softvfp", "none"},
    {"VFP", nullptr, "vfpv2", "vfpv2"},
    {"VFP9", nullptr, "vfpv2", "vfpv2"},
    {"VFPv3-D32", "vfpv3", "vfpv3", "vfpv3"},
    {"VFPv3-D16", nullptr, "vfpv3_d16", "vfpv3_d16"},
    {"VFPv4-D32", "vfpv4", "vfpv4", "vfpv4"},
    {"VFPv4-D16", nullptr, "vfpv4_d16", "vfpv4_d16"},
    {"FPv4-SP-D16", nullptr, "fpv4-sp", "vfpv4_sp"},
    {"FPv5-SP-D16", nullptr, "fpv5-sp", "vfpv5_sp"},
    {"FPv5-D16", nullptr, "fpv5_d16", "vfpv5_d16"},
};

// The piece an FPU type adds to the library extension. It is used only when the float ABI is
// "SoftFP" or "Hard".
struct FpuLibraryPart {
    const char* type;
    const char* part;
};

// VFP and VFP9 share one library variant. A type without a row, such as "None", adds nothing to
// the extension.
const FpuLibraryPart kFpuLibraryParts[] = {
    {"VFP", "_vfp"},
    {"VFP9", "_vfp"},
    {"VFPv3-D32", "_vfpv3_d32"},
    {"VFPv3-D16", "_vfpv3_d16"},
    {"VFPv4-D32", "_vfpv4_d32"},
    {"VFPv4-D16", "_vfpv4_d16"},
    {"FPv4-SP-D16", "_fpv4_sp_d16"},
    {"FPv5-SP-D16", "_fpv5_sp_d16"},
    {"FPv5-D16", "_fpv5_d16"},
    {"FP-ARMv8", "_fp_armv8"},
};

// Indexed by architecture code; v6T2 and 0 have no part, v7A and v7R depend
// on the divide instructions.
const char* const kArchitectureLibraryParts[] = {
    "", "v4t", "v5te", "v6", "", "v6m", "v7m", "v7em", "v7r", "v7a", "v8a", "v8a", "v8mbl", "v8mml",
};

// The device option is defined by the target interfaces; without one the
// value stored under its key is still read, through inheritance.
QString deviceName(ProjectSystem& system, ProjectElement* element, const QString& configuration)
{
    const QString key = QStringLiteral("arm_target_device_name");
    if (system.findPropertyClass(key))
        return system.propertyValueByName(element, key, configuration);
    // A temporary definition that carries little more than the key, enough to look up the stored
    // value through inheritance. It lives only until this function returns.
    const PropertyClass byKey(key, PropertyClass::String, QString(), QString(), QString(), QString(), QString(), 0);
    return system.inheritedPropertyValue(element, &byKey, configuration);
}

} // namespace

// Reads the element's options and fills the map in an order that matters. FPU may be inserted up
// to three times and relies on the last value winning, and the device name is expanded against the
// macros gathered before it.
void ARMProjectSystem::addTargetMacros(ProjectElement* element, const QString& configuration, MacroMap& macros)
{
    // This macro depends on no option, so it is set even without an element; everything after the
    // check needs one.
    macros.insert(GCCTarget->macroName, QStringLiteral("arm-none-eabi"));
    if (!element)
        return;

    // The instruction set decides the library variant. An executable takes it from the library
    // option, any other project type from its own code generation option.
    const bool executable =
        inheritedPropertyValue(element, builtin.project_type, configuration) == QLatin1String("Executable");
    const QString instructionSet =
        value(element, executable ? arm_library_instruction_set : arm_instruction_set, configuration);

    const ARMCoreType coreType = coreTypeOf(element, configuration);
    // For an unknown core, as for an unknown architecture below, the macro is left unset and does
    // not receive the placeholder name.
    if (coreType != unknownCoreType)
        macros.insert(CoreType->macroName, gccCoreTypeName(coreType).toLower());
    const ARMArchitecture architecture = architectureOf(element, configuration);
    if (architecture != unknownArchitecture)
        macros.insert(Arch->macroName, architectureName(architecture).toLower());

    const QString fpuType = value(element, arm_fpu_type, configuration);
    // The lower-cased type is the starting value, which a row may replace. "VFPv3-D16" stays
    // "vfpv3-d16", while "VFPv3-D32" becomes "vfpv3". A type without a row keeps this value and
    // sets neither FPU2 nor FPU3.
    macros.insert(FPU->macroName, fpuType.toLower());
    for (const FpuMacros& row : kFpuMacros) {
        if (fpuType != QLatin1String(row.type))
            continue;
        if (row.fpu)
            macros.insert(FPU->macroName, QLatin1String(row.fpu));
        macros.insert(FPU2->macroName, QLatin1String(row.fpu2));
        macros.insert(FPU3->macroName, QLatin1String(row.fpu3));
        break;
    }

    macros.insert(Endian->macroName, value(element, arm_endian, configuration).toLower());

    // "Default" follows the target's architecture. Any other text is looked up by name and gives
    // code 0 when it matches none.
    const QString libraryArchitectureName = value(element, arm_library_architecture, configuration);
    const ARMArchitecture libraryArchitecture = libraryArchitectureName == QLatin1String("Default")
                                                    ? architecture
                                                    : architectureFromName(libraryArchitectureName);

    // The parts are appended in the fixed order of the library file names, so no step can be
    // moved. A Cortex-M4 with FPv4-SP-D16, hard floats and little endian, with the other options
    // adding nothing, gives "_v7em_fpv4_sp_d16_hard_t_le_eabi".
    QString extension = QStringLiteral("_");
    const bool armInstructions = instructionSet == QLatin1String("ARM");
    switch (libraryArchitecture) {
    case v4T: {
        // "Default" counts as interworking here, so only another setting, such as "No", selects
        // "v4".
        const QString interwork = value(element, arm_interwork, configuration);
        extension += interwork == QLatin1String("Yes") || interwork == QLatin1String("Default") ? QLatin1String("v4t")
                                                                                                : QLatin1String("v4");
        break;
    }
    case v7R:
        // The ARMv7-R profile always has divide in Thumb code, so the option makes a difference
        // only for ARM instructions. For v7A below, the option alone decides.
        extension += isYes(element, arm_v7_has_divide_instructions, configuration) && armInstructions
                         ? QLatin1String("v7r_idiv")
                         : QLatin1String("v7r");
        break;
    case v7A:
        extension += isYes(element, arm_v7_has_divide_instructions, configuration) ? QLatin1String("v7a_idiv")
                                                                                   : QLatin1String("v7a");
        break;
    default:
        // The bound is the last architecture code, not the length of the array, so a new code
        // needs an entry in the array too. v8A and v8R share the part "v8a".
        if (libraryArchitecture >= 0 && libraryArchitecture <= kLastARMArchitecture)
            extension += QLatin1String(kArchitectureLibraryParts[libraryArchitecture]);
        break;
    }

    // Asked for the library's architecture, which can differ from the target's when the option
    // names one.
    const QString floatAbi = floatAbiOf(element, configuration, libraryArchitecture);
    // Both ABIs use FPU instructions, so the library has to match the FPU type.
    if (floatAbi == QLatin1String("SoftFP") || floatAbi == QLatin1String("Hard")) {
        for (const FpuLibraryPart& row : kFpuLibraryParts) {
            if (fpuType == QLatin1String(row.type)) {
                extension += QLatin1String(row.part);
                break;
            }
        }
        // Hard passes floating-point arguments in FPU registers and SoftFP in core registers.
        // Their objects cannot be mixed, hence the separate variant.
        if (floatAbi == QLatin1String("Hard"))
            extension += QLatin1String("_hard");
        macros.insert(FPABI->macroName, floatAbi.toLower());
    } else {
        // Replaces the FPU value set from the type above, while FPU2 and FPU3 keep theirs. The
        // extension gets no FPU part in this branch.
        macros.insert(FPU->macroName, QStringLiteral("vfp"));
        macros.insert(FPABI->macroName, QStringLiteral("soft"));
    }

    // M-profile cores run Thumb code only, so they get "_t" even when the option says "ARM".
    extension +=
        isMProfileArchitecture(libraryArchitecture) || !armInstructions ? QLatin1String("_t") : QLatin1String("_a");
    // Any value other than "Little" selects the big-endian libraries.
    extension += value(element, arm_endian, configuration) == QLatin1String("Little") ? QLatin1String("_le")
                                                                                      : QLatin1String("_be");
    extension += QLatin1String("_eabi");
    // This part and the two after it appear only for the one value tested; other settings leave no
    // trace in the name.
    if (value(element, arm_library_optimization, configuration) == QLatin1String("Small"))
        extension += QLatin1String("_small");
    if (value(element, gcc_wchar_size, configuration) == QLatin1String("16-Bit"))
        extension += QLatin1String("_swc");
    if (value(element, gcc_short_enum, configuration) == QLatin1String("Int Size"))
        extension += QLatin1String("_ienum");
    macros.insert(LibExt->macroName, extension);

    // The device name may itself contain macro references. They are resolved here against the
    // system table and the macros set so far, so this has to follow the inserts above.
    macros.insert(
        DeviceName->macroName,
        expandMacroReferences(systemMacroTable, macros, deviceName(*this, element, configuration), false, false));
    // Stored as read from the option, without the expansion that the device name gets.
    macros.insert(GCCPrefix->macroName, value(element, gcc_prefix, configuration));
}

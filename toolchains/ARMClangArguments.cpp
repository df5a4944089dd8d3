// Clang-style target arguments of the ARM project system: the front end's
// triple, target CPU and target features, the predefined target macros, the
// link-time code generator's CPU and float ABI, and the arguments that the
// source code model hands to clang.

#include "ARMProjectSystem.h"

#include <iterator>

namespace {

// Indexed by architecture code.
const char* const kTripleArchitectures[] = {
    "", "v4t", "v5te", "v6", "v6t2", "v6m", "v7m", "v7em", "v7r", "v7a", "v8a", "v8r", "v8m.base", "v8m.main",
};
// Ties the table's length to the architecture codes, so a new code without a row stops the build.
// It checks only the count; rows in the wrong order would still compile.
static_assert(std::size(kTripleArchitectures) == kLastARMArchitecture + 1, "one entry per architecture");

// Indexed like the triple table. Entry 0 is null, and predefinedMacros tests for that before
// appending.
const char* const kArchitectureMacros[] = {
    nullptr,
    "-D__ARM_ARCH_4T__",
    "-D__ARM_ARCH_5TE__",
    "-D__ARM_ARCH_6__",
    "-D__ARM_ARCH_6T2__",
    "-D__ARM_ARCH_6M__",
    "-D__ARM_ARCH_7M__",
    "-D__ARM_ARCH_7EM__",
    "-D__ARM_ARCH_7R__",
    "-D__ARM_ARCH_7A__",
    "-D__ARM_ARCH_8A__",
    "-D__ARM_ARCH_8R__",
    "-D__ARM_ARCH_8M_BASELINE__",
    "-D__ARM_ARCH_8M_MAINLINE__",
};
static_assert(std::size(kArchitectureMacros) == kLastARMArchitecture + 1, "one entry per architecture");

struct FpuRow {
    const char* type;
    // Null where the FPU type has no entry of that kind.
    const char* feature;
    const char* macro;
};

// The names must match the arm_fpu_type choices letter for letter. "None" carries a feature but no
// macro, so a SoftFP or Hard build without a chosen FPU still gets +vfp2 and no FPU define.
const FpuRow kFpus[] = {
    {"None", "+vfp2", nullptr},
    {"VFP", "+vfp2", "-D__ARM_ARCH_VFP__"},
    {"VFP9", "+vfp2", "-D__ARM_ARCH_VFP__"},
    {"VFPv3-D32", "+vfp3", "-D__ARM_ARCH_VFP3_D32__"},
    {"VFPv3-D16", "+vfp3d16", "-D__ARM_ARCH_VFP3_D16__"},
    {"VFPv4-D32", "+vfp4", "-D__ARM_ARCH_VFP4_D32__"},
    {"VFPv4-D16", "+vfp4d16", "-D__ARM_ARCH_VFP4_D16__"},
    {"FPv4-SP-D16", "+vfp4d16sp", "-D__ARM_ARCH_FPV4_SP_D16__"},
    {"FPv5-SP-D16", "+fp-armv8d16sp", "-D__ARM_ARCH_FPV5_SP_D16__"},
    {"FPv5-D16", "+fp-armv8d16", "-D__ARM_ARCH_FPV5_D16__"},
    {"FP-ARMv8", "+fp-armv8", "-D__ARM_ARCH_FP_ARMv8__"},
};

// Exact, case-sensitive search. The result points into the static table, or is null for a name
// that has no row, so callers test it first.
const FpuRow* findFpu(const QString& type)
{
    for (const FpuRow& row : kFpus) {
        if (type == QLatin1String(row.type))
            return &row;
    }
    return nullptr;
}

void addFeature(QStringList& arguments, const char* feature)
{
    arguments << QStringLiteral("-target-feature") << QLatin1String(feature);
}

// Emits the feature in both cases: a false flag gives "-hwdiv" rather than nothing, which
// overrides whatever the target CPU would imply.
void addFeature(QStringList& arguments, bool enabled, const char* name)
{
    arguments << QStringLiteral("-target-feature") << QLatin1String(enabled ? "+" : "-") + QLatin1String(name);
}

bool usesFpu(const QString& floatAbi)
{
    return floatAbi == QLatin1String("SoftFP") || floatAbi == QLatin1String("Hard");
}

} // namespace

void ARMProjectSystem::clangTargetOptions(ProjectElement* element, const QString& configuration, QStringList& arguments,
                                          bool floatAbiArguments)
{
    const ARMArchitecture architecture = architectureOf(element, configuration);
    const ARMCoreType coreType = coreTypeOf(element, configuration);

    // M-profile cores execute only Thumb code, so the instruction set property is not consulted
    // for them.
    const bool thumb = isMProfileArchitecture(architecture) ||
                       value(element, arm_instruction_set, configuration) == QLatin1String("Thumb");
    QString triple = QLatin1String(thumb ? "thumb" : "arm");
    // BE-8 counts as big endian here too. Thumb code for a Big v7A target gives
    // "thumbebv7a-none-eabi".
    if (value(element, arm_endian, configuration) != QLatin1String("Little"))
        triple += QLatin1String("eb");
    triple += QLatin1String(kTripleArchitectures[architecture]);
    triple += QLatin1String("-none-eabi");
    arguments << QStringLiteral("-triple") << triple;

    // Without a known core the architecture in the triple alone decides what code is generated.
    arguments << QStringLiteral("-target-cpu")
              << (coreType != unknownCoreType ? gccCoreTypeName(coreType).toLower() : QStringLiteral("generic"));

    switch (architecture) {
    case v7R:
    case v7A: {
        // One property drives all three features, so they are switched on or off together.
        const bool divide = isYes(element, arm_v7_has_divide_instructions, configuration);
        addFeature(arguments, divide, "hwdiv");
        addFeature(arguments, divide, "hwdiv-arm");
        addFeature(arguments, divide, "virtualization");
        break;
    }
    case v8M_Baseline:
    case v8M_Mainline:
        addFeature(arguments, isYes(element, arm_v8M_has_cmse, configuration), "8msecext");
        if (architecture == v8M_Mainline)
            addFeature(arguments, isYes(element, arm_v8M_has_dsp, configuration), "dsp");
        break;
    case v8A:
        // Unlike the divide and v8M switches, these two only add a feature; "No" leaves the CPU's
        // own default in force.
        if (isYes(element, arm_v8A_has_crc, configuration))
            addFeature(arguments, "+crc");
        if (isYes(element, arm_v8A_has_crypto, configuration))
            addFeature(arguments, "+crypto");
        break;
    default:
        break;
    }

    const QString unaligned = value(element, arm_unaligned_access, configuration);
    // Starting from true means that "No", or a value not recognised below, keeps accesses aligned;
    // only "Yes" or a permissive architecture under "Auto" relaxes it.
    bool strict = true;
    if (unaligned == QLatin1String("Auto"))
        strict = isStrictAlignmentArchitecture(architecture);
    else if (unaligned == QLatin1String("Yes"))
        strict = false;
    addFeature(arguments, strict, "strict-align");

    const QString floatAbi = floatAbiOf(element, configuration, architecture);
    // Governs only the float ABI arguments; the FPU features further down are added whatever this
    // flag says.
    if (floatAbiArguments) {
        if (floatAbi == QLatin1String("Soft") || floatAbi == QLatin1String("None")) {
            addFeature(arguments, "+soft-float");
            addFeature(arguments, "+soft-float-abi");
            arguments.append(QStringLiteral("-msoft-float"));
        } else if (floatAbi == QLatin1String("SoftFP")) {
            addFeature(arguments, "+soft-float-abi");
        }
        arguments << QStringLiteral("-target-abi") << QStringLiteral("aapcs");
        // SoftFP uses FPU instructions but passes floating point values in integer registers, so
        // its calling convention is "soft" and only Hard differs.
        arguments << QStringLiteral("-mfloat-abi")
                  << (floatAbi == QLatin1String("Hard") ? QStringLiteral("hard") : QStringLiteral("soft"));
    }

    if (usesFpu(floatAbi)) {
        const FpuRow* fpu = findFpu(value(element, arm_fpu_type, configuration));
        if (fpu)
            addFeature(arguments, fpu->feature);
        addFeature(arguments, value(element, arm_advanced_SIMD_type, configuration) == QLatin1String("NEON"), "neon");
    } else if (architecture == v7R || architecture == v7A || architecture == v8A || architecture == v8R) {
        // These architectures can imply an FPU and NEON through the triple or CPU, so both are
        // switched off explicitly when the float ABI does not use them.
        addFeature(arguments, "-vfp2");
        addFeature(arguments, "-neon");
    }
}

void ARMProjectSystem::architectureOptions(bool gccStyle, ProjectElement* element, const QString& configuration,
                                           QStringList& arguments)
{
    // Only the clang branch asks for float ABI arguments, through its final true.
    if (gccStyle)
        gccArchitectureOptions(element, configuration, arguments, false);
    else
        clangTargetOptions(element, configuration, arguments, true);
}

void ARMProjectSystem::predefinedMacros(ProjectElement* element, const QString& configuration, QStringList& arguments)
{
    const ARMArchitecture architecture = architectureOf(element, configuration);
    if (const char* macro = kArchitectureMacros[architecture])
        arguments.append(QLatin1String(macro));
    arguments.append(QStringLiteral("-D__OVL_ARM"));
    if (usesFpu(floatAbiOf(element, configuration, architecture))) {
        const FpuRow* fpu = findFpu(value(element, arm_fpu_type, configuration));
        // Two separate cases add no define: an FPU name without a row, and the "None" row, whose
        // macro is null.
        if (fpu && fpu->macro)
            arguments.append(QLatin1String(fpu->macro));
    }
    arguments.append(QStringLiteral("-D__HEAP_SIZE__=") + sizeValue(element, arm_linker_heap_size, configuration));
}

// Also names the CPU, not just the ABI. Anything but Hard adds no ABI argument and so leaves the
// code generator's default.
void ARMProjectSystem::floatAbiOptions(bool, ProjectElement* element, const QString& configuration,
                                       QStringList& arguments)
{
    const ARMCoreType coreType = coreTypeOf(element, configuration);
    if (coreType != unknownCoreType)
        arguments.append(QStringLiteral("-mcpu=") + gccCoreTypeName(coreType).toLower());
    if (floatAbiOf(element, configuration, architectureOf(element, configuration)) == QLatin1String("Hard"))
        arguments.append(QStringLiteral("-float-abi=hard"));
}

void ARMProjectSystem::targetTripleOptions(ProjectElement* element, const QString& configuration,
                                           QStringList& arguments)
{
    // The triple is fixed; the actual architecture comes from the GCC-style arguments appended
    // next.
    arguments << QStringLiteral("-target") << QStringLiteral("arm-none-eabi");
    gccArchitectureOptions(element, configuration, arguments, false);
    // Must follow gccArchitectureOptions, which may add the flag. It filters the whole list, so a
    // copy that the caller had already put there goes as well.
    arguments.removeAll(QStringLiteral("-mthumb-interwork"));
}

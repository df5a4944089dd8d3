// GCC-style target arguments of the ARM project system: the -mcpu/-march,
// byte-order, float-ABI and FPU arguments, the instruction set and the
// code-generation switches that a GCC compiler driver takes.

#include "ARMProjectSystem.h"

#include <iterator>

namespace {

// Indexed by architecture code; v7R and v7A depend on the divide instructions.
const char* const kGccArchitectures[] = {
    nullptr,          "-march=armv4t",  "-march=armv5te",      "-march=armv6",        "-march=armv6t2",
    "-march=armv6-m", "-march=armv7-m", "-march=armv7e-m",     "-march=armv7-r",      "-march=armv7-a",
    "-march=armv8-a", "-march=armv8-r", "-march=armv8-m.base", "-march=armv8-m.main",
};
// gccCpuOptions indexes the table with the architecture code and no bounds check, so a new code
// without a row would read past the end. The assertion proves the number of rows, not their order;
// that must follow the enumeration by hand.
static_assert(std::size(kGccArchitectures) == kLastARMArchitecture + 1, "one entry per architecture");

// One FPU property value and its GCC arguments; the type is compared exactly, including case.
struct GccFpu {
    const char* type;
    const char* fpu;
    // With NEON; null when NEON makes no difference.
    const char* neonFpu;
};

const GccFpu kGccFpus[] = {
    {"VFP", "-mfpu=vfp", nullptr},
    {"VFP9", "-mfpu=vfp", nullptr},
    {"VFPv3-D32", "-mfpu=vfpv3", "-mfpu=neon"},
    {"VFPv3-D16", "-mfpu=vfpv3-d16", nullptr},
    {"VFPv4-D32", "-mfpu=vfpv4", "-mfpu=neon-vfpv4"},
    {"VFPv4-D16", "-mfpu=vfpv4-d16", nullptr},
    {"FPv4-SP-D16", "-mfpu=fpv4-sp-d16", nullptr},
    {"FPv5-SP-D16", "-mfpu=fpv5-sp-d16", nullptr},
    {"FPv5-D16", "-mfpu=fpv5-d16", nullptr},
    {"FP-ARMv8", "-mfpu=fp-armv8", "-mfpu=neon-fp-armv8"},
};

// Both fields are complete arguments, so a match can be overwritten in place in the argument list.
struct SmallMultiply {
    const char* cpu;
    const char* replacement;
};

const SmallMultiply kSmallMultiplyCpus[] = {
    {"-mcpu=cortex-m0plus", "-mcpu=cortex-m0plus.small-multiply"},
    {"-mcpu=cortex-m0", "-mcpu=cortex-m0.small-multiply"},
    {"-mcpu=cortex-m1", "-mcpu=cortex-m1.small-multiply"},
};

// An inclusive range test, so it holds only while the Cortex-M core codes stay contiguous between
// the two limits.
bool isCortexMCoreType(int coreType)
{
    return coreType >= kFirstCortexMCoreType && coreType <= kLastCortexMCoreType;
}

} // namespace

// Appends CPU or architecture, byte order, float ABI and FPU, in that order.
// gccArchitectureOptions later searches for some of these strings by exact text, so a changed
// spelling here must be changed there and in kSmallMultiplyCpus too.
void ARMProjectSystem::gccCpuOptions(ProjectElement* element, const QString& configuration, QStringList& arguments)
{
    const ARMCoreType coreType = coreTypeOf(element, configuration);
    // A known core implies its architecture and divide support, so those properties are read only
    // in the other branch.
    if (coreType != unknownCoreType) {
        arguments.append(QStringLiteral("-mcpu=") + gccCoreTypeName(coreType).toLower());
    } else {
        const ARMArchitecture architecture = architectureFromName(value(element, arm_architecture, configuration));
        const bool divide = isYes(element, arm_v7_has_divide_instructions, configuration);
        // Armv7-R includes divide in Thumb state but leaves it optional in ARM state, so the
        // property matters for v7R only with the ARM instruction set. For example, v7R with divide
        // and Thumb still gives -march=armv7-r. For v7A, armv7ve is the GCC name that includes
        // divide.
        if (architecture == v7R && divide && value(element, arm_instruction_set, configuration) == QLatin1String("ARM"))
            arguments.append(QStringLiteral("-mcpu=cortex-r5"));
        else if (architecture == v7A && divide)
            arguments.append(QStringLiteral("-march=armv7ve"));
        else if (const char* entry = kGccArchitectures[architecture])
            arguments.append(QLatin1String(entry));
    }

    // "BE-8" compiles as big-endian like "Big"; linkerOptions makes the difference when the image
    // is linked.
    arguments.append(value(element, arm_endian, configuration) == QLatin1String("Little")
                         ? QStringLiteral("-mlittle-endian")
                         : QStringLiteral("-mbig-endian"));

    const QString abi = floatAbiOf(element, configuration, architectureOf(element, configuration));
    if (abi == QLatin1String("Soft"))
        arguments.append(QStringLiteral("-mfloat-abi=soft"));
    else if (abi == QLatin1String("SoftFP"))
        arguments.append(QStringLiteral("-mfloat-abi=softfp"));
    else if (abi == QLatin1String("Hard"))
        arguments.append(QStringLiteral("-mfloat-abi=hard"));
    // Without floating-point hardware in use an -mfpu argument has no purpose, so the FPU and SIMD
    // properties are not read.
    if (abi != QLatin1String("SoftFP") && abi != QLatin1String("Hard"))
        return;

    const QString fpuType = value(element, arm_fpu_type, configuration);
    const bool neon = value(element, arm_advanced_SIMD_type, configuration) == QLatin1String("NEON");
    // With NEON, VFPv3-D32 gives -mfpu=neon, while VFPv3-D16 has no NEON variant and stays
    // -mfpu=vfpv3-d16. A type missing from the table adds no -mfpu at all.
    for (const GccFpu& row : kGccFpus) {
        if (fpuType == QLatin1String(row.type)) {
            arguments.append(QLatin1String(neon && row.neonFpu ? row.neonFpu : row.fpu));
            return;
        }
    }
}

// gccCpuOptions must run first, because the later steps rewrite its entries in place. With
// codeGeneration false the work ends after the CRC and crypto suffixes.
void ARMProjectSystem::gccArchitectureOptions(ProjectElement* element, const QString& configuration,
                                              QStringList& arguments, bool codeGeneration)
{
    gccCpuOptions(element, configuration, arguments);

    // A core outside Cortex-M leaves the decision to the architecture option.
    const bool thumbOnly =
        isCortexMCoreType(coreTypeOf(element, configuration)) ||
        isMProfileArchitecture(architectureFromName(value(element, arm_architecture, configuration)));
    const QString interwork = value(element, arm_interwork, configuration);
    // Thumb-only cores ignore the instruction set property. They also treat an interwork value of
    // "Default" as no, whereas the other branch treats it as yes.
    if (thumbOnly) {
        arguments.append(QStringLiteral("-mthumb"));
        if (interwork == QLatin1String("Yes"))
            arguments.append(QStringLiteral("-mthumb-interwork"));
    } else {
        if (value(element, arm_instruction_set, configuration).toUpper() == QLatin1String("THUMB"))
            arguments.append(QStringLiteral("-mthumb"));
        if (interwork == QLatin1String("Yes") || interwork == QLatin1String("Default"))
            arguments.append(QStringLiteral("-mthumb-interwork"));
    }

    const bool crc = isYes(element, arm_v8A_has_crc, configuration);
    const bool crypto = isYes(element, arm_v8A_has_crypto, configuration);
    // Only the bare architecture argument is extended, so a target named by -mcpu is left alone.
    // With both properties set the result is -march=armv8-a+crc+crypto.
    for (QString& entry : arguments) {
        if (entry != QLatin1String("-march=armv8-a"))
            continue;
        if (crc)
            entry += QLatin1String("+crc");
        if (crypto)
            entry += QLatin1String("+crypto");
    }

    if (!codeGeneration)
        return;

    // The thread pointer is fetched through a helper call instead of a coprocessor register, which
    // not every core has.
    arguments.append(QStringLiteral("-mtp=soft"));

    // Swaps the CPU name for GCC's variant tuned to the small multiplier; a core outside the table
    // is unaffected. The replaced flag carries the inner break out of the outer loop, so one entry
    // at most changes.
    if (isYes(element, arm_cm0_has_small_multiplier, configuration)) {
        bool replaced = false;
        for (QString& entry : arguments) {
            for (const SmallMultiply& row : kSmallMultiplyCpus) {
                if (entry == QLatin1String(row.cpu)) {
                    entry = QLatin1String(row.replacement);
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                break;
        }
    }

    if (isYes(element, arm_v8M_has_cmse, configuration))
        arguments.append(QStringLiteral("-mcmse"));

    // The GCC defaults differ: armv8-m.main leaves DSP out, so either state is spelled out, while
    // cortex-m33 includes it, so only its absence needs a suffix. The first matching entry ends
    // the search.
    const bool dsp = isYes(element, arm_v8M_has_dsp, configuration);
    for (QString& entry : arguments) {
        if (entry == QLatin1String("-march=armv8-m.main")) {
            entry += dsp ? QLatin1String("+dsp") : QLatin1String("+nodsp");
            break;
        }
        if (entry == QLatin1String("-mcpu=cortex-m33")) {
            if (!dsp)
                entry += QLatin1String("+nodsp");
            break;
        }
    }

    // "Auto" follows the architecture; otherwise only "Yes" allows unaligned access. One of the
    // two switches is passed in every case, so the compiler's own default never applies.
    const QString unaligned = value(element, arm_unaligned_access, configuration);
    bool allowUnaligned = false;
    if (unaligned == QLatin1String("Auto"))
        allowUnaligned = !isStrictAlignmentArchitecture(architectureOf(element, configuration));
    else
        allowUnaligned = unaligned == QLatin1String("Yes");
    arguments.append(allowUnaligned ? QStringLiteral("-munaligned-access") : QStringLiteral("-mno-unaligned-access"));
}

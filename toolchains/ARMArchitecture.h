#pragma once

// The fixed vocabulary of ARM targets: architecture and core-type codes, their
// names, the core-to-architecture table, derived facts and the named sets of
// architectures. Every lookup is a pure function; codes out of range are safe.

#include "project/options/PropertyClass.h"

#include <QByteArray>
#include <QString>

// Enumerator names are the option values of arm_architecture.
enum ARMArchitecture : qint32 {
    unknownArchitecture = 0,
    v4T = 1,
    v5TE = 2,
    v6 = 3,
    v6T2 = 4,
    v6M = 5,
    v7M = 6,
    v7EM = 7,
    v7R = 8,
    v7A = 9,
    v8A = 10,
    v8R = 11,
    v8M_Baseline = 12,
    v8M_Mainline = 13
};

// Enumerator names are the option values of arm_core_type with "-" written
// "_" and "+" written "plus" (coreTypeName gives the option value).
enum ARMCoreType : qint32 {
    unknownCoreType = 0,
    ARM7TDMI = 1,
    ARM7TDMI_S = 2,
    ARM720T = 3,
    ARM920T = 4,
    ARM946E_S = 5,
    ARM966E_S = 6,
    ARM968E_S = 7,
    ARM926EJ_S = 8,
    ARM1136J_S = 9,
    ARM1136JF_S = 10,
    ARM1176JZ_S = 11,
    ARM1176JZF_S = 12,
    Cortex_M0 = 13,
    Cortex_M0plus = 14,
    Cortex_M1 = 15,
    Cortex_M23 = 16,
    Cortex_M3 = 17,
    Cortex_M33 = 18,
    Cortex_M4 = 19,
    Cortex_M7 = 20,
    Cortex_R4 = 21,
    Cortex_R4F = 22,
    Cortex_R5 = 23,
    Cortex_R7 = 24,
    Cortex_R8 = 25,
    Cortex_R52 = 26,
    Cortex_A5 = 27,
    Cortex_A7 = 28,
    Cortex_A8 = 29,
    Cortex_A9 = 30,
    Cortex_A15 = 31,
    Cortex_A17 = 32,
    Cortex_A32 = 33,
    Cortex_A35 = 34,
    Cortex_A53 = 35,
    Cortex_A57 = 36,
    Cortex_A72 = 37,
    Cortex_A73 = 38,
    Cortex_A75 = 39,
    XScale = 40
};

const int kLastARMArchitecture = v8M_Mainline;
const int kLastARMCoreType = XScale;
// The Cortex-M core types form this range of codes.
const int kFirstCortexMCoreType = Cortex_M0;
const int kLastCortexMCoreType = Cortex_M7;

// "error" for a code outside 0-13.
QString architectureName(int architecture);
// Exact, case-sensitive match; 0 for any other text ("None" included).
ARMArchitecture architectureFromName(const QString& name);
// "error" for a code outside 0-40.
QString coreTypeName(int coreType);
// The compiler's spelling before lower-casing: "cortex-m0plus" for Cortex-M0+.
QString gccCoreTypeName(int coreType);
// First equal name in table order, so "ARM968E-S" gives ARM966E_S; 0 when none.
ARMCoreType coreTypeFromName(const QString& name);
// 0 for codes outside 1-40.
ARMArchitecture coreTypeArchitecture(int coreType);
// 0 for codes outside 1-13.
ARMCoreType architectureDefaultCoreType(int architecture);
// Empty for a core without FPU and for codes outside 0-40.
QString coreTypeFpuName(int coreType);
// Debug communications channel: false only for the Cortex-M cores and XScale.
bool coreTypeHasDCC(int coreType);
// False for the M-profile set, true for every other code.
bool architectureHasARMState(int architecture);
bool isNotFirstCode(int code);

// M-profile set {v6M, v7M, v7EM, v8M_Baseline, v8M_Mainline}: Thumb code only.
bool isMProfileArchitecture(int architecture);
// Soft-float set {v4T, v6M, v8M_Baseline}: the float ABI is always "Soft".
bool isSoftFloatArchitecture(int architecture);
// Strict-alignment set {v4T, v5TE, v6M, v8M_Baseline}: no unaligned access under "Auto".
bool isStrictAlignmentArchitecture(int architecture);

// The architecture named by the "aeabi" subsection of an ELF ARM attributes
// section (Tag_CPU_arch refined by Tag_CPU_arch_profile); 0 when it names none
// or the section is malformed.
ARMArchitecture architectureFromBuildAttributes(const QByteArray& section, bool bigEndian);

// Definition of arm_core_type: its canonical value is the architecture name of
// the core, which keeps the linked arm_architecture option in step.
class ARMCoreTypePropertyClass : public PropertyClass {
public:
    using PropertyClass::PropertyClass;
    explicit ARMCoreTypePropertyClass(const PropertyClass& other) : PropertyClass(other) {}
    ~ARMCoreTypePropertyClass() override;

    // False for "None" (derived untouched); else true with the architecture name.
    bool canonicalValue(const QString& value, QString& derived) const override;
};

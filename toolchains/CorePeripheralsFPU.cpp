// The floating-point unit, memory protection unit and Security Attribution
// Unit groups, after ARM's ARMv7-M and ARMv8-M register layouts.

#include "CorePeripherals.h"
#include "CorePeripheralsTable.h"
#include "SVDFile.h"

namespace {

// A field row carries no register name, so it belongs to the coreRegister row before it and must
// stay below it. The last argument of coreField limits a field to some cores: TS at bit 26 is
// listed for CoreM33 alone, while ASPEN names no cores of its own. Start and size count bits from
// the least significant end, so ADDRESSS at 3 with 29 bits covers bits 3 to 31.
const CoreRow kFpuRows[] = {
    coreRegister("FPCCR", 0xE000EF34, kCoreAll, 0, "Floating-point Context Control Register"),
    coreField("ASPEN", 31, 1, "Automatic state preservation enable"),
    coreField("LSPEN", 30, 1, "Lazy state preservation enable"),
    coreField("LSPENS", 29, 1, "Lazy state preservation enable Secure only", CoreM33),
    coreField("CLRONRET", 28, 1, "Clear on return", CoreM33),
    coreField("CLRONRETS", 27, 1, "Clear on return Secure only", CoreM33),
    coreField("TS", 26, 1, "Treat as Secure", CoreM33),
    coreField("UFRDY", 10, 1, "UsageFault ready", CoreM33),
    coreField("SPLIMVIOL", 9, 1, "Stack pointer limit violation", CoreM33),
    coreField("MONRDY", 8, 1, "DebugMonitor ready"),
    coreField("SFRDY", 7, 1, "SecureFault ready", CoreM33),
    coreField("BFRDY", 6, 1, "BusFault ready"),
    coreField("MMRDY", 5, 1, "MemManage ready"),
    coreField("HFRDY", 4, 1, "HardFault ready"),
    coreField("THREAD", 3, 1, "Thread Mode"),
    coreField("S", 2, 1, "Security", CoreM33),
    coreField("USER", 1, 1, "User privilege"),
    coreField("LSPACT", 0, 1, "Lazy state preservation active"),

    coreRegister("FPCAR", 0xE000EF38, kCoreAll, 0, "Floating-point Context Address Register"),
    coreField("ADDRESSS", 3, 29,
              "The location of the unpopulated floating-point register space allocated on an exception stack frame"),

    coreRegister("FPDSCR", 0xE000EF3C, kCoreAll, 0, "Floating-point Default Status Control Register"),
    coreField("AHP", 26, 1, "Alternative half-precision control bit"),
    coreField("DN", 25, 1, "Default NaN mode control bit"),
    coreField("FZ", 24, 1, "Flush-to-zero mode control bit"),
    coreField("RMode", 22, 2, "Rounding Mode control field"),
};

// Both MAIR registers hold four byte-wide attributes, with Attr number n starting at bit 8 * n, so
// Attr2 covers bits 16 to 23. The macro ends without a comma because each use in the table
// supplies it.
#define MPU_MAIR_FIELDS                                                                                                \
    coreField("Attr3", 24, 8, "Attribute 3"), coreField("Attr2", 16, 8, "Attribute 2"),                                \
        coreField("Attr1", 8, 8, "Attribute 1"), coreField("Attr0", 0, 8, "Attribute 0")

// The region registers differ between ARMv8-M and the older cores, and the masks pick one layout
// per core. Address 0xE000EDA0 therefore appears twice, as MPU_RASR under kCoreNotV8 and as
// MPU_RLAR under kCoreV8. MPU_RBAR keeps one register row but splits its fields: bit 4 is VALID on
// the older cores and the upper bit of the two-bit SH on ARMv8-M. A new field there needs the
// right mask, or it would overlap the other layout's bits.
const CoreRow kMpuRows[] = {
    coreRegister("MPU_TYPE", 0xE000ED90, kCoreAll, RowReadOnly, "MPU Type Register"),
    coreField("IREGION", 16, 8, "Number of supported MPU instruction regions"),
    coreField("DREGION", 8, 8, "Number of supported MPU data regions"),
    coreField("SEPARATE", 0, 1, "Support for unified or separate instruction and date memory maps"),

    coreRegister("MPU_CTRL", 0xE000ED94, kCoreAll, 0, "MPU Control Register"),
    coreField("PRIVDEFENA", 2, 1, "Enables privileged software access to the default memory map"),
    coreField("HFNMIENA", 1, 1, "Enable the operation of MPU during hard fault, NMI, and FAULTMASK handlers"),
    coreField("ENABLE", 0, 1, "Enable MPU"),

    coreRegister("MPU_RNR", 0xE000ED98, kCoreAll, 0, "MPU Region Number Register"),
    coreField("REGION", 0, 8, "Indicates the MPU region referenced by the MPU_RBAR and MPU_RASR registers"),

    coreRegister("MPU_RBAR", 0xE000ED9C, kCoreAll, 0, "MPU Region Base Address Register"),
    coreField("ADDR", 5, 27, "Region base address field", kCoreNotV8),
    coreField("VALID", 4, 1, "MPU Region Number valid bit", kCoreNotV8),
    coreField("REGION", 0, 4, "MPU region field", kCoreNotV8),
    coreField("BASE", 5, 27, "Base address", kCoreV8),
    coreField("SH", 3, 2, "Shareability", kCoreV8),
    coreField("AP", 1, 2, "Access permissions", kCoreV8),
    coreField("XN", 0, 1, "Execute never", kCoreV8),

    coreRegister("MPU_RASR", 0xE000EDA0, kCoreNotV8, 0, "MPU Region Attribute and Size Register"),
    coreField("XN", 28, 1, "Instruction access disable bit"),
    coreField("AP", 24, 3, "Access permission field"),
    coreField("TEX", 19, 3, "Memory access attribute"),
    coreField("S", 18, 1, "Shareable bit"),
    coreField("C", 17, 1, "Memory access attribute"),
    coreField("B", 16, 1, "Memory access attribute"),
    coreField("SRD", 8, 8, "Subregion disable bits"),
    coreField("SIZE", 1, 5, "MPU protection region size"),
    coreField("ENABLE", 0, 1, "Region enable bit"),

    coreRegister("MPU_RLAR", 0xE000EDA0, kCoreV8, 0, "MPU Region Limit Address Register"),
    coreField("LIMIT", 5, 27, "Limit Address"),
    coreField("AttrIndx", 1, 3, "Attribute index"),
    coreField("EN", 0, 1, "Region enable bit"),

    coreRegister("MPU_MAIR0", 0xE000EDC0, kCoreV8, 0, "MPU Memory Attribution Indirect Register 0"),
    MPU_MAIR_FIELDS,
    coreRegister("MPU_MAIR1", 0xE000EDC4, kCoreV8, 0, "MPU Memory Attribution Indirect Register 1"),
    MPU_MAIR_FIELDS,
};

#undef MPU_MAIR_FIELDS

// Every register row is marked kCoreAll and RowFixedAddress, so the choice of core is left to the
// caller: addCorePeripherals asks for this group only when the core has the security extension and
// the document reports an MPU. The secure fault registers SFSR and SFAR belong to the group too,
// continuing in steps of four bytes up to 0xE000EDE8.
const CoreRow kSauRows[] = {
    coreRegister("SAU_CTRL", 0xE000EDD0, kCoreAll, RowFixedAddress, "SAU Control Register"),
    coreField("ALLNS", 1, 1, "All Non-secure"),
    coreField("ENABLE", 0, 1, "SAU enable bit"),

    coreRegister("SAU_TYPE", 0xE000EDD4, kCoreAll, RowFixedAddress, "SAU Type Register"),
    coreField("SREGION", 0, 8, "SAU regions"),

    coreRegister("SAU_RNR", 0xE000EDD8, kCoreAll, RowFixedAddress, "SAU Region Number Register"),
    coreField("REGION", 0, 8, "Region number"),

    coreRegister("SAU_RBAR", 0xE000EDDC, kCoreAll, RowFixedAddress, "SAU Region Base Address Register"),
    coreField("BADDR", 5, 27, "Base address"),

    coreRegister("SAU_RLAR", 0xE000EDE0, kCoreAll, RowFixedAddress, "SAU Region Limit Address Register"),
    coreField("LADDR", 5, 27, "Limit address"),
    coreField("NSC", 1, 1, "Non-secure callable"),
    coreField("ENABLE", 0, 1, "SAU enable bit"),

    coreRegister("SFSR", 0xE000EDE4, kCoreAll, RowFixedAddress, "Secure Fault Status Register"),
    coreField("LSERR", 7, 1, "Lazy state error flag"),
    coreField("SFARVALID", 6, 1, "Secure fault address valid"),
    coreField("LSPERR", 5, 1, "Lazy state preservation error flag"),
    coreField("INVTRAN", 4, 1, "Invalid transition flag"),
    coreField("AUVIOL", 3, 1, "Attribution unit violation flag"),
    coreField("INVER", 2, 1, "Invalid exception return flag"),
    coreField("INVIS", 1, 1, "Invalid integrity signature flag"),
    coreField("INVEP", 0, 1, "Invalid entry point"),

    coreRegister("SFAR", 0xE000EDE8, kCoreAll, RowFixedAddress, "Secure Fault Address Register"),
};

// The group address equals that of its first register, FPCCR. The rows give absolute addresses,
// not offsets from it, so the two have to be kept in agreement by hand.
const CoreGroup kFpu = coreGroup("FPU", 0xE000EF34, false, "Floating Point Unit", kFpuRows);
const CoreGroup kMpu = coreGroup("MPU", 0xE000ED90, false, "Memory Protection Unit", kMpuRows);
// The true goes with the RowFixedAddress mark on the rows; the FPU and MPU groups, which can also
// get a non-secure copy, pass false.
const CoreGroup kSau = coreGroup("SAU", 0xE000EDD0, true, "Security Attribution Unit", kSauRows);

// The FPU and MPU layouts do not look at the Cortex-M0+ flag.
unsigned kindOf(int coreNumber)
{
    // Neither table has a mask that singles out CoreM0, so the flag can be a constant here,
    // whereas addSCBRegisters passes the document's own.
    return coreKind(coreNumber, false);
}

} // namespace

void addFPURegisters(SVDFile* document, int coreNumber, bool nonSecure)
{
    // The 0 stands where the SCB group passes its priority bits; no row of this table is a
    // priority field, so no width is needed.
    addCoreGroup(document, kFpu, kindOf(coreNumber), 0, nonSecure);
}

void addMPURegisters(SVDFile* document, int coreNumber, bool nonSecure)
{
    // The kind decides between the MPU_RASR and MPU_RLAR layouts, so the core number has to be
    // right for the same address to be decoded correctly.
    addCoreGroup(document, kMpu, kindOf(coreNumber), 0, nonSecure);
}

void addSAURegisters(SVDFile* document)
{
    // The mask is fixed at CoreM33 even when the core is number 23. Every register row accepts
    // kCoreAll and no field names a core, so it filters nothing out.
    addCoreGroup(document, kSau, CoreM33, 0, false);
}

// The System Control Block group: system control space registers of the
// ARMv6-M, ARMv7-M and ARMv8-M cores and the Cortex-M7 memory-system ones.

#include "CorePeripherals.h"
#include "CorePeripheralsTable.h"
#include "SVDFile.h"

namespace {

// Cores whose CCR lists the BP, IC and DC enable bits. The mask also selects the DebugMonitor
// priority in SHPR3 and the CP0 to CP7 fields of CPACR. CPACR itself adds CoreM4, so on that core
// it shows just CP10 and CP11.
constexpr unsigned kCoreM7M33 = CoreM7 | CoreM33;
// VTOR is the one row that uses this mask. It leaves out CoreM0 because the Cortex-M0 has no
// vector table offset register, while the Cortex-M0+, also an ARMv6-M core, can have one. The
// table's other ARMv6-M differences are expressed with kCoreV6 and kCoreNotV6, which would be too
// coarse here.
constexpr unsigned kCoreNotM0 = kCoreAll & ~CoreM0;
// Limits VECTRESET, bit 0 of AIRCR, to the ARMv7-M cores. Its neighbour VECTCLRACTIVE has no mask
// of its own, and SYSRESETREQ at bit 2 is the reset request that is listed without a restriction.
constexpr unsigned kCoreV7Reset = CoreM3 | CoreM4 | CoreM7;
// Gates the two flags for faults during lazy saving of floating-point state, MLSPERR in MMFSR and
// LSPERR in BFSR, both at bit 5. CoreM3 itself is not named, as the Cortex-M3 has no
// floating-point unit whose state could be saved. CoreLazyStateFaults is ORed in beside the cores,
// so it has to be kept when the list of cores changes.
constexpr unsigned kCoreLazyState = CoreM4 | CoreM7 | kCoreV8 | CoreLazyStateFaults;
// Used by the four cache identification and selection registers, CLIDR, CTR, CCSIDR and CSSLER,
// which sit together from 0xE000ED78 to 0xE000ED84. Within them, ICB and CWG are limited further
// to kCoreV8. The cache enable bits in CCR go by kCoreM7M33 instead, so a core added to one mask
// does not appear under the other.
constexpr unsigned kCoreCache = CoreM7 | kCoreV8;
// ACTLR means something different from core to core, so some of its bits are listed more than
// once. DISFOLD at bit 2, for example, has one row for this mask, one for CoreM7 and one for
// CoreM33, each with its own description. The masks on such rows must stay disjoint, or one core
// would get two fields of the same name on the same bit.
constexpr unsigned kCoreActlrV7 = CoreM3 | CoreM4;

// Description of fields that are listed by name and position alone, among them ISRPREEMPT,
// VECTCLRACTIVE and the DFSR flags.
const char* const kEmpty = "";
// Shared by Ctype1 to Ctype7 in CLIDR. Each is three bits wide, and Ctype number n starts at bit 3
// * (n - 1), so Ctype5 starts at 12 and Ctype7 ends at bit 20, just below LoUIS.
const char* const kCtype = "Cache Type fields";
// Shared by the ten NSACR fields, where the bit number equals the coprocessor number: CP7 is bit 7
// and CP10 is bit 10, with bits 8 and 9 left without a field. In CPACR the same coprocessors take
// two bits each, so CP10 starts at bit 20 there.
const char* const kNsacr =
    "Defines the Non-secure access permissions for both the FP Extension and coprocessors CP0 to CP7";
// Each entry serves as both the name and the description of a field, and SCB_ERROR_BANK_FIELDS
// picks entries by index. The order is therefore part of the register layout: swapping two entries
// would attach their names to each other's bits, and the build would not notice.
const char* const kErrorBank[] = {"User-defined", "Type of error", "RAM bank", "RAM location", "Locked", "Valid"};

// The layout shared by the two instruction and two data error bank registers, IEBR0, IEBR1, DEBR0
// and DEBR1. Entry 3, the RAM location, starts at bit 2 and is 14 bits wide, so it fills bits 2 to
// 15, right below the RAM bank bit at 16; bits 18 to 29 have no field. The list has no final
// comma, since each use in the table adds its own, and a second one would not compile.
#define SCB_ERROR_BANK_FIELDS                                                                                          \
    coreField(kErrorBank[0], 30, 2, kErrorBank[0]), coreField(kErrorBank[1], 17, 1, kErrorBank[1]),                    \
        coreField(kErrorBank[2], 16, 1, kErrorBank[2]), coreField(kErrorBank[3], 2, 14, kErrorBank[3]),                \
        coreField(kErrorBank[4], 1, 1, kErrorBank[4]), coreField(kErrorBank[5], 0, 1, kErrorBank[5])

// The instruction and data TCM control registers have the same four fields, so CM7_ITCMCR and
// CM7_DTCMCR both expand this. SZ takes bits 3 to 6: a register value of 0x39 reads as SZ 7 with
// EN set and RETEN and RMW clear. CM7_AHBPCR also has SZ and EN but not the two bits between them,
// so its SZ starts at bit 1 and it cannot use this list.
#define SCB_TCM_FIELDS                                                                                                 \
    coreField("SZ", 3, 4, "TCM Size"), coreField("RETEN", 2, 1, "Retry Phase Enable"),                                 \
        coreField("RMW", 1, 1, "RMW Enable"), coreField("EN", 0, 1, "TCM Enable")

// DFSR has two register rows in the table, one for kCoreV6 with RowFixedAddress and one for
// kCoreNotV6 without it. Fields go with the register row before them, so both rows need the full
// list, and the macro keeps the two in step. A value of 0x0A, for example, has VCATCH and BKPT
// set.
#define SCB_DFSR_FIELDS                                                                                                \
    coreField("EXTERNAL", 4, 1, kEmpty), coreField("VCATCH", 3, 1, kEmpty), coreField("DWTTRAP", 2, 1, kEmpty),        \
        coreField("BKPT", 1, 1, kEmpty), coreField("HALTED", 0, 1, kEmpty)

// Fields follow their register row, so order matters. MMFSR, BFSR and UFSR are parts of one 32-bit
// word at 0xE000ED28, one, one and two bytes long by their last argument. Their field positions
// count from their own start, so DIVBYZERO at 9 in UFSR is bit 25 of the word. corePriorityField
// takes a system handler number, not a bit; four handlers share a register, so 11 belongs in SHPR2
// and 12 to 15 in SHPR3. SHCSR has two rows at one address because the kCoreV6 form lists
// SVCALLPENDED alone.
const CoreRow kScbRows[] = {
    coreRegister("ICTR", 0xE000E004, kCoreNotV6, 0, "Interrupt Controller Type Register"),
    coreField("INTLINESNUM", 0, 4,
              "The total number of interrupt lines supported by an implementation, defined in groups of 32."),

    coreRegister("ACTLR", 0xE000E008, kCoreNotV6, 0, "Auxiliary Control Register"),
    coreField("DISOOFP", 9, 1,
              "Disables floating pointinstructions completing outof order with respect to integer instructions",
              CoreM4),
    coreField("DISFPCA", 8, 1, "Disables automatic update of CONTROL.FPCA", CoreM4),
    coreField("DISFOLD", 2, 1, "When set to 1, disables IT folding", kCoreActlrV7),
    coreField("DISDEFWBUF", 1, 1, "When set to 1, disables write buffer use during default memory map accesses",
              kCoreActlrV7),
    coreField("DISMCYCINT", 0, 1,
              "When set to 1, disables interruption of load multiple and store multiple instructions", kCoreActlrV7),
    coreField("DISDYNADD", 26, 1, "Disables dynamic allocation of ADD and SUB instructions", CoreM7),
    coreField("DISISSCH1", 21, 5, "Indicates instruction type might not be issued in channel 1", CoreM7),
    coreField("DISDI", 16, 5, "Indicates nothing can be dual-issued when this instruction type is in channel 0",
              CoreM7),
    coreField("DISCRITAXIRUR", 15, 1, "Disables critical AXI Read-Under-Read", CoreM7),
    coreField("DISBTACALLOC", 14, 1,
              "Indicates no new entries are allocated in BTAC, but existing entries can be updated", CoreM7),
    coreField("DISBTACREAD", 13, 1, "Indicates BTAC is not used and only static branch prediction can occur", CoreM7),
    coreField("DISITMATBFLUSH", 12, 1, "Disables ITM and DWT ATB flush", CoreM7),
    coreField("DISRAMODE", 11, 1, "Disables dynamic read allocate mode for Write-Back Write-Allocate memory regions",
              CoreM7),
    coreField("FPEXCODIS", 10, 1, "Disables FPU exception outputs", CoreM7),
    coreField("DISFOLD", 2, 1, "Disables dual-issue functionality", CoreM7),
    coreField("EXTEXCLALL", 29, 1, "LDREX and STREX instructions always use the Global Exclusive Monitor", kCoreV8),
    coreField("DISITMATBFLUSH", 12, 1, "ITM/DWT ATB flush disabled", CoreM33),
    coreField("FPEXCODIS", 10, 1, "FPU exception outputs are disabled", CoreM33),
    coreField("DISOOFP", 9, 1,
              "Disables floating-point instructions completing out of order with respect to non-floating-point "
              "instructions",
              CoreM33),
    coreField("DISFOLD", 2, 1, "When set to 1, dual-issue functionality is disabled", CoreM33),
    coreField("DISMCYCINT", 0, 1,
              "When set to 1, disables interruption of load multiple and store multiple instructions", CoreM33),

    coreRegister("CPPWR", 0xE000E00C, CoreM33, 0,
                 "Specifies whether coprocessors are permitted to enter a non-retentive power state"),

    coreRegister("CPUID", 0xE000ED00, kCoreAll, RowReadOnly, "CPUID Register"),
    coreField("IMPLEMENTER", 24, 8, "Implementer Code"),
    coreField("VARIANT", 20, 4, "Variant Number"),
    coreField("PARTNO", 4, 12, "Part Number"),
    coreField("REVISION", 0, 4, "Revision Number"),

    coreRegister("ICSR", 0xE000ED04, kCoreAll, 0, "Interrupt Control and State Register"),
    coreField("NMIPENDSET", 31, 1, "NMI set-pending bit"),
    coreField("PENDSVSET", 28, 1, "PendSV set-pending bit"),
    coreField("PENDSVCLR", 27, 1, "PendSV clear-pending bit"),
    coreField("PENDSTSET", 26, 1, "SysTick exception set-pending bit"),
    coreField("PENDSTCLR", 25, 1, "SysTick exception clear-pending bit"),
    coreField("STTNS", 24, 1, "SysTick is Non-secure", kCoreV8),
    coreField("ISRPREEMPT", 23, 1, kEmpty),
    coreField("ISRPENDING", 22, 1, "Interrupt pending flag"),
    coreField("VECTPENDING", 12, 9, "Indicates the exception number of the highest priority pending enabled exception"),
    coreField("RETTOBASE", 11, 1, "Indicates whether there are preempted active exceptions", kCoreNotV6),
    coreField("VECTACTIVE", 0, 9, "Contains the active exception number"),

    coreRegister("VTOR", 0xE000ED08, kCoreNotM0, 0, "Vector Table Offset Register"),
    coreField("TBLOFF", 7, 25, "Vector table base offset field"),

    coreRegister("AIRCR", 0xE000ED0C, kCoreAll, 0, "Application Interrupt and Reset Control Register"),
    coreField("VECTKEY", 16, 16, "Register key"),
    coreField("ENDIANESS", 15, 1, "Data endianness bit"),
    coreField("PRIS", 14, 1, "Non-secure exceptions are de-prioritized", kCoreV8),
    coreField("BFHFNMINS", 13, 1, "BusFault and NMI are Non-secure and exceptions can target Non-secure HardFault",
              kCoreV8),
    coreField("PRIGROUP", 8, 3, "Interrupt priority grouping field", kCoreNotV6),
    coreField("SYSRESETREQS", 3, 1, "System reset request bit", kCoreV8),
    coreField("SYSRESETREQ", 2, 1, "System reset request bit"),
    coreField("VECTCLRACTIVE", 1, 1, kEmpty),
    coreField("VECTRESET", 0, 1, kEmpty, kCoreV7Reset),

    coreRegister("SCR", 0xE000ED10, kCoreAll, 0, "System Control Register"),
    coreField("SEVONPEND", 4, 1, "Send event on pending bit"),
    coreField("SLEEPDEEPS", 3, 1, "The SLEEPDEEP bit behaves as RAZ/WI when accessed from the Non-secure state",
              kCoreV8),
    coreField("SLEEPDEEP", 2, 1, "Controls whether the processor uses sleep or deep sleep as its low power mode"),
    coreField("SLEEPONEXIT", 1, 1, "Indicates sleep-on-exit when returning from Handler mode to Thread mode"),

    coreRegister("CCR", 0xE000ED14, kCoreAll, 0, "Configuration and Control Register"),
    coreField("BP", 18, 1, "Branch prediction enable bit", kCoreM7M33),
    coreField("IC", 17, 1, "Instruction cache enable bit", kCoreM7M33),
    coreField("DC", 16, 1, "Cache enable bit", kCoreM7M33),
    coreField("STKOFHFNMIGN", 10, 1, "Stack limit faults at requested priorities of less than 0 ignored.", CoreM33),
    coreField("STKALIGN", 9, 1, "Indicates stack alignment on exception entry"),
    coreField("BFHFNMIGN", 8, 1,
              "Enables handlers with priority -1 or-2 to ignore data BusFaults caused by load and store instructions",
              kCoreNotV6),
    coreField("DIV_0_TRP", 4, 1,
              "Enables faulting or halting when the processor executes an SDIVor UDIV instruction with a divisor of 0",
              kCoreNotV6),
    coreField("UNALIGN_TRP", 3, 1, "Enables unaligned access traps"),
    coreField("USERSETMPEND", 1, 1, "Enables unprivileged software access to the STIR", kCoreNotV6),
    coreField("NONBASETHRDENA", 0, 1, "Indicates how the processor enters Thread mode", kCoreNotV6),

    coreRegister("SHPR1", 0xE000ED18, kCoreNotV6, 0, "System Handler Priority Register 1"),
    corePriorityField("PRI_7(SecureFault)", 7, "Priority of system handler 7 (SecureFault)", kCoreV8),
    corePriorityField("PRI_6(UsageFault)", 6, "Priority of system handler 6 (UsageFault)"),
    corePriorityField("PRI_5(BusFault)", 5, "Priority of system handler 5 (BusFault)"),
    corePriorityField("PRI_4(MemManage)", 4, "Priority of system handler 4 (MemManage)"),

    coreRegister("SHPR2", 0xE000ED1C, kCoreAll, 0, "System Handler Priority Register 2"),
    corePriorityField("PRI_11(SVCall)", 11, "Priority of system handler 11 (SVCall)"),

    coreRegister("SHPR3", 0xE000ED20, kCoreAll, 0, "System Handler Priority Register 3"),
    corePriorityField("PRI_15(SysTick)", 15, "Priority of system handler 15 (SysTick)"),
    corePriorityField("PRI_14(PendSV)", 14, "Priority of system handler 14 (PendSV)"),
    corePriorityField("PRI_12(DebugMonitor)", 12, "Priority of system handler 12 (DebugMonitor)", kCoreM7M33),

    coreRegister("SHCSR", 0xE000ED24, kCoreV6, RowFixedAddress, "System Handler Control and State Register"),
    coreField("SVCALLPENDED", 15, 1, "SVCall Pending Bit"),

    coreRegister("SHCSR", 0xE000ED24, kCoreNotV6, 0, "System Handler Control and State Register"),
    coreField("USGFAULTENA", 18, 1, "UsageFault enable Bit"),
    coreField("BUSFAULTENA", 17, 1, "BusFault Enable Bit"),
    coreField("MEMFAULTENA", 16, 1, "MemManage Enable Bit"),
    coreField("SVCALLPENDED", 15, 1, "SVCall Pending Bit"),
    coreField("BUSFAULTPENDED", 14, 1, "BusFault Exception Pending Bit"),
    coreField("MEMFAULTPENDED", 13, 1, "MemManage Exception Pending Bit"),
    coreField("USGFAULTPENDED", 12, 1, "UsageFault Exception Pending Bit"),
    coreField("SYSTICKACT", 11, 1, "SysTick Exception Active Bit"),
    coreField("PENDSVACT", 10, 1, "PendSV Exception Active Bit"),
    coreField("MONITORACT", 8, 1, "Debug Monitor Active Bit"),
    coreField("SVCALLACT", 7, 1, "SVCall Active Bit"),
    coreField("USGFAULTACT", 3, 1, "UsageFault Exception Active Bit"),
    coreField("BUSFAULTACT", 1, 1, "BusFault Exception Active Bit"),
    coreField("MEMFAULTACT", 0, 1, "MemManage Exception Active Bit"),

    coreRegister("MMFSR", 0xE000ED28, kCoreNotV6, 0, "MemManage Fault Status Register", 1),
    coreField("MMARVALID", 7, 1, "MemManage Fault Address Register(MMFAR) valid flag"),
    coreField("MLSPERR", 5, 1, "Indicates a MemManage fault occurred during floating-point lazy state preservation",
              kCoreLazyState),
    coreField("MSTKERR", 4, 1, "MemManage fault on stacking for exception entry"),
    coreField("MUNSTKERR", 3, 1, "MemManage fault on unstacking for a return from exception"),
    coreField("DACCVIOL", 1, 1, "Data access violation flag"),
    coreField("IACCVIOL", 0, 1, "Instruction access violation flag"),

    coreRegister("BFSR", 0xE000ED29, kCoreNotV6, 0, "BusFault Status Register", 1),
    coreField("BFARVALID", 7, 1, "BusFault Address Register(BFAR) valid flag"),
    coreField("LSPERR", 5, 1, "Indicates a bus fault occurred during floating-point lazy state preservation",
              kCoreLazyState),
    coreField("STKERR", 4, 1, "BusFault on stacking for exception entry"),
    coreField("UNSTKERR", 3, 1, "BusFault on unstacking for a return from exception"),
    coreField("IMPRECISERR", 2, 1, "Imprecise data bus error"),
    coreField("PRECISERR", 1, 1, "Precise data bus error"),
    coreField("IBUSERR", 0, 1, "Instruction bus error"),

    coreRegister("UFSR", 0xE000ED2A, kCoreNotV6, 0, "UsageFault Status Register", 2),
    coreField("DIVBYZERO", 9, 1, "Divide by zero UsageFault"),
    coreField("UNALIGNED", 8, 1, "Unaligned access UsageFault"),
    coreField("STKOF", 4, 1, "Stack overflow flag", CoreM33),
    coreField("NOCP", 3, 1, "No coprocessor UsageFault"),
    coreField("INVPC", 2, 1, "Invalid PC load UsageFault, causedby an invalid PC load by EXC_RETURN"),
    coreField("INVSTATE", 1, 1, "Invalid state UsageFault"),
    coreField("UNDEFINSTR", 0, 1, "Undefined instruction UsageFault"),

    coreRegister("HFSR", 0xE000ED2C, kCoreNotV6, 0, "HardFault Status Register"),
    coreField("DEBUGEVT", 31, 1, kEmpty),
    coreField("FORCED", 30, 1,
              "Indicates a forced hard fault, generated by escalation of a fault with configurable priority that "
              "cannot be handled, either because of priority or because it is disabled"),
    coreField("VECTTBL", 1, 1, "Indicates a BusFault on a vectortable read during exception processing"),

    coreRegister("DFSR", 0xE000ED30, kCoreV6, RowFixedAddress, "Debug Fault Status Register"),
    SCB_DFSR_FIELDS,
    coreRegister("DFSR", 0xE000ED30, kCoreNotV6, 0, "Debug Fault Status Register"),
    SCB_DFSR_FIELDS,

    coreRegister("MMFAR", 0xE000ED34, kCoreNotV6, 0, "MemManage Fault Address Register"),
    coreField("ADDRESS", 0, 32,
              "When the MMARVALID bit of the MMFSR is set to 1, this field holds the address of the location that "
              "generated the MemManage fault"),

    coreRegister("BFAR", 0xE000ED38, kCoreNotV6, 0, "BusFault Address Register"),
    coreField("ADDRESS", 0, 32,
              "When the BFARVALID bit of the BFSR is set to1, this field holds the address of the location that "
              "generated the BusFault"),

    coreRegister("AFSR", 0xE000ED3C, kCoreNotV6, 0, "Auxiliary Fault Status Register"),
    coreField("IMPDEF", 0, 32, "Implementation defined, the bits map to the AUXFAULT input signals"),

    coreRegister("ID_PFR0", 0xE000ED40, kCoreNotV6, RowReadOnly, "Processor Feature Register 0"),
    coreRegister("ID_PFR1", 0xE000ED44, kCoreNotV6, RowReadOnly, "Processor Feature Register 1"),
    coreRegister("ID_DFR0", 0xE000ED48, kCoreNotV6, RowReadOnly, "Debug Feature Register 0"),
    coreRegister("ID_AFR0", 0xE000ED4C, kCoreNotV6, RowReadOnly, "Auxilliary Feature Register 0"),
    coreRegister("ID_MMFR0", 0xE000ED50, kCoreNotV6, RowReadOnly, "Memory Model Feature Register 0"),
    coreRegister("ID_MMFR1", 0xE000ED54, kCoreNotV6, RowReadOnly, "Memory Model Feature Register 1"),
    coreRegister("ID_MMFR2", 0xE000ED58, kCoreNotV6, RowReadOnly, "Memory Model Feature Register 2"),
    coreRegister("ID_MMFR3", 0xE000ED5C, kCoreNotV6, RowReadOnly, "Memory Model Feature Register 3"),
    coreRegister("ID_ISAR0", 0xE000ED60, kCoreNotV6, RowReadOnly, "Instruction Set Attribute Register 0"),
    coreRegister("ID_ISAR1", 0xE000ED64, kCoreNotV6, RowReadOnly, "Instruction Set Attribute Register 1"),
    coreRegister("ID_ISAR2", 0xE000ED68, kCoreNotV6, RowReadOnly, "Instruction Set Attribute Register 2"),
    coreRegister("ID_ISAR3", 0xE000ED6C, kCoreNotV6, RowReadOnly, "Instruction Set Attribute Register 3"),
    coreRegister("ID_ISAR4", 0xE000ED70, kCoreNotV6, RowReadOnly, "Instruction Set Attribute Register 4"),
    coreRegister("ID_ISAR5", 0xE000ED74, kCoreNotV6, RowReadOnly, "Instruction Set Attribute Register 5"),

    coreRegister("CLIDR", 0xE000ED78, kCoreCache, RowReadOnly, "Cache Level ID Register"),
    coreField("Ctype1", 0, 3, kCtype),
    coreField("Ctype2", 3, 3, kCtype),
    coreField("Ctype3", 6, 3, kCtype),
    coreField("Ctype4", 9, 3, kCtype),
    coreField("Ctype5", 12, 3, kCtype),
    coreField("Ctype6", 15, 3, kCtype),
    coreField("Ctype7", 18, 3, kCtype),
    coreField("LoUIS", 21, 3, "Level of Unification Inner Shareable for the cache hierarchy"),
    coreField("LoC", 24, 3, "Level of Coherency for the cache hierarchy"),
    coreField("LoUU", 27, 3, "Level of Unification Uniprocessor for the cache hierarchy"),
    coreField("ICB", 30, 2, "Inner cache boundary", kCoreV8),

    coreRegister("CTR", 0xE000ED7C, kCoreCache, RowReadOnly, "Cache Type Register"),
    coreField("IminLine", 0, 4, "Instruction cache minimum line length"),
    coreField("DminLine", 16, 4, "Data cache minimum line length"),
    coreField("ERG", 20, 4, "Exclusives Reservation Granule"),
    coreField("CWG", 24, 4, "Cache write-back Granule", kCoreV8),

    coreRegister("CCSIDR", 0xE000ED80, kCoreCache, RowReadOnly, "Current Cache Size ID Register"),
    coreField("LineSize", 0, 3, "Log2 Number of words in cache line - 2"),
    coreField("Associativity", 3, 10, "Associativity of cache - 1"),
    coreField("NumSets", 13, 15, "Number of sets in cache - 1"),
    coreField("WA", 28, 1, "Write-Allocation"),
    coreField("RA", 29, 1, "Read-Allocation"),
    coreField("WB", 30, 1, "Write-Back"),
    coreField("WT", 31, 1, "Write-Through"),

    coreRegister("CSSLER", 0xE000ED84, kCoreCache, 0, "Current Cache Selection Register"),
    coreField("InD", 0, 1, "Selects either instruction or data cache"),
    coreField("Level", 1, 3, "Identifies which cache level to select"),

    coreRegister("CPACR", 0xE000ED88, CoreM4 | kCoreM7M33, 0, "Coprocessor Access Control Register"),
    coreField("CP11", 22, 2, "Access privileges for coprocessor 11"),
    coreField("CP10", 20, 2, "Access privileges for coprocessor 10"),
    coreField("CP7", 14, 2, "Access privileges for coprocessor 7", kCoreM7M33),
    coreField("CP6", 12, 2, "Access privileges for coprocessor 6", kCoreM7M33),
    coreField("CP5", 10, 2, "Access privileges for coprocessor 5", kCoreM7M33),
    coreField("CP4", 8, 2, "Access privileges for coprocessor 4", kCoreM7M33),
    coreField("CP3", 6, 2, "Access privileges for coprocessor 3", kCoreM7M33),
    coreField("CP2", 4, 2, "Access privileges for coprocessor 2", kCoreM7M33),
    coreField("CP1", 2, 2, "Access privileges for coprocessor 1", kCoreM7M33),
    coreField("CP0", 0, 2, "Access privileges for coprocessor 0", kCoreM7M33),

    coreRegister("NSACR", 0xE000ED8C, CoreM33, RowSecureOnly, "Non-secure Access Control Register"),
    coreField("CP0", 0, 1, kNsacr),
    coreField("CP1", 1, 1, kNsacr),
    coreField("CP2", 2, 1, kNsacr),
    coreField("CP3", 3, 1, kNsacr),
    coreField("CP4", 4, 1, kNsacr),
    coreField("CP5", 5, 1, kNsacr),
    coreField("CP6", 6, 1, kNsacr),
    coreField("CP7", 7, 1, kNsacr),
    coreField("CP10", 10, 1, kNsacr),
    coreField("CP11", 11, 1, kNsacr),

    coreRegister("CM7_ITCMCR", 0xE000EF90, CoreM7, RowFixedAddress, "Instruction Tightly-Coupled Memory Control"),
    SCB_TCM_FIELDS,
    coreRegister("CM7_DTCMCR", 0xE000EF94, CoreM7, RowFixedAddress, "Data Tightly-Coupled Memory Control"),
    SCB_TCM_FIELDS,

    coreRegister("CM7_AHBPCR", 0xE000EF98, CoreM7, RowFixedAddress, "AHBP Control Register"),
    coreField("SZ", 1, 3, "AHBP Size"),
    coreField("EN", 0, 1, "AHBP Enable"),

    coreRegister("CM7_CACR", 0xE000EF9C, CoreM7, RowFixedAddress, "L1 Cache Control Register"),
    coreField("FORCEWT", 2, 1, "Enables Force Write-Through in the data cache"),
    coreField("ECCDIS", 1, 1, "Enables ECC in the instruction and data cache"),
    coreField("SIWT", 0, 1, "Shared cacheable-is-WT for data cache"),

    coreRegister("CM7_AHBSCR", 0xE000EFA0, CoreM7, RowFixedAddress, "AHB Slave Control Register"),
    coreField("INITCOUNT", 11, 5, "Fairness counter initialization value"),
    coreField("TPRI", 2, 9, "Threshold execution priority for AHBS traffic demotion"),
    coreField("CTL", 0, 2, "AHBS prioritization control"),

    coreRegister("CM7_ABFSR", 0xE000EFA8, CoreM7, RowFixedAddress, "Auxilliary Bus Fault Status Register"),
    coreField("AXIMTYPE", 8, 2, "Indicates the type of fault on the AXIM"),
    coreField("EPPB", 4, 1, "Asynchronous fault on EPPB interface"),
    coreField("AXIM", 3, 1, "Asynchronous fault on AXIM interface"),
    coreField("AHBP", 2, 1, "Asynchronous fault on AHBP interface"),
    coreField("DTCM", 1, 1, "Asynchronous fault on DTCM interface"),
    coreField("ITCM", 0, 1, "Asynchronous fault on ITCM interface"),

    coreRegister("IEBR0", 0xE000EFB0, CoreM7, RowFixedAddress, "Instruction Error bank Register 0"),
    SCB_ERROR_BANK_FIELDS,
    coreRegister("IEBR1", 0xE000EFB4, CoreM7, RowFixedAddress, "Instruction Error bank Register 1"),
    SCB_ERROR_BANK_FIELDS,
    coreRegister("DEBR0", 0xE000EFB8, CoreM7, RowFixedAddress, "Data Error bank Register 0"),
    SCB_ERROR_BANK_FIELDS,
    coreRegister("DEBR1", 0xE000EFBC, CoreM7, RowFixedAddress, "Data Error bank Register 1"),
    SCB_ERROR_BANK_FIELDS,
};

#undef SCB_ERROR_BANK_FIELDS
#undef SCB_TCM_FIELDS
#undef SCB_DFSR_FIELDS

// The group starts at 0xE000E000, four bytes below its first register, ICTR, while the other
// groups start on their first register. Its rows run up to DEBR1 at 0xE000EFBC, and the SysTick,
// NVIC, MPU and FPU addresses fall inside that span, so an address in it does not by itself tell
// which group a register belongs to. The row array is passed without a count, so adding a row
// needs no second edit.
const CoreGroup kScb = coreGroup("SCB", 0xE000E000, false, "System Control Block", kScbRows);

} // namespace

// Secure and non-secure groups come from the same table. On cores with the security extension
// addCorePeripherals calls this a second time with nonSecure set, and RowSecureOnly marks NSACR as
// the one register here that is meant for the secure group alone. The document is read before
// addCoreGroup is entered, so it must not be null.
void addSCBRegisters(SVDFile* document, int coreNumber, int priorityBits, bool nonSecure)
{
    // Unlike the FPU, MPU and SysTick groups, this one hands on priorityBits, because the rows of
    // SHPR1 to SHPR3 are priority fields whose width depends on the device. The cortexM0Plus flag
    // is read at this moment and goes into the kind along with the core number, so it must be set
    // on the document beforehand; a later change does not alter a group already added.
    addCoreGroup(document, kScb, coreKind(coreNumber, document->cortexM0Plus), priorityBits, nonSecure);
}

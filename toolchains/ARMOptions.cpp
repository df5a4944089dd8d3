// The ARM option set: code-generation, linker and debugger options, the
// debugger-page copies of four target options, the target build macros and
// the changes to options of the lower layers.

#include "ARMProjectSystem.h"

#include "project/macros/MacroTable.h"

#include <iterator>

namespace {

// Options that share a page and group string are shown together, so the tables and methods below
// use these constants instead of repeating the text.
const char kCodePage[] = "C/C++";
const char kCodeGroup[] = "Code Generation Options";
const char kLinkerPage[] = "Linker";
const char kDebugPage[] = "Debugging";
const char kDebuggerGroup[] = "Debugger Options";

// Build kinds of the stage sets.
constexpr int kC = 2;
constexpr int kCpp = 3;
constexpr int kAsm = 4;
constexpr int kLink = 7;

// Keeps the order given, which becomes the order of an enumeration's choices.
QStringList texts(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* text : list)
        result.append(QString::fromUtf8(text));
    return result;
}

// Used when cortexMOnly is set. The entries repeat the choices given to arm_architecture and the
// macros in kArchitectureMacros, so a change to either has to be made here as well.
const char kArchitectureDescriptionCortexM[] =
    "Specifies the version of the instruction set to generate code for. The options are:<ul>"
    "<li>v6M - Cortex-M0 and Cortex-M1 processors</li><li>v7M - Cortex-M3 processors</li>"
    "<li>v7EM - Cortex-M4 and Cortex-M7 processors</li><li>v8M_Baseline</li><li>v8M_Mainline</li></ul>"
    "The corresponding preprocessor definitions:<ul><li>__ARM_ARCH_6M__</li><li>__ARM_ARCH_7M__</li>"
    "<li>__ARM_ARCH_7EM__</li><li>__ARM_ARCH_8M_BASELINE__</li><li>__ARM_ARCH_8M_MAINLINE__</li></ul> are defined.";

// Counterpart for the full ARM set. It must follow the longer choice list in
// defineCodeGenerationOptions, including "None".
const char kArchitectureDescriptionFull[] =
    "Specifies the version of the instruction set to generate code for. The options are:<ul>"
    "<li>v4T - ARM7TDMI and ARM920T processors</li><li>v5TE - ARM9E, Feroceon and XScale processors</li>"
    "<li>v6 - ARM11 processors</li><li>v6M - Cortex-M0 and Cortex-M1 processors</li>"
    "<li>v7M - Cortex-M3 processors</li><li>v7EM - Cortex-M4 and Cortex-M7 processors</li>"
    "<li>v7R - Cortex-R processors</li><li>v7A - Cortex-A processors</li>"
    "<li>v8R - Cortex-R AArch32 processors</li><li>v8A - Cortex-A AArch32 processors</li>"
    "<li>v8M_Baseline - Cortex M23 processor</li><li>v8M_Mainline - Cortex M33 processor</li><li>None</li></ul>"
    "The corresponding preprocessor definitions:<ul><li>__ARM_ARCH_4T__</li><li>__ARM_ARCH_5TE__</li>"
    "<li>__ARM_ARCH_6__</li><li>__ARM_ARCH_6M__</li><li>__ARM_ARCH_7M__</li><li>__ARM_ARCH_7EM__</li>"
    "<li>__ARM_ARCH_7R__</li><li>__ARM_ARCH_7A__</li><li>__ARM_ARCH_8R__</li><li>__ARM_ARCH_8A__</li>"
    "<li>__ARM_ARCH_8M_BASELINE__</li><li>__ARM_ARCH_8M_MAINLINE__</li></ul> are defined.";

// The closing sentence describes real behaviour: with no known core, clangTargetOptions passes
// "generic" as the CPU and the triple carries the architecture.
const char kCoreTypeDescriptionCortexM[] =
    "Specifies the core to generate code for. The options are:<ul>"
    "<li>Cortex-M0, Cortex-M0+, Cortex-M1, Cortex-M23, Cortex-M3, Cortex-M33, Cortex-M4, Cortex-M7</li>"
    "<li>None</li></ul>If this property is set to None then the architecture property is used";

const char kCoreTypeDescriptionFull[] =
    "Specifies the core to generate code for. The options are:<ul><li>ARM7TDMI, ARM7TDMI-S, ARM720T</li>"
    "<li>ARM920T, ARM946E-S, ARM966E-S, ARM968E-S, ARM926EJ-S</li>"
    "<li>ARM1136J-S, ARM1136JF-S, ARM1176JZ-S, ARM1176JZF-S</li>"
    "<li>Cortex-M0, Cortex-M0+, Cortex-M1, Cortex-M23, Cortex-M3, Cortex-M33, Cortex-M4, Cortex-M7</li>"
    "<li>Cortex-R4, Cortex-R4F, Cortex-R5, Cortex-R7, Cortex-R8</li><li>Cortex-R52</li>"
    "<li>Cortex-A5, Cortex-A7, Cortex-A8, Cortex-A9, Cortex-A15, Cortex-A17</li>"
    "<li>Cortex-A32, Cortex-A35, Cortex-A53, Cortex-A57, Cortex-A72, Cortex-A73, Cortex-A75</li>"
    "<li>XScale</li><li>None</li></ul>If this property is set to None then the architecture property is used";

// The macros listed are those that predefinedMacros takes from kFpus. They are defined only when
// the float ABI is SoftFP or Hard, so choosing an FPU type is not enough by itself.
const char kFpuDescriptionCortexM[] =
    "Specifies the FPU type to generate code for. The options are:<ul>"
    "<li>FPv4-SP-D16 - Cortex-M4 processors</li><li>FPv5-SP-D16 - Cortex-M7 processors</li>"
    "<li>FPv5-D16 - Cortex-M7 processors</li></ul>The corresponding preprocessor definitions:<ul>"
    "<li>__ARM_ARCH_FPV4_SP_D16__</li><li>__ARM_ARCH_FPV5_SP_D16__</li><li>__ARM_ARCH_FPV5_D16__</li></ul>"
    " are defined.";

const char kFpuDescriptionFull[] =
    "Specifies the FPU type to generate code for. The options are:<ul><li>VFP - ARM9/ARM11 based processors</li>"
    "<li>VFP9 - the same as VFP</li><li>VFPv3-D32 - Cortex-A/Cortex-R based processors</li>"
    "<li>VFPv3-D16 - Cortex-A/Cortex-R based processors</li><li>VFPv4-D32 - Cortex-A/Cortex-R based processors</li>"
    "<li>VFPv4-D16 - Cortex-A/Cortex-R based processors</li><li>FPv4-SP-D16 - Cortex-M4 processors</li>"
    "<li>FPv5-SP-D16 - Cortex-M7 processors</li><li>FPv5-D16 - Cortex-M7 processors</li>"
    "<li>FP-ARMv8 - Cortex-A AArch32 processors</li></ul>The corresponding preprocessor definitions:<ul>"
    "<li>__ARM_ARCH_VFP__</li><li>__ARM_ARCH_VFP3_D32__</li><li>__ARM_ARCH_VFP3_D16__</li>"
    "<li>__ARM_ARCH_VFP4_D32__</li><li>__ARM_ARCH_VFP4_D16__</li><li>__ARM_ARCH_FPV4_SP_D16__</li>"
    "<li>__ARM_ARCH_FPV5_SP_D16__</li><li>__ARM_ARCH_FPV5_D16__</li><li>__ARM_ARCH_FP_ARMv8__</li></ul>"
    " are defined.";

// Boolean code-generation rows with the choice list "No", "Yes".
struct SwitchRow {
    // A pointer to member lets one loop create the option and store it in the right field of the
    // project system, so a new switch needs a field and a row but no extra code.
    PropertyClass* ARMProjectSystem::*member;
    const char* key;
    const char* title;
    // The list does not own its numbers. Rows initialised at namespace scope keep them alive for
    // the whole program; a row built as a local variable would lose them when its scope ends.
    std::initializer_list<int> stages;
    const char* description;
};

// All of these default to "No". The multiplier switch leaves out the assembler stage, in line with
// cOptionClasses, which offers it for C and C++ only.
const SwitchRow kFeatureSwitches[] = {
    {&ARMProjectSystem::arm_cm0_has_small_multiplier,
     "arm_cm0_has_small_multiplier",
     "CM0/CM0+/CM1 Has Small Multiplier",
     {kC, kCpp},
     "The CM0/CM0+/CM1 core has the small multiplier."},
    {&ARMProjectSystem::arm_v7_has_divide_instructions,
     "arm_v7_has_divide_instructions",
     "v7A/v7R Has Integer Divide Instructions",
     {kC, kCpp, kAsm},
     "The v7A/v7R architecture has integer divide instructions in both ARM and Thumb instruction sets."},
    {&ARMProjectSystem::arm_v8M_has_cmse,
     "arm_v8M_has_cmse",
     "v8M Has CMSE Instructions",
     {kC, kCpp, kAsm},
     "The v8M architecture has CMSE instructions."},
    {&ARMProjectSystem::arm_v8M_has_dsp,
     "arm_v8M_has_dsp",
     "v8M Has DSP Instructions",
     {kC, kCpp, kAsm},
     "The v8M architecture has DSP instructions."},
    {&ARMProjectSystem::arm_v8A_has_crc,
     "arm_v8A_has_crc",
     "v8A Has CRC Instructions",
     {kC, kCpp, kAsm},
     "The v8A architecture has CRC instructions."},
    {&ARMProjectSystem::arm_v8A_has_crypto,
     "arm_v8A_has_crypto",
     "v8A Has Crypto Instructions",
     {kC, kCpp, kAsm},
     "The v8A architecture has crypto instructions."},
};

// Debugger-page rows of type String, FileName or Boolean without choices.
struct DebuggerRow {
    // The field that defineRows, or the loop in defineLinkerOptions, fills with the new
    // definition.
    PropertyClass* ARMProjectSystem::*member;
    const char* key;
    const char* title;
    // One of the PropertyClass type constants, handed to the constructor unchanged.
    unsigned type;
    // Always text, even for a Boolean, where it is "Yes" or "No".
    const char* defaultValue;
    bool armModesOnly; // not registered when cortexMOnly
    const char* description;
};

// Rows flagged true name handlers of the classic ARM exception modes, which M-profile cores do not
// have. The last two rows apply to every target and are registered in both modes.
const DebuggerRow kHandlerRows[] = {
    {&ARMProjectSystem::undefHandler_name, "undefHandler_name", "UNDEF handler name", PropertyClass::String,
     "undef_handler", true, "The name of the undef handler symbol. Used for backtracing out of exception handlers."},
    {&ARMProjectSystem::swiHandler_name, "swiHandler_name", "SWI Handler Name", PropertyClass::String, "swi_handler",
     true, "The name of the swi handler symbol. Used for backtracing out of exception handlers."},
    {&ARMProjectSystem::pabortHandler_name, "pabortHandler_name", "PABORT Handler Name", PropertyClass::String,
     "pabort_handler", true, "The name of the pabort handler symbol. Used for backtracing out of exception handlers."},
    {&ARMProjectSystem::dabortHandler_name, "dabortHandler_name", "DABORT Handler Name", PropertyClass::String,
     "dabort_handler", true, "The name of the dabort handler symbol. Used for backtracing out of exception handlers."},
    {&ARMProjectSystem::irqHandler_name, "irqHandler_name", "IRQ Handler Name", PropertyClass::String, "irq_handler",
     true, "The name of the irq handler symbol. Used for backtracing out of exception handlers."},
    {&ARMProjectSystem::fiqHandler_name, "fiqHandler_name", "FIQ Handler Name", PropertyClass::String, "fiq_handler",
     true, "The name of the fiq handler symbol. Used for backtracing out of exception handlers."},
    {&ARMProjectSystem::reservedMember_name, "reservedMember_name", "Reserved Member Name", PropertyClass::String,
     "reserved", false,
     "The struct reserved member name. Struct members that contain the (case insensitive) string will not be "
     "displayed."},
    {&ARMProjectSystem::debug_type_file, "debug_type_file", "Type Interpretation File", PropertyClass::FileName, "",
     false, "Specifies the type interpretation file to use."},
};

// Kept apart from the handler rows because another option is created between the two tables;
// moving a row from one to the other changes the order of registration.
const DebuggerRow kSectionRows[] = {
    {&ARMProjectSystem::debug_ignore_debug_aranges, "debug_ignore_debug_aranges", "Ignore .debug_aranges Section",
     PropertyClass::Boolean, "No", false, "The debugger will not use the .debug_aranges section."},
    {&ARMProjectSystem::debug_ignore_debug_frame, "debug_ignore_debug_frame", "Ignore .debug_frame Section",
     PropertyClass::Boolean, "No", false, "The debugger will not use the .debug_frame section."},
};

// The control block setting is a String because it accepts either a symbol or an address. Its
// default is a symbol, so the address need not be known when the option is set.
const DebuggerRow kTerminalRows[] = {
    {&ARMProjectSystem::debug_enable_VQX, "debug_enable_VQX", "VQX Enable", PropertyClass::Boolean, "Yes", false,
     "If enabled the debugger will service VQX input/output in the debug terminal."},
    {&ARMProjectSystem::debug_VQXCB, "debug_VQXCB", "VQX Control Block Address", PropertyClass::String, "_ZARQIN_VQX",
     false, "The symbol or 0x prefixed address of the VQX control block."},
};

// These belong on the debugger page although defineLinkerOptions creates them, after the memory
// area sizes.
const DebuggerRow kLoaderOffsetRows[] = {
    {&ARMProjectSystem::debug_load_file_offset, "debug_load_file_offset", "Load Offset", PropertyClass::String, "",
     false,
     "The offset to add to the load address of the load file.This offset is added to any absolute relocations of "
     "symbols (whose address is less than Load Offset Symbol Limit) if the load file contains relocation sections."},
    {&ARMProjectSystem::debug_load_file_limit, "debug_load_file_limit", "Load Offset Symbol Limit",
     PropertyClass::String, "", false,
     "If set apply the Load Offset logic to only those symbols that have addresses less than the specified limit."},
};

// Linker-page sizes: IntegerRange 0 to 0x7FFFFFFF in bytes.
struct SizeRow {
    // Target field for defineSizes, which treats the mode stacks and the Cortex-M stacks alike.
    PropertyClass* ARMProjectSystem::*member;
    const char* key;
    const char* title;
    // In bytes. As an int it cannot exceed the upper limit of the range, 0x7FFFFFFF.
    int defaultSize;
    // Usually just the link; the heap adds the compile stages.
    std::initializer_list<int> stages;
    const char* description;
};

const char kMemoryAreaGroup[] = "Runtime Memory Area Options";

// By default User/System mode gets 1024 bytes, IRQ and FIQ 256 each, and the other three nothing,
// 1536 bytes of stack in all. The heap row also lists the C, C++ and assembler stages, because its
// value reaches the sources as __HEAP_SIZE__ and a change affects compiled code, not only the
// link.
const SizeRow kModeStackRows[] = {
    {&ARMProjectSystem::arm_linker_stack_size,
     "arm_linker_stack_size",
     "Stack Size (User/System Mode)",
     1024,
     {kLink},
     "The size of the User/System mode stack in bytes."},
    {&ARMProjectSystem::arm_linker_irq_stack_size,
     "arm_linker_irq_stack_size",
     "Stack Size (IRQ Mode)",
     256,
     {kLink},
     "The size of the IRQ mode stack in bytes."},
    {&ARMProjectSystem::arm_linker_fiq_stack_size,
     "arm_linker_fiq_stack_size",
     "Stack Size (FIQ Mode)",
     256,
     {kLink},
     "The size of the FIQ mode stack in bytes."},
    {&ARMProjectSystem::arm_linker_svc_stack_size,
     "arm_linker_svc_stack_size",
     "Stack Size (Supervisor Mode)",
     0,
     {kLink},
     "The size of the Supervisor mode stack in bytes."},
    {&ARMProjectSystem::arm_linker_abt_stack_size,
     "arm_linker_abt_stack_size",
     "Stack Size (Abort Mode)",
     0,
     {kLink},
     "The size of the Abort mode stack in bytes."},
    {&ARMProjectSystem::arm_linker_und_stack_size,
     "arm_linker_und_stack_size",
     "Stack Size (Undefined Mode)",
     0,
     {kLink},
     "The size of the Undefined mode stack in bytes."},
    {&ARMProjectSystem::arm_linker_heap_size,
     "arm_linker_heap_size",
     "Heap Size",
     1024,
     {kLink, kC, kCpp, kAsm},
     "The size of the heap in bytes. The preprocessor define __HEAP_SIZE__ is set to this value."},
};

// The main stack uses the key "arm_linker_stack_size", the same as the User/System stack above, so
// two definitions share one name. linkerOptionClasses offers one or the other depending on the
// architecture, never both.
const SizeRow kCortexMStackRows[] = {
    {&ARMProjectSystem::arm_linker_main_stack_size,
     "arm_linker_stack_size",
     "Main Stack Size",
     1024,
     {kLink},
     "The size of the main stack in bytes."},
    {&ARMProjectSystem::arm_linker_process_stack_size,
     "arm_linker_process_stack_size",
     "Process Stack Size",
     0,
     {kLink},
     "The size of the process stack in bytes."},
};

// Describes a build macro: the field that keeps it, the name it is known by, and the help text.
struct MacroRow {
    MacroPropertyClass* ARMProjectSystem::*member;
    const char* name;
    const char* description;
};

// Supplies names and help only; no value is set here. The descriptions are HTML fragments, so
// markup characters in them need escaping.
const MacroRow kMacroRows[] = {
    {&ARMProjectSystem::CoreType, "CoreType", "The lower case value of the <b>ARM Core Type</b> project property."},
    {&ARMProjectSystem::Arch, "Arch", "The lower case value of the <b>ARM Architecture</b> project property."},
    {&ARMProjectSystem::Endian, "Endian", "The lower case value of the <b>Byte Order</b> project property."},
    {&ARMProjectSystem::FPU, "FPU", "The lower case value of the <b>ARM FPU Type</b> project property."},
    {&ARMProjectSystem::FPU2, "FPU2", "Alternative value of the <b>ARM FPU Type</b> project property."},
    {&ARMProjectSystem::FPU3, "FPU3", "Alternative value of the <b>ARM FPU Type</b> project property."},
    {&ARMProjectSystem::FPABI, "FPABI", "The value of the <b>ARM FP ABI Type</b> project property."},
    {&ARMProjectSystem::DeviceName, "DeviceName", "The value of the <b>Target Device</b> project property."},
};

} // namespace

// Takes ownership of a new definition and returns it with its own type, so callers can store a
// core type or macro class without a cast. With registered false the stages are ignored and the
// definition is merely kept alive, which leaves its field usable in the option lists.
template <class Definition>
Definition* ARMProjectSystem::own(Definition* definition, bool registered, std::initializer_list<int> stages)
{
    // Ownership comes first, so from here on the definition is freed with the project system
    // whether or not it is registered.
    ownedDefinitions.emplace_back(definition);
    if (registered) {
        addPropertyClass(definition);
        // An empty set registers the option without tying it to a build stage, as is done for the
        // debugger settings.
        for (int kind : stages)
            addStageOption(definition, kind);
    }
    return definition;
}

// Order matters here. The code generation options come first because defineDebuggerOptions copies
// four of them and defineLinkerOptions reads the choices of arm_architecture; called earlier,
// either would use a pointer that is not yet set. The base constructor has finished by then, so
// its own definitions can be adjusted at the end.
ARMProjectSystem::ARMProjectSystem(const QString& projectTemplatesFile, const QStringList& loadFileTypes,
                                   bool givenCortexMOnly)
    : DravonGCCProjectSystem(projectTemplatesFile, loadFileTypes), cortexMOnly(givenCortexMOnly)
{
    defineCodeGenerationOptions();
    defineDebuggerOptions();
    // Tied to C and C++ only. cOptionClasses offers it just for the built-in toolchain, not for an
    // external GCC.
    arm_long_calls =
        own(new PropertyClass(QStringLiteral("arm_long_calls"), PropertyClass::Boolean, QString::fromUtf8(kCodePage),
                              QString::fromUtf8(kCodeGroup), QStringLiteral("Long Calls"),
                              QStringLiteral("Specifies whether function calls are made using absolute "
                                             "addresses."),
                              QStringLiteral("No"), 0),
            true, {kC, kCpp});
    // Interworking means calls between ARM and Thumb code, which a Cortex-M core cannot have, so
    // the option stays unregistered in that mode. It is still created, since asmOptionClasses
    // names the field for v4T.
    arm_interwork =
        own(new PropertyClass(
                QStringLiteral("arm_interwork"), PropertyClass::Enumeration, texts({"Yes", "No", "Default"}),
                QString::fromUtf8(kCodePage), QString::fromUtf8(kCodeGroup), QStringLiteral("ARM/Thumb Interworking"),
                QStringLiteral("Specifies whether ARM/Thumb interworking code should be generated. Setting "
                               "this property to <b>No</b> may result in smaller code sizes when compiling "
                               "for architecture <b>v4T</b>."),
                QStringLiteral("Default"), 0),
            !givenCortexMOnly, {kC, kCpp, kAsm});
    defineLinkerOptions();
    defineTargetMacros();
    adjustLowerLayerOptions();
}

ARMProjectSystem::~ARMProjectSystem()
{
    // Restores defaults that a generic options file overrode while the
    // definitions still exist, and leaves no table entry pointing at them.
    resetGenericOptions();
    // Only table entries are removed here. The definitions themselves are freed after this body,
    // when ownedDefinitions is destroyed, and before the base class is torn down.
    for (const auto& definition : ownedDefinitions) {
        // Names are not unique among the owned definitions: the debugger copies repeat their
        // sources' names and two stack sizes share a key. Comparing pointers removes an entry only
        // when it refers to this very definition, so one registered by someone else under the same
        // name survives.
        if (propertyClassesByName.value(definition->name()) == definition.get())
            propertyClassesByName.remove(definition->name());
    }
}

// Creates the options on the C/C++ page. cortexMOnly shortens choice lists, changes defaults and
// keeps some options unregistered, but every field is set in both modes, so the option lists can
// use them without a null test.
void ARMProjectSystem::defineCodeGenerationOptions()
{
    const QString page = QString::fromUtf8(kCodePage);
    const QString group = QString::fromUtf8(kCodeGroup);
    // Returns a bare pointer that nobody owns yet, so each call has to be wrapped in own. Page and
    // group are the same for all options made this way.
    auto enumeration = [&](const char* key, const QStringList& choices, const char* title, const char* description,
                           const char* defaultValue) {
        return new PropertyClass(QString::fromUtf8(key), PropertyClass::Enumeration, choices, page, group,
                                 QString::fromUtf8(title), QString::fromUtf8(description),
                                 QString::fromUtf8(defaultValue), 0);
    };

    // A default of Thumb suits Cortex-M parts. It matters to code that reads the property
    // directly, as clangTargetOptions decides on Thumb for M-profile without it.
    arm_instruction_set =
        own(enumeration("arm_instruction_set", texts({"ARM", "Thumb"}), "Instruction Set",
                        "Specifies the instruction set to generate code for.", cortexMOnly ? "Thumb" : "ARM"),
            true, {kC, kCpp, kAsm});
    // Must exist before the core type, which is linked to it below. The Cortex-M list has five
    // choices and starts at v7M; the full one has thirteen, ends in "None" and starts at v4T.
    arm_architecture =
        own(cortexMOnly ? enumeration("arm_architecture", texts({"v6M", "v7M", "v7EM", "v8M_Baseline", "v8M_Mainline"}),
                                      "ARM Architecture", kArchitectureDescriptionCortexM, "v7M")
                        : enumeration("arm_architecture",
                                      texts({"v4T", "v5TE", "v6", "v6M", "v7M", "v7EM", "v7R", "v7A", "v8A", "v8R",
                                             "v8M_Baseline", "v8M_Mainline", "None"}),
                                      "ARM Architecture", kArchitectureDescriptionFull, "v4T"),
            true, {kC, kCpp, kAsm});

    // Held separately because these eight cores appear in both modes, and in the full list they
    // sit between the older ARM cores and the Cortex-R and Cortex-A ones.
    const QStringList cortexMCores = texts(
        {"Cortex-M0", "Cortex-M0+", "Cortex-M1", "Cortex-M23", "Cortex-M3", "Cortex-M33", "Cortex-M4", "Cortex-M7"});
    QStringList coreChoices;
    // The mode is tested twice, here and after the Cortex-M cores, to keep the order of the help
    // text. The full list comes to 12 + 8 + 20 cores plus "None", 41 choices; Cortex-M mode has 8
    // plus "None", 9 choices.
    if (!cortexMOnly) {
        coreChoices = texts({"ARM7TDMI", "ARM7TDMI-S", "ARM720T", "ARM920T", "ARM946E-S", "ARM966E-S", "ARM968E-S",
                             "ARM926EJ-S", "ARM1136J-S", "ARM1136JF-S", "ARM1176JZ-S", "ARM1176JZF-S"});
    }
    coreChoices += cortexMCores;
    if (!cortexMOnly) {
        coreChoices +=
            texts({"Cortex-R4",  "Cortex-R4F", "Cortex-R5",  "Cortex-R7",  "Cortex-R8",  "Cortex-R52", "Cortex-A5",
                   "Cortex-A7",  "Cortex-A8",  "Cortex-A9",  "Cortex-A15", "Cortex-A17", "Cortex-A32", "Cortex-A35",
                   "Cortex-A53", "Cortex-A57", "Cortex-A72", "Cortex-A73", "Cortex-A75", "XScale"});
    }
    // Goes last in both modes and is also the default, so a new project is governed by its
    // architecture until a core is picked.
    coreChoices.append(QStringLiteral("None"));
    // A dedicated class instead of a plain PropertyClass, because this option has to pass a chosen
    // core on to the architecture.
    arm_core_type = own(new ARMCoreTypePropertyClass(
                            QStringLiteral("arm_core_type"), PropertyClass::Enumeration, coreChoices, page, group,
                            QStringLiteral("ARM Core Type"),
                            QString::fromUtf8(cortexMOnly ? kCoreTypeDescriptionCortexM : kCoreTypeDescriptionFull),
                            QStringLiteral("None"), 0),
                        true, {kC, kCpp, kAsm});
    // Choosing a core through its property value sets the architecture too.
    arm_core_type->setLinkedProperty(arm_architecture);

    // The spellings are keys into kFpus, where findFpu compares them exactly. A choice added here
    // without a row there would give clang neither an FPU feature nor a define.
    arm_fpu_type =
        own(cortexMOnly ? enumeration("arm_fpu_type", texts({"FPv4-SP-D16", "FPv5-SP-D16", "FPv5-D16", "None"}),
                                      "ARM FPU Type", kFpuDescriptionCortexM, "None")
                        : enumeration("arm_fpu_type",
                                      texts({"VFP", "VFP9", "VFPv3-D32", "VFPv3-D16", "VFPv4-D32", "VFPv4-D16",
                                             "FPv4-SP-D16", "FPv5-SP-D16", "FPv5-D16", "FP-ARMv8", "None"}),
                                      "ARM FPU Type", kFpuDescriptionFull, "None"),
            true, {kC, kCpp, kAsm});
    // NEON does not exist on Cortex-M, so there the option is created but not registered. In
    // clangTargetOptions it counts only with a SoftFP or Hard float ABI.
    arm_advanced_SIMD_type =
        own(enumeration("arm_advanced_SIMD_type", texts({"NEON", "None"}), "ARM Advanced SIMD Type",
                        "Specifies the Advanced SIMD type to generate code for. The options "
                        "are:<ul><li>NEON - Cortex-A based processors</li></ul>",
                        "None"),
            !cortexMOnly, {kC, kCpp, kAsm});
    // Uses the Boolean constructor, whose default is a bool and not a "Yes" or "No" text.
    // Registered under the same condition as the SIMD type, without which it has no purpose.
    arm_advanced_SIMD_auto_vectorize =
        own(new PropertyClass(QStringLiteral("arm_advanced_SIMD_auto_vectorize"), page, group,
                              QStringLiteral("ARM Advanced SIMD Auto Vectorize"),
                              QStringLiteral("Enable automatic code generation for Advanced SIMD."), false, 0),
            !cortexMOnly, {kC, kCpp});
    // The clang arguments use the result of floatAbiOf and not this property directly. There
    // "None" is handled like "Soft", and only "SoftFP" and "Hard" make the FPU type count.
    arm_fp_abi = own(enumeration("arm_fp_abi", texts({"Soft", "SoftFP", "Hard", "None"}), "ARM FP ABI Type",
                                 "Specifies the FP ABI type to generate code for. The options are:<ul>"
                                 "<li><b>Soft</b> generate calls to the C library to implement floating point "
                                 "operations.</li><li><b>SoftFP</b> generate VFP code to implement floating point "
                                 "operations.</li><li><b>Hard</b> generate VFP code to implement floating point "
                                 "operations and use VFP registers to pass floating point parameters on function "
                                 "calls.</li><li><b>None</b> will not specify the FP ABI or the FPU.</li></ul>",
                                 "Soft"),
                     true, {kC, kCpp, kAsm});
    // Also the source of the debugger's byte order copy, so a new choice here shows up on the
    // debugging page as well.
    arm_endian = own(enumeration("arm_endian", texts({"Little", "Big", "BE-8"}), "Byte Order",
                                 "Specify the byte order of the target processor. The options are:<ul>"
                                 "<li><b>Little</b> little endian code and data.</li><li><b>Big</b> big endian code "
                                 "and data.</li><li><b>BE-8</b> little endian code and big endian data.</li></ul>",
                                 "Little"),
                     true, {kC, kCpp, kAsm});
    // All switches are registered in both modes, including those for v7A and v8A. What a user sees
    // is narrowed later, when asmOptionClasses and cOptionClasses pick options by architecture or
    // core.
    for (const SwitchRow& row : kFeatureSwitches) {
        this->*row.member = own(new PropertyClass(QString::fromUtf8(row.key), page, group, QString::fromUtf8(row.title),
                                                  QString::fromUtf8(row.description), false, 0),
                                true, row.stages);
    }
    // "Auto" is resolved when the arguments are built, through isStrictAlignmentArchitecture, so
    // it follows a later change of architecture without being stored again.
    arm_unaligned_access =
        own(enumeration("arm_unaligned_access", texts({"Yes", "No", "Auto"}), "Unaligned Access Support.",
                        "Unaligned word and half-words can be accessed. The option are:<ul><li><b>Yes</b> enable "
                        "unaligned word and half-words.</li><li><b>No</b> disable unaligned word and half-words.</li>"
                        "<li><b>Auto</b> disable unaligned word and half-word access for v4T/v5TE/v6M/v8M_Baseline "
                        "architectures, enable for others.</li></ul>",
                        "Auto"),
            true, {kC, kCpp});
}

// Creates the debugging page: first copies of four target options, then the debugger's own
// settings. Nearly all are registered without a build stage, so they are not tied to compiling or
// linking.
void ARMProjectSystem::defineDebuggerOptions()
{
    const QString page = QString::fromUtf8(kDebugPage);
    const QString group = QString::fromUtf8(kDebuggerGroup);
    // Choices and default come from the source as they are at this moment; later changes to the
    // original do not reach the copy. Because the copy keeps the original's name, it stays
    // unregistered, so that it does not compete for the same table entry.
    auto copy = [&](const PropertyClass* source, const char* description) {
        // A plain copy: the core type's copy derives no architecture.
        PropertyClass* definition = own(new PropertyClass(*source), false, {});
        definition->setPage(page);
        definition->setGroup(group);
        definition->setDescription(QString::fromUtf8(description));
        return definition;
    };
    // With Cortex-M only, this copy offers the five M-profile architectures and defaults to v7M,
    // just as its source does. targetOptionClasses hands out these four copies.
    debugger_arm_architecture = copy(arm_architecture, "The target CPU architecture.");
    debugger_arm_core_type = copy(arm_core_type, "The target core type.");
    debugger_arm_endian = copy(arm_endian, "The target endian type.");
    debugger_arm_fpu_type = copy(arm_fpu_type, "The target FPU architecture.");

    // Creates each row's option even when it is not registered, so the fields that
    // debugOptionClasses lists are set in either mode. Only a row flagged armModesOnly in Cortex-M
    // mode is held back from registration.
    auto defineRows = [&](const DebuggerRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const DebuggerRow& row = rows[i];
            this->*row.member =
                own(new PropertyClass(QString::fromUtf8(row.key), row.type, page, group, QString::fromUtf8(row.title),
                                      QString::fromUtf8(row.description), QString::fromUtf8(row.defaultValue), 0),
                    !(row.armModesOnly && cortexMOnly), {});
        }
    };

    // A project-wide default for the debugger, separate from arm_link_debugio_type, which selects
    // the mechanism linked into the program and offers "Memory Poll" as well.
    arm_debugIO_Implementation =
        own(new PropertyClass(QStringLiteral("arm_debugIO_Implementation"), PropertyClass::Enumeration,
                              texts({"None", "Breakpoint", "DCC"}), page, group,
                              QStringLiteral("Default debugIO implementation"),
                              QStringLiteral("The default debugIO implementation."), QStringLiteral("None"), 0),
            true, {});
    // The tables are run one at a time with single options in between, which fixes the order in
    // which the debugger settings are registered.
    defineRows(kHandlerRows, std::size(kHandlerRows));
    // Created and owned but not registered, whatever the mode, so it is reached through its field
    // and not through this class's registration.
    debug_register_definition_file_type =
        own(new PropertyClass(
                QStringLiteral("debug_register_definition_file_type"), PropertyClass::Enumeration,
                texts({"Default", "Memory Map", "SVD"}), page, group, QStringLiteral("Register Definition File Type"),
                QStringLiteral("The type of the file containing register definitions."), QStringLiteral("Default"), 0),
            false, {});
    defineRows(kSectionRows, std::size(kSectionRows));
    // Sits in a group of its own on the debugging page. It is an enumeration of "Yes" and "No",
    // not a Boolean, so its value is compared as text.
    debug_load_sections =
        own(new PropertyClass(QStringLiteral("debug_load_sections"), PropertyClass::Enumeration, texts({"Yes", "No"}),
                              page, QStringLiteral("Loader Options"), QStringLiteral("Load ELF Sections"),
                              QStringLiteral("The debugger will load ELF sections rather than ELF programs."),
                              QStringLiteral("No"), -85),
            true, {});
    defineRows(kTerminalRows, std::size(kTerminalRows));
    // The two numbers after the type are the inclusive limits, which allows 32 channels with 0 as
    // the default.
    debug_VQX_channel = own(new PropertyClass(QStringLiteral("debug_VQX_channel"), PropertyClass::IntegerRange, 0, 31,
                                              page, group, QStringLiteral("VQX Channel Number"),
                                              QStringLiteral("The VQX channel number to service in the debug "
                                                             "terminal."),
                                              0, 0),
                            true, {});
    // On by default, so a variable outside the memory map and the ELF sections is not displayed
    // until the user turns this off.
    debug_restrict_memory_access =
        own(new PropertyClass(QStringLiteral("debug_restrict_memory_access"), PropertyClass::Boolean, page, group,
                              QStringLiteral("Restrict Memory Access"),
                              QStringLiteral("If enabled the debugger will only display variables located in the "
                                             "address ranges of the memory map or the sections in the elf file."),
                              QStringLiteral("Yes"), 0),
            true, {});
    // The default of 1024 is also the larger of the two limits, so a user can only make the page
    // smaller, down to 256.
    debug_memory_upload_page_size =
        own(new PropertyClass(QStringLiteral("debug_memory_upload_page_size"), PropertyClass::Integer, 256, 1024, page,
                              group, QStringLiteral("Memory Upload Page Size"),
                              QStringLiteral("The aligned page size the debugger uses when uploading address "
                                             "ranges."),
                              1024, 0),
            true, {});
    // A String, so that a symbol name and a 0x value both fit. The default is empty, meaning that
    // no start value is specified.
    debug_stack_pointer_start =
        own(new PropertyClass(QStringLiteral("debug_stack_pointer_start"), PropertyClass::String, page, group,
                              QStringLiteral("Starting Stack Pointer Value"),
                              QStringLiteral("The symbol or 0x prefixed value to set the stack pointer on start "
                                             "debugging."),
                              QString(), 0),
            true, {});
}

// Creates the linker page and, near its end, two load offset settings for the debugger. Stack
// options for both processor families are made and registered in either mode; linkerOptionClasses
// later shows the set that suits the architecture.
void ARMProjectSystem::defineLinkerOptions()
{
    const QString page = QString::fromUtf8(kLinkerPage);
    const QString libraryGroup = QStringLiteral("Library Options");
    const QString linkerGroup = QStringLiteral("Linker Options");
    // The range runs from 0 to 0x7FFFFFFF, the largest 32-bit signed value, so negative sizes are
    // ruled out and a default always fits the int in the row.
    auto defineSizes = [&](const SizeRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const SizeRow& row = rows[i];
            PropertyClass* definition =
                new PropertyClass(QString::fromUtf8(row.key), PropertyClass::IntegerRange, 0, 0x7FFFFFFF, page,
                                  QString::fromUtf8(kMemoryAreaGroup), QString::fromUtf8(row.title),
                                  QString::fromUtf8(row.description), row.defaultSize, 0);
            definition->setSuffix(QStringLiteral("bytes"));
            this->*row.member = own(definition, true, row.stages);
        }
    };
    // Already calls own, unlike the enumeration helper for the code options, so its result must
    // not be wrapped again or the definition would be freed twice.
    auto fileName = [&](const char* key, const char* title, const char* description) {
        return own(new PropertyClass(QString::fromUtf8(key), PropertyClass::FileName, page, linkerGroup,
                                     QString::fromUtf8(title), QString::fromUtf8(description), QString(), 0),
                   true, {kLink});
    };

    // Separate from arm_instruction_set, so ARM code can link with Thumb libraries and the
    // reverse. linkerOptionClasses leaves it out for M-profile, which has no choice to make.
    arm_library_instruction_set =
        own(new PropertyClass(QStringLiteral("arm_library_instruction_set"), PropertyClass::Enumeration,
                              texts({"ARM", "Thumb"}), page, libraryGroup, QStringLiteral("Library Instruction Set"),
                              QStringLiteral("Specifies the instruction set variant of the libraries to link with."),
                              cortexMOnly ? QStringLiteral("Thumb") : QStringLiteral("ARM"), 0),
            true, {kLink});
    // Selects a library variant only; it does not alter how the project's own sources are
    // compiled.
    arm_library_optimization =
        own(new PropertyClass(QStringLiteral("arm_library_optimization"), PropertyClass::Enumeration,
                              texts({"Fast", "Small"}), page, libraryGroup, QStringLiteral("Library Optimization"),
                              QStringLiteral("Specifies whether to link with libraries optimized for speed or size."),
                              QStringLiteral("Fast"), 0),
            true, {kLink});
    // Builds on the choices of arm_architecture, so a new architecture appears here by itself.
    // With "Default" added that makes 6 entries in Cortex-M mode and 14 otherwise.
    arm_library_architecture =
        own(new PropertyClass(QStringLiteral("arm_library_architecture"), PropertyClass::Enumeration,
                              arm_architecture->choices() << QStringLiteral("Default"), page, libraryGroup,
                              QStringLiteral("Library ARM Architecture"),
                              QStringLiteral("Specifies the architecture variant of the library to link with. The "
                                             "default uses the ARM Architecture value"),
                              QStringLiteral("Default"), 0),
            true, {kLink});
    // Includes the heap, which is therefore created with the mode stacks although every
    // architecture uses it.
    defineSizes(kModeStackRows, std::size(kModeStackRows));
    // Registered for the link stage, so a changed mechanism calls for a new link and not for
    // recompiling.
    arm_link_debugio_type =
        own(new PropertyClass(QStringLiteral("arm_link_debugio_type"), PropertyClass::Enumeration,
                              texts({"Default", "Breakpoint", "DCC", "Memory Poll"}), page, linkerGroup,
                              QStringLiteral("DebugIO Implementation"),
                              QStringLiteral("Specifies which DebugIO mechanism to link in. Options are "
                                             "<b>Breakpoint</b> (hardware breakpoint instruction and memory locations "
                                             "are used, not available on v4t architecture), <b>DCC</b> (ARM debug "
                                             "communication channel is used), and <b>Memory Poll</b> (memory "
                                             "locations are polled)."),
                              QStringLiteral("Default"), -220),
            true, {kLink});
    // Runs after the mode stacks. Both tables contain "arm_linker_stack_size", so swapping the
    // calls would change which of the two definitions is registered last under that name.
    defineSizes(kCortexMStackRows, std::size(kCortexMStackRows));

    // Both rows are registered in either mode with an empty default, so no offset or limit is
    // specified until the user enters one.
    for (const DebuggerRow& row : kLoaderOffsetRows) {
        this->*row.member = own(new PropertyClass(QString::fromUtf8(row.key), row.type, QString::fromUtf8(kDebugPage),
                                                  QString::fromUtf8(kDebuggerGroup), QString::fromUtf8(row.title),
                                                  QString::fromUtf8(row.description), QString(), 0),
                                true, {});
    }

    // While this is empty, additionalLinkOutput returns an empty name. A relative name is taken
    // from the directory of the owning project.
    arm_linker_cmse_import_library_file_name =
        fileName("arm_linker_cmse_import_library_file_name", "CMSE Import Library File",
                 "Specifies the name of the CMSE import library to generate.");
    // Names a file to compare with, so additionalLinkOutput does not report it as something the
    // link produces.
    arm_linker_check_cmse_import_library_file_name =
        fileName("arm_linker_check_cmse_import_library_file_name", "Check CMSE Import Library File",
                 "Specifies the name of the file to check the generated CMSE import library with.");
}

// Creates the macros that expose target settings to build paths and commands, and enters each in
// buildMacroClasses.
void ARMProjectSystem::defineTargetMacros()
{
    for (const MacroRow& row : kMacroRows) {
        // Macros are not options, so they are owned without being registered and never enter a
        // stage set.
        MacroPropertyClass* macro = own(
            new MacroPropertyClass(QString::fromUtf8(row.name), false, QString::fromUtf8(row.description)), false, {});
        this->*row.member = macro;
        // The list only borrows the pointer; ownedDefinitions keeps the ownership, so nothing that
        // uses the list may delete an entry.
        buildMacroClasses.append(macro);
    }
}

// Changes definitions that belong to the lower layers, so it depends on the base constructor
// having created them. Only defaults are replaced.
void ARMProjectSystem::adjustLowerLayerOptions()
{
    builtin.property_groups_file_path->setDefaultValue(QStringLiteral("None"));
    // Symbols kept by the linker survive even when nothing refers to them, which start-up tables
    // need, as the processor and not the program uses them.
    linker_keep_symbols->setDefaultValue(QStringLiteral("_vectors"));
    // Presumes start-up code that defines this symbol; a project with another entry point has to
    // override the option.
    gcc_entry_point->setDefaultValue(QStringLiteral("reset_handler"));
    gcc_omit_frame_pointer->setDefaultValue(QStringLiteral("Yes"));
    // The text has to match one of that option's choices exactly, so renaming the choice in the
    // lower layer means changing it here too.
    gcc_short_enum->setDefaultValue(QStringLiteral("Minimal Container Size"));
    // Withdraws the option from the registered set only. The field stays valid, and
    // linkerOptionClasses still uses it to take the option out of the list it gets from the base
    // class.
    removePropertyClass(double_is_float);
}

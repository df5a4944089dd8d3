// Library choices, the extra output of a link, template library directories
// and the option lists of an ARM element by tool.

#include "ARMProjectSystem.h"

#include "project/environment/EnvironmentHelpers.h"
#include "project/options/OptionRegistry.h"
#include "qtx/Path.h"

#include <QFileInfo>

#include <initializer_list>

namespace {

// Relies on appendUniquePropertyClass to skip repeats, because the lists overlap: cOptionClasses,
// for one, adds to what asmOptionClasses has already filled in.
void appendAll(PropertyClassList& list, std::initializer_list<PropertyClass*> definitions)
{
    for (PropertyClass* definition : definitions)
        appendUniquePropertyClass(list, definition);
}

// Matches by pointer, not by option name, and an absent definition is simply ignored. The
// const_cast only satisfies the list's element type; the definition is not changed.
void removeAll(PropertyClassList& list, std::initializer_list<const PropertyClass*> definitions)
{
    for (const PropertyClass* definition : definitions)
        list.removeAll(const_cast<PropertyClass*>(definition));
}

} // namespace

// Takes the lower layer's list and switches its libquorl_light entries to their small builds,
// editing them in place.
QStringList ARMProjectSystem::libraries(ProjectElement* element, const QString& configuration)
{
    QStringList list = DravonGCCProjectSystem::libraries(element, configuration);
    const QString small = QStringLiteral("_small.a");
    for (QString& entry : list) {
        // Entries outside the Rezovo directory keep their name, and one already ending in
        // "_small.a" is not extended twice. The cut of two characters presumes a ".a" ending:
        // "libquorl_light_x.a" becomes "libquorl_light_x_small.a".
        if (entry.contains(QLatin1String("libquorl_light")) && !entry.endsWith(small) && isInsideRezovoDir(entry))
            entry = entry.left(entry.size() - 2) + small;
    }
    return list;
}

// Returns the CMSE import library that the link writes, or an empty string when none is set.
QString ARMProjectSystem::additionalLinkOutput(ProjectElement* element, const QString& configuration, bool absolute)
{
    QString name = expandedValue(element, arm_linker_cmse_import_library_file_name, configuration);
    // The empty test comes first; without it an unset name would turn into the project directory
    // itself. A name that is already absolute passes through unchanged.
    if (!name.isEmpty() && absolute && QFileInfo(name).isRelative())
        name = Path::normalised(owningProjectDirectory(element) + QLatin1Char('/') + name);
    return name;
}

QString ARMProjectSystem::libraryDirectory(const QByteArray& libraryName)
{
    QString text = QString::fromUtf8(libraryName);
    // Both old spellings end at the same directory, with the macro left unexpanded. The second
    // replacement cannot hit the result of the first, since there "/libraries" follows the macro
    // instead of "/kivo".
    text.replace(QLatin1String("$(RezovoDir)/kivo"), QLatin1String("$(PackagesDir)/libraries/libkivo"));
    text.replace(QLatin1String("$(PackagesDir)/kivo"), QLatin1String("$(PackagesDir)/libraries/libkivo"));
    return text;
}

// Also the base of the C list, because cOptionClasses calls it. An option added here therefore
// appears for C sources too.
void ARMProjectSystem::asmOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list)
{
    DravonGCCProjectSystem::asmOptionClasses(element, configuration, list);
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new architecture here.
    switch (architectureOf(element, configuration)) {
    case v4T:
        appendAll(list, {arm_instruction_set, arm_interwork});
        break;
    case v5TE:
    case v6:
    case v6T2:
        appendAll(list, {arm_instruction_set, arm_fpu_type, arm_fp_abi});
        break;
    // No instruction set choice is offered, as M-profile cores run only Thumb.
    case v7M:
    case v7EM:
        appendAll(list, {arm_fpu_type, arm_fp_abi});
        break;
    case v7R:
        appendAll(list, {arm_instruction_set, arm_fpu_type, arm_fp_abi, arm_v7_has_divide_instructions});
        break;
    case v7A:
        appendAll(list, {arm_instruction_set, arm_advanced_SIMD_type, arm_advanced_SIMD_auto_vectorize, arm_fpu_type,
                         arm_fp_abi, arm_v7_has_divide_instructions});
        break;
    case v8A:
        appendAll(list, {arm_instruction_set, arm_advanced_SIMD_type, arm_advanced_SIMD_auto_vectorize, arm_fpu_type,
                         arm_fp_abi, arm_v8A_has_crc, arm_v8A_has_crypto});
        break;
    case v8R:
        appendAll(list, {arm_instruction_set, arm_advanced_SIMD_type, arm_advanced_SIMD_auto_vectorize, arm_fpu_type,
                         arm_fp_abi});
        break;
    case v8M_Baseline:
        appendAll(list, {arm_v8M_has_cmse});
        break;
    case v8M_Mainline:
        appendAll(list, {arm_fpu_type, arm_fp_abi, arm_v8M_has_dsp, arm_v8M_has_cmse});
        break;
    case v6M:
    case unknownArchitecture:
        break;
    }
    // Placed after the switch so that even an unknown architecture offers the options needed to
    // choose one.
    appendAll(list, {arm_architecture, arm_core_type, arm_endian, arm_unaligned_access});
}

void ARMProjectSystem::cOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list)
{
    DravonGCCProjectSystem::cOptionClasses(element, configuration, list);
    // The call also appends the lower layer's assembler options, so the C list is a superset of
    // the assembler list.
    asmOptionClasses(element, configuration, list);
    if (!usesExternalGcc(element, configuration))
        appendAll(list, {arm_long_calls, build_remove_unused_symbols});
    const ARMCoreType coreType = coreTypeOf(element, configuration);
    // Only these cores come with a choice between a small and a fast multiplier, so the decision
    // rests on the core and not on v6M.
    if (coreType == Cortex_M0 || coreType == Cortex_M0plus || coreType == Cortex_M1)
        appendAll(list, {arm_cm0_has_small_multiplier});
}

void ARMProjectSystem::linkerOptionClasses(ProjectElement* element, const QString& configuration,
                                           PropertyClassList& list)
{
    DravonGCCProjectSystem::linkerOptionClasses(element, configuration, list);
    // Removals must follow the base call, which may have added the options.
    removeAll(list, {double_is_float});
    // An external GCC brings its own libraries and linker setup, so those options go, and the
    // early return keeps all the stack, heap and CMSE options below out of the list.
    if (usesExternalGcc(element, configuration)) {
        removeAll(list,
                  {link_include_standard_libraries, link_standard_libraries_directory,
                   link_use_multi_threaded_libraries, default_code_section, default_data_section,
                   default_zeroed_section, default_const_section, default_vector_section, default_isr_section,
                   linker_section_placement_file, linker_section_placement_macros, linker_printf_fmt_level,
                   linker_printf_width_precision_supported, linker_printf_fp_enabled, linker_printf_wchar_enabled,
                   linker_scanf_fmt_level, linker_scanf_character_group_matching_enabled, linker_scanf_fp_enabled});
        return;
    }
    removeAll(list, {link_use_multi_threaded_libraries});
    appendAll(list, {arm_library_optimization, arm_library_architecture, build_remove_unused_symbols});
    const ARMArchitecture architecture = architectureOf(element, configuration);
    // M-profile has a main and a process stack, while the other architectures have a banked stack
    // per processor mode. An unknown architecture is offered whichever set isMProfileArchitecture
    // selects.
    if (isMProfileArchitecture(architecture))
        appendAll(list, {arm_linker_main_stack_size, arm_linker_process_stack_size});
    else
        appendAll(list, {arm_library_instruction_set, arm_linker_stack_size, arm_linker_irq_stack_size,
                         arm_linker_fiq_stack_size, arm_linker_svc_stack_size, arm_linker_abt_stack_size,
                         arm_linker_und_stack_size});
    appendAll(list, {arm_linker_heap_size, arm_linker_no_enum_size_warning, arm_linker_no_wchar_size_warning,
                     arm_link_debugio_type});
    // CMSE import libraries belong to the v8M security extension, so no other architecture shows
    // them.
    if (architecture == v8M_Baseline || architecture == v8M_Mainline)
        appendAll(list, {arm_linker_cmse_import_library_file_name, arm_linker_check_cmse_import_library_file_name});
}

void ARMProjectSystem::debugOptionClasses(ProjectElement* element, const QString& configuration,
                                          PropertyClassList& list)
{
    DravonGCCProjectSystem::debugOptionClasses(element, configuration, list);
    // Handler names are offered only for architectures with the classic exception modes. M-profile
    // and unknown architectures fall to the default and get just the common options below.
    switch (architectureOf(element, configuration)) {
    case v4T:
    case v5TE:
    case v6:
    case v6T2:
    case v7R:
    case v7A:
    case v8A:
    case v8R:
        appendAll(list, {undefHandler_name, swiHandler_name, pabortHandler_name, dabortHandler_name, irqHandler_name,
                         fiqHandler_name});
        break;
    default:
        break;
    }
    appendAll(list, {reservedMember_name, debug_type_file, debug_ignore_debug_aranges, debug_ignore_debug_frame,
                     debug_load_sections, debug_enable_VQX, debug_VQXCB, debug_restrict_memory_access,
                     debug_memory_upload_page_size, debug_stack_pointer_start});
}

// Offers the debugger-page copies made in defineDebuggerOptions instead of the originals, and does
// not call the base class.
void ARMProjectSystem::targetOptionClasses(ProjectElement*, const QString&, PropertyClassList& list)
{
    appendAll(list, {debugger_arm_architecture, debugger_arm_endian, debugger_arm_core_type, debugger_arm_fpu_type});
}

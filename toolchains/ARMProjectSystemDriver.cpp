// ARM target arguments of the installation's compiler driver.

#include "ARMProjectSystem.h"

// Appends the base layer's arguments first, then the ARM ones that suit both compiling and
// linking. A compile or assembly step returns after its own switches; only a link goes on to
// byte-order correction, memory sizes, debug I/O and the import library.
void ARMProjectSystem::compilerOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                                       QStringList& arguments)
{
    DravonGCCProjectSystem::compilerOptions(element, configuration, kind, arguments);

    const ARMCoreType coreType = coreTypeOf(element, configuration);
    const ARMArchitecture architecture = architectureOf(element, configuration);
    const QString endian = value(element, arm_endian, configuration);
    const QString floatAbi = floatAbiOf(element, configuration, architecture);

    // A known core decides alone and the architecture name is not passed; the architecture
    // argument is the fallback when no core is set.
    if (coreType != unknownCoreType)
        arguments.append(QStringLiteral("-cpu=") + coreTypeName(coreType).toLower());
    else
        arguments.append(QStringLiteral("-arch=") + architectureName(architecture).toLower());
    // Any value other than exactly "ARM" counts as Thumb, but the switch is passed only when the
    // architecture has an ARM state to choose against.
    if (value(element, arm_instruction_set, configuration) != QLatin1String("ARM") &&
        architectureHasARMState(architecture))
        arguments.append(QStringLiteral("-thumb"));
    if (isYes(element, arm_v7_has_divide_instructions, configuration))
        arguments.append(QStringLiteral("-hasidiv"));
    // "Big" and "BE-8" both give -be at this point, so code is compiled plainly big-endian; the
    // link branch below tells the two apart.
    if (endian != QLatin1String("Little"))
        arguments.append(QStringLiteral("-be"));
    if (value(element, arm_interwork, configuration) == QLatin1String("No"))
        arguments.append(QStringLiteral("-nointerwork"));
    // With any other float ABI the FPU and SIMD properties are ignored, since they only matter
    // with floating-point hardware. For example, SoftFP with VFPv4-D16 gives -fpabi=softfp and
    // -fpu=vfpv4-d16.
    if (floatAbi == QLatin1String("SoftFP") || floatAbi == QLatin1String("Hard")) {
        arguments.append(QStringLiteral("-fpabi=") + floatAbi.toLower());
        arguments.append(QStringLiteral("-fpu=") + value(element, arm_fpu_type, configuration).toLower());
        const QString simd = value(element, arm_advanced_SIMD_type, configuration);
        if (simd != QLatin1String("None")) {
            arguments.append(QStringLiteral("-simd=") + simd.toLower());
            if (isYes(element, arm_advanced_SIMD_auto_vectorize, configuration))
                arguments.append(QStringLiteral("-vectorize"));
        }
    }

    // These switches affect translation alone, so a link skips them. The return keeps the linker
    // arguments below out of every other kind of step.
    if (kind != BuildKind::Link) {
        const std::pair<PropertyClass*, const char*> switches[] = {
            {arm_long_calls, "-longcalls"}, {arm_cm0_has_small_multiplier, "-hassmallmultiplier"},
            {arm_v8M_has_cmse, "-hascmse"}, {arm_v8M_has_dsp, "-hasdsp"},
            {arm_v8A_has_crc, "-hascrc"},   {arm_v8A_has_crypto, "-hascrypto"},
        };
        for (const auto& entry : switches) {
            if (isYes(element, entry.first, configuration))
                arguments.append(QString::fromLatin1(entry.second));
        }
        return;
    }

    // The link needs -be8 in place of the -be appended above, not beside it. removeAll works on
    // the whole list, so a -be that was there before this method ran goes too.
    if (endian == QLatin1String("BE-8")) {
        arguments.removeAll(QStringLiteral("-be"));
        arguments.append(QStringLiteral("-be8"));
    }
    QList<std::pair<const char*, PropertyClass*>> sizes;
    // M-profile cores have a main and a process stack, other cores one stack per processor mode.
    // __STACKSIZE__ is therefore fed from a different property in each branch. The symbol names
    // match those in linkerSymbolDefinitions and must stay in step with them.
    if (isMProfileArchitecture(architecture)) {
        sizes = {{"-d__STACKSIZE__=", arm_linker_main_stack_size},
                 {"-d__STACKSIZE_PROCESS__=", arm_linker_process_stack_size}};
    } else {
        sizes = {
            {"-d__STACKSIZE__=", arm_linker_stack_size},         {"-d__STACKSIZE_IRQ__=", arm_linker_irq_stack_size},
            {"-d__STACKSIZE_FIQ__=", arm_linker_fiq_stack_size}, {"-d__STACKSIZE_SVC__=", arm_linker_svc_stack_size},
            {"-d__STACKSIZE_ABT__=", arm_linker_abt_stack_size}, {"-d__STACKSIZE_UND__=", arm_linker_und_stack_size}};
    }
    sizes.append({"-d__HEAPSIZE__=", arm_linker_heap_size});
    for (const auto& entry : sizes)
        arguments.append(QString::fromLatin1(entry.first) + sizeValue(element, entry.second, configuration));

    // A value outside these three, such as "Default", adds no argument and leaves the choice to
    // the driver.
    const QString debugIo = value(element, arm_link_debugio_type, configuration);
    if (debugIo == QLatin1String("Breakpoint"))
        arguments.append(QStringLiteral("-debugio=bkpt"));
    else if (debugIo == QLatin1String("DCC"))
        arguments.append(QStringLiteral("-debugio=dcc"));
    else if (debugIo == QLatin1String("Memory Poll"))
        arguments.append(QStringLiteral("-debugio=mempoll"));
    if (isYes(element, arm_linker_no_enum_size_warning, configuration))
        arguments.append(QStringLiteral("-nowarn-enumsize"));
    if (isYes(element, arm_linker_no_wchar_size_warning, configuration))
        arguments.append(QStringLiteral("-nowarn-wcharsize"));
    const QString importLibrary = expandedValue(element, arm_linker_cmse_import_library_file_name, configuration);
    if (!importLibrary.isEmpty())
        arguments.append(QStringLiteral("-cmselib=") + importLibrary);
}

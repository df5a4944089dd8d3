// The ARM layer on the road of a build: which layer composes a tool step,
// when a target is refused, and the linker symbols, linker arguments, debug
// I/O library, code-generation arguments and size-option change test that it
// hands to the layers below.

#include "ARMProjectSystem.h"
#include "project/builder/Builder.h"

#include <QDir>

namespace {

// Shared by the two places that refuse a target, so the user sees the same text on either route.
const char kOnlyCortexM[] = "Only Cortex-M cores are supported";

// Without a builder the text is dropped; callers still signal the refusal through their return
// value.
void reportError(Builder* builder, const QString& text)
{
    if (builder)
        builder->error(text);
}

} // namespace

// Chooses one of three layers by qualified calls, which bypass virtual dispatch. An external GCC
// comes first, then the architecture test, then the installation's compiler driver, and the
// DravonGCC layer takes the rest.
bool ARMProjectSystem::buildCompilerCommandLine(ProjectElement* element, const QString& configuration, BuildKind kind,
                                                const QString& outputFile, const QString& absoluteOutputFile,
                                                const QStringList& inputFiles, Builder* builder, int flags, int extra,
                                                bool removeOutputs, bool dependencyFiles)
{
    // The GCC layer calls checkTargetOptions, which makes the architecture test.
    if (usesExternalGcc(element, configuration))
        return GCCProjectSystem::buildCompilerCommandLine(element, configuration, kind, outputFile, absoluteOutputFile,
                                                          inputFiles, builder, flags, extra, removeOutputs,
                                                          dependencyFiles);
    if (cortexMOnly && !isMProfileArchitecture(architectureOf(element, configuration))) {
        reportError(builder, QLatin1String(kOnlyCortexM));
        // Set whether or not a builder was there to receive the message, so the failure is
        // recorded either way.
        buildFailed = true;
        return false;
    }
    if (usesCompilerDriver(element, configuration))
        return StandardProjectSystem::buildCompilerCommandLine(element, configuration, kind, outputFile,
                                                               absoluteOutputFile, inputFiles, builder, flags, extra,
                                                               removeOutputs, dependencyFiles);
    return DravonGCCProjectSystem::buildCompilerCommandLine(element, configuration, kind, outputFile,
                                                            absoluteOutputFile, inputFiles, builder, flags, extra,
                                                            removeOutputs, dependencyFiles);
}

// Adds the CPU arguments, the instruction set state and whatever the kind of step needs. The CPU
// arguments go in before the architecture is tested, so after a false result the list is already
// partly filled.
bool ARMProjectSystem::checkTargetOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                                          QStringList& arguments, Builder* builder)
{
    gccCpuOptions(element, configuration, arguments);

    // M-profile cores execute only Thumb code, so the instruction set property is not consulted
    // for them.
    if (isMProfileArchitecture(architectureOf(element, configuration))) {
        arguments.append(QStringLiteral("-mthumb"));
    } else if (cortexMOnly) {
        reportError(builder, QLatin1String(kOnlyCortexM));
        return false;
    } else {
        arguments.append(value(element, arm_instruction_set, configuration) == QLatin1String("ARM")
                             ? QStringLiteral("-marm")
                             : QStringLiteral("-mthumb"));
    }

    // Auto-vectorization needs both NEON and the explicit property, and is a matter for C and C++
    // steps alone.
    if (kind == BuildKind::CompileC || kind == BuildKind::CompileCpp) {
        if (value(element, arm_advanced_SIMD_type, configuration) == QLatin1String("NEON") &&
            isYes(element, arm_advanced_SIMD_auto_vectorize, configuration))
            arguments.append(QStringLiteral("-ftree-vectorize"));
    } else if (kind == BuildKind::Link) {
        QString script;
        // A linker script that is found as a file takes precedence over the configured script
        // name, which is asked for only when there is none. If neither exists, no -T is passed and
        // the linker uses its built-in script.
        if (ProjectElement* file = findFileOfKind(element, configuration, QStringLiteral("Linker Script")))
            arguments.append(QStringLiteral("-T") + elementFilePath(file, configuration));
        else if (linkerScriptFileName(element, configuration, script))
            arguments.append(QStringLiteral("-T") + QDir::cleanPath(script));
    }
    return true;
}

// Reduces the debug I/O type to a method name and appends the matching library. The only refusal
// is an explicit DCC choice on a core without one, made before the list is touched.
bool ARMProjectSystem::debugIoLibrary(ProjectElement* element, const QString& configuration,
                                      const QString& libraryDirectory, QStringList& libraries, Builder* builder)
{
    const QString type = value(element, arm_link_debugio_type, configuration);
    QString method;
    // The default rests on the architecture alone: memory polling for M-profile, breakpoints for
    // v6T2 or an unknown architecture, and the DCC for the rest.
    if (type == QLatin1String("Default")) {
        const ARMArchitecture architecture = architectureOf(element, configuration);
        if (isMProfileArchitecture(architecture))
            method = QStringLiteral("mempoll");
        else if (architecture == v6T2 || architecture == unknownArchitecture)
            method = QStringLiteral("bkpt");
        else
            method = QStringLiteral("dcc");
    } else if (type == QLatin1String("Breakpoint")) {
        method = QStringLiteral("bkpt");
    } else if (type == QLatin1String("DCC")) {
        if (!coreTypeHasDCC(coreTypeOf(element, configuration))) {
            reportError(builder, QStringLiteral("DebugIO error, core doesn't have a DCC"));
            return false;
        }
        method = QStringLiteral("dcc");
    } else if (type == QLatin1String("Memory Poll")) {
        method = QStringLiteral("mempoll");
    }
    // For "Breakpoint" and a directory of lib the name is lib/libdebugio_bkpt$(LibExt).a. The
    // macro is expanded before .a is added, so a project can select a library variant through it.
    const QString name = libraryDirectory + QStringLiteral("/libdebugio_") + method + QStringLiteral("$(LibExt)");
    libraries.append(expandMacros(element, name, configuration) + QStringLiteral(".a"));
    return true;
}

// Walks the stack sizes of both profiles and the heap size, whatever the architecture. These are
// the properties behind linkerSymbolDefinitions, so a size symbol added there needs its property
// in this list as well.
bool ARMProjectSystem::targetOptionsUnchanged(ProjectElement* element, const QString& configuration,
                                              const QDateTime& time, Builder* builder)
{
    // The first arm_linker_stack_size is the user/system mode stack, the
    // second the main stack; both definitions share the key.
    for (const PropertyClass* definition :
         {arm_linker_stack_size, arm_linker_irq_stack_size, arm_linker_fiq_stack_size, arm_linker_svc_stack_size,
          arm_linker_abt_stack_size, arm_linker_und_stack_size, arm_linker_main_stack_size,
          arm_linker_process_stack_size, arm_linker_heap_size}) {
        if (!hasPropertyChanged(element, definition, configuration, time, builder, true, false))
            return false;
    }
    return true;
}

// Returns NAME=value strings, for instance __HEAPSIZE__=1024 when the heap size reads 1024. The
// order is fixed, with the heap last.
QStringList ARMProjectSystem::linkerSymbolDefinitions(ProjectElement* element, const QString& configuration)
{
    auto symbol = [&](const char* name, const PropertyClass* definition) {
        return QLatin1String(name) + QLatin1Char('=') + sizeValue(element, definition, configuration);
    };
    QStringList symbols;
    // __STACKSIZE__ means the main stack on M-profile cores and the user/system stack elsewhere;
    // startup code and linker scripts rely on the one name for both.
    if (isMProfileArchitecture(architectureOf(element, configuration))) {
        symbols << symbol("__STACKSIZE__", arm_linker_main_stack_size)
                << symbol("__STACKSIZE_PROCESS__", arm_linker_process_stack_size);
    } else {
        symbols << symbol("__STACKSIZE__", arm_linker_stack_size)
                << symbol("__STACKSIZE_IRQ__", arm_linker_irq_stack_size)
                << symbol("__STACKSIZE_FIQ__", arm_linker_fiq_stack_size)
                << symbol("__STACKSIZE_SVC__", arm_linker_svc_stack_size)
                << symbol("__STACKSIZE_ABT__", arm_linker_abt_stack_size)
                << symbol("__STACKSIZE_UND__", arm_linker_und_stack_size);
    }
    symbols << symbol("__HEAPSIZE__", arm_linker_heap_size);
    return symbols;
}

void ARMProjectSystem::linkerOptions(ProjectElement* element, const QString& configuration, QStringList& arguments)
{
    if (isYes(element, arm_linker_no_enum_size_warning, configuration))
        arguments.append(QStringLiteral("--no-enum-size-warning"));
    if (isYes(element, arm_linker_no_wchar_size_warning, configuration))
        arguments.append(QStringLiteral("--no-wchar-size-warning"));

    // BE-8 images keep data big-endian but instructions little-endian. The objects are compiled
    // big-endian, so the linker needs -EB to accept them and --be8 to swap the instructions. "Big"
    // alone leaves both big-endian.
    const QString endian = value(element, arm_endian, configuration);
    if (endian == QLatin1String("Little")) {
        arguments.append(QStringLiteral("-EL"));
    } else if (endian == QLatin1String("Big")) {
        arguments.append(QStringLiteral("-EB"));
    } else if (endian == QLatin1String("BE-8")) {
        arguments.append(QStringLiteral("-EB"));
        arguments.append(QStringLiteral("--be8"));
    }

    const QString importLibrary = expandedValue(element, arm_linker_cmse_import_library_file_name, configuration);
    // The import library lists the secure entry points for non-secure code. The check library, an
    // earlier import library, lets the linker keep those entry addresses stable, so it is read
    // only when a new one is being written.
    if (!importLibrary.isEmpty()) {
        arguments.append(QStringLiteral("--out-implib=") + importLibrary);
        arguments.append(QStringLiteral("--cmse-implib"));
        const QString checkLibrary =
            expandedValue(element, arm_linker_check_cmse_import_library_file_name, configuration);
        if (!checkLibrary.isEmpty())
            arguments.append(QStringLiteral("--in-implib=") + checkLibrary);
    }

    // Just this linker variant is told the core, in the same lower-case spelling that
    // gccCpuOptions gives the compiler.
    if (value(element, arm_linker_variant, configuration) == QLatin1String("ZARQIN"))
        arguments.append(QStringLiteral("-mcpu=") + gccCoreTypeName(coreTypeOf(element, configuration)).toLower());
}

// The two properties are read once and then spelled for whichever compiler is in use. The GCC
// branch returns early, so none of the clang front-end arguments can reach a GCC driver.
void ARMProjectSystem::codeGenerationOptions(bool gccStyle, ProjectElement* element, const QString& configuration,
                                             QStringList& arguments)
{
    const bool vectorize = value(element, arm_advanced_SIMD_type, configuration) == QLatin1String("NEON") &&
                           isYes(element, arm_advanced_SIMD_auto_vectorize, configuration);
    const bool longCalls = isYes(element, arm_long_calls, configuration);
    if (gccStyle) {
        gccArchitectureOptions(element, configuration, arguments, true);
        if (longCalls)
            arguments.append(QStringLiteral("-mlong-calls"));
        if (vectorize)
            arguments.append(QStringLiteral("-ftree-vectorize"));
        return;
    }
    clangTargetOptions(element, configuration, arguments, true);
    // -target-feature takes the next list entry as its value, so the two must stay adjacent.
    if (longCalls)
        arguments << QStringLiteral("-target-feature") << QStringLiteral("+long-calls");
    if (vectorize)
        arguments.append(QStringLiteral("-vectorize-loops"));
    // Plain char is unsigned in the ARM ABI, but the clang front end treats it as signed unless
    // told otherwise.
    arguments.append(QStringLiteral("-fno-signed-char"));
}

// Uses the same helpers as codeGenerationOptions but passes false. In GCC style that leaves out,
// among others, -mtp=soft and the unaligned access switch.
void ARMProjectSystem::extraCompilerOptions(bool gccStyle, ProjectElement* element, const QString& configuration,
                                            QStringList& arguments)
{
    if (gccStyle) {
        gccArchitectureOptions(element, configuration, arguments, false);
        return;
    }
    clangTargetOptions(element, configuration, arguments, false);
    // -mllvm hands the following entry to LLVM, so this pair must also stay together.
    arguments << QStringLiteral("-mllvm") << QStringLiteral("-arm-add-build-attributes");
}

/*
 * Turns the inputs of a link into one optimized object before the real link takes place. With the
 * gcc variant this takes three programs in turn: one writes a symbol resolution and option files,
 * lto1 compiles the whole program to assembly from them, and the assembler makes the object. For
 * the other variants a single tool does the work through LLVM's libLTO library. Both paths end by
 * handing the caller the new object, a new link options file and a list of intermediate files.
 * After each of these commands the build flags are tested, and a failure ends the work.
 */
#include "DravonGCCProjectSystem.h"

#include "project/builder/Builder.h"
#include "project/macros/MacroExpansion.h"
#include "project/options/OptionLookup.h"
#include "project/options/OptionRegistry.h"
#include "qtx/Path.h"

#include <QDir>
#include <QFileInfo>

namespace {

using optionvalues::kYes;

// The names of linker_keep_symbols, one argument each.
QStringList keptSymbols(const QString& value)
{
    // Empty parts are skipped, so "main;;vectors;" gives two names and an empty property gives no
    // arguments.
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

// linkOptionsFile is read as input and replaced on success. When false is returned, it and objects
// still hold the caller's values, though removals may already have grown. The builder must not be
// null, as it is used without a test.
bool DravonGCCProjectSystem::linkTimeOptimization(ProjectElement* project, const QString& configuration,
                                                  const QString& outputName, QString& linkOptionsFile,
                                                  QStringList& objects, QStringList& removals, Builder* builder)
{
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(project, definition, configuration);
    };
    const auto yes = [&](const PropertyClass* definition) { return value(definition) == kYes; };

    const QString toolchainDirectory = expandedPropertyValue(project, builtin.build_toolchain_directory, configuration);
    const QString projectDirectory = owningProjectDirectory(project);
    const bool absolutePaths = yes(arm_supply_absolute_file_path);
    const auto argumentForm = [&](const QString& path) {
        if (absolutePaths)
            return path;
        // The path is first made absolute against the project directory, because a relative one
        // would otherwise be resolved from the process's current directory.
        return relativeOrAbsoluteFilePath(projectDirectory, QDir(projectDirectory).absoluteFilePath(path));
    };
    const auto failedOrCancelled = [&] { return buildFailed || buildCancelled; };

    const QString base = QFileInfo(outputName).completeBaseName();
    // These file names share the output's base: "app.elf" leads to "app_link.ind", "app_lto.o" and
    // so on. intermediateFileNames builds the matching names for a clean, so endings must be
    // changed in both places.
    const QString linkList = relativeFilePath(project, configuration, base + QStringLiteral("_link.ind"));
    const QString ltoObject = relativeFilePath(project, configuration, base + QStringLiteral("_lto.o"));
    const QString resolutionFile = relativeFilePath(project, configuration, base + QStringLiteral(".res"));
    const QString ltoOptionsFile = relativeFilePath(project, configuration, base + QStringLiteral("_lto.ind"));
    const QString ltoTextFile = relativeFilePath(project, configuration, base + QStringLiteral("_lto.txt"));
    const QString ltoAssembly = relativeFilePath(project, configuration, base + QStringLiteral("_lto.s"));
    const QStringList keep = keptSymbols(value(linker_keep_symbols));

    builder->beginGroup(project, QStringLiteral("Link Time Optimization"), configuration, 0);
    QStringList arguments;
    if (value(arm_compiler_variant) == QLatin1String("gcc")) {
        arguments << ::expandMacros(systemMacroTable, QStringLiteral("$(RezovoDir)/bin/mkresolution"))
                  << argumentForm(linkOptionsFile) << argumentForm(resolutionFile) << argumentForm(linkList)
                  << argumentForm(ltoOptionsFile) << argumentForm(ltoTextFile) << keep;
        builder->runCommand(projectDirectory, arguments, resolutionFile);
        if (failedOrCancelled())
            return false;

        // The same list is reused for each command, so it must be emptied before the next program
        // is added.
        arguments.clear();
        arguments << toolchainDirectory + QStringLiteral("/lto1")
                  << (yes(builtin.build_quietly) ? QStringLiteral("-quiet") : QStringLiteral("-v"));
        codeGenerationOptions(true, project, configuration, arguments);
        compilationOptions(true, project, configuration, arguments);
        // lto1 generates no debug information of its own.
        for (const char* level : {"-g1", "-g2", "-g3", "-gpubnames"})
            arguments.removeAll(QLatin1String(level));
        // "-g0" comes after a DWARF format switch that may remain, and so has the last word. The
        // '@' makes lto1 read further arguments from the options file written by the previous
        // command.
        arguments << QStringLiteral("-g0") << QStringLiteral("-flto-partition=none")
                  << QStringLiteral("-fresolution=") + argumentForm(resolutionFile)
                  << QStringLiteral("-flinker-output=exec") << QLatin1Char('@') + argumentForm(ltoOptionsFile)
                  << QStringLiteral("-o") << argumentForm(ltoAssembly);
        builder->runCommand(projectDirectory, arguments, ltoAssembly);
        if (failedOrCancelled())
            return false;
        // Recorded for the caller instead of being removed here, and only once lto1 has finished
        // with them.
        removals << resolutionFile << ltoOptionsFile;

        arguments.clear();
        // The GNU assembler takes the same invocation and extra options as in the compile step, so
        // the object is made under the same target settings.
        assemblerInvocation(true, toolchainDirectory, arguments);
        extraCompilerOptions(true, project, configuration, arguments);
        arguments << fileArgument(argumentForm(ltoAssembly)) << QStringLiteral("-o") << argumentForm(ltoObject);
        builder->runCommand(projectDirectory, arguments, ltoObject);
        if (failedOrCancelled())
            return false;
        // The assembly file is not needed once the object exists, so it is removed at once and
        // never enters removals.
        builder->runCommand(projectDirectory, removalCommand(argumentForm(ltoAssembly)), QString());
    } else {
        arguments.append(::expandMacros(systemMacroTable, QStringLiteral("$(RezovoDir)/bin/ltollvm")));
        // Both options must be exactly "No", since either exceptions or unwind tables on their own
        // still call for unwinding information.
        if (value(cpp_enable_exceptions) == QLatin1String("No") && value(arm_unwind_tables) == QLatin1String("No"))
            arguments.append(QStringLiteral("-fnoexceptions"));
        if (yes(build_remove_unused_symbols))
            arguments << QStringLiteral("-ffunction-sections") << QStringLiteral("-fdata-sections");
        floatAbiOptions(true, project, configuration, arguments);
        // The LIBLTO macro can name another library. The default takes its ending from HostDLLExt,
        // as shared libraries have different suffixes on different hosts.
        arguments << ::expandMacros(systemMacroTable,
                                    QStringLiteral("$(LIBLTO:$(RezovoDir)/llvm/bin/libLTO$(HostDLLExt))"))
                  << argumentForm(linkOptionsFile) << argumentForm(linkList) << argumentForm(ltoObject) << keep;
        builder->runCommand(projectDirectory, arguments, QString());
        if (failedOrCancelled())
            return false;
    }

    // The previous objects are replaced, not extended, because their code is now contained in the
    // single optimized one; removals is extended.
    objects = QStringList{argumentForm(ltoObject)};
    removals << ltoObject << linkList;
    // Assigned last, since the commands above still need the caller's original options file.
    linkOptionsFile = linkList;
    builder->endGroup(project, configuration);
    return true;
}

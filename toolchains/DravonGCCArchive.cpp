#include "DravonGCCProjectSystem.h"

#include "project/builder/Builder.h"
#include "project/environment/PunctuationProvider.h"
#include "project/macros/MacroExpansion.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"
#include "project/options/OptionRegistry.h"
#include "qtx/Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using optionvalues::kYes;

// The values every command of a step shares.
struct StepContext {
    QString toolchainDirectory;
    QString projectDirectory;
    bool absolutePaths = false;

    // A path as the commands, run in the project directory, receive it.
    QString argumentForm(const QString& path) const
    {
        if (absolutePaths)
            return path;
        return relativeOrAbsoluteFilePath(projectDirectory, QDir(projectDirectory).absoluteFilePath(path));
    }
};

// The assembler that turns the preprocessed copy into the object.
enum class Assembler { Edition, Gnu, Clang };

Assembler assemblerOfVariant(const QString& variant)
{
    if (variant == QLatin1String("ZARQIN"))
        return Assembler::Edition;
    if (variant == QLatin1String("gcc"))
        return Assembler::Gnu;
    return Assembler::Clang;
}

// "a.b.c" gives "a.b_PP.b.c".
QString preprocessedCopyName(const QString& source)
{
    const QFileInfo info(source);
    return info.completeBaseName() + QStringLiteral("_PP.") + info.completeSuffix();
}

} // namespace

void DravonGCCProjectSystem::assembleCommandLine(ProjectElement* element, const QString& configuration,
                                                 const QString& outputName, const QString& outputPath,
                                                 const QStringList& inputs, Builder* builder, bool dependencies)
{
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(element, definition, configuration);
    };
    const auto yes = [&](const PropertyClass* definition) { return value(definition) == kYes; };

    StepContext step;
    step.toolchainDirectory = expandedPropertyValue(element, builtin.build_toolchain_directory, configuration);
    step.projectDirectory = owningProjectDirectory(element);
    step.absolutePaths = yes(arm_supply_absolute_file_path);

    const Assembler assembler = assemblerOfVariant(value(arm_assembler_variant));
    const bool gccStyle = assembler != Assembler::Clang;

    QString source = inputs.value(0);
    if (step.absolutePaths)
        source = resolveAgainstDirectory(source, step.projectDirectory);
    const QString preprocessedCopy = relativeFilePath(element, configuration, preprocessedCopyName(source));

    QStringList arguments;
    cCompilerInvocation(gccStyle, false, step.toolchainDirectory, arguments);
    arguments.append(QStringLiteral("-E"));
    if (!yes(builtin.build_debug_information))
        arguments.append(QStringLiteral("-P"));
    architectureOptions(gccStyle, element, configuration, arguments);
    includeAndDefineOptions(gccStyle, element, configuration, outputName, arguments, dependencies, step.absolutePaths);
    if (yes(builtin.build_treat_warnings_as_errors))
        arguments.append(QStringLiteral("-Werror"));
    if (yes(builtin.build_suppress_warnings))
        arguments.append(QStringLiteral("-w"));
    if (!yes(builtin.build_quietly))
        arguments.append(QStringLiteral("-v"));
    else if (gccStyle)
        arguments.append(QStringLiteral("-quiet"));
    if (gccStyle)
        arguments.append(QStringLiteral("-lang-asm"));
    else
        arguments << QStringLiteral("-x") << QStringLiteral("assembler-with-cpp");
    arguments << fileArgument(source) << QStringLiteral("-o") << step.argumentForm(preprocessedCopy);

    const bool keepPreprocessorOutput = yes(arm_keep_preprocessor_output);

    builder->beginGroup(element,
                        QStringLiteral("Assembling ") + g_punctuationProvider.quoted(elementNameOrEmpty(element)),
                        configuration, 0);
    if (!gccStyle && !isClangSupported()) {
        builder->error(clangUnsupportedMessage());
        buildFailed = true;
        return;
    }
    builder->runCommand(step.projectDirectory, arguments, preprocessedCopy);
    if (buildFailed || buildCancelled)
        return;

    arguments.clear();
    if (assembler == Assembler::Edition)
        arguments << ::expandMacros(systemMacroTable, QStringLiteral("$(SASM:$(RezovoDir)/bin/zarqin-as)"))
                  << QStringLiteral("--silent");
    else
        assemblerInvocation(gccStyle, step.toolchainDirectory, arguments);
    extraCompilerOptions(gccStyle, element, configuration, arguments);
    if (!assemblerOptions(element, configuration, builder, preprocessedCopy, outputName, arguments))
        return;
    if (assembler != Assembler::Edition) {
        if (yes(builtin.build_debug_information) && value(gcc_debugging_level) != QLatin1String("None")) {
            if (gccStyle)
                arguments << QStringLiteral("-g") << QStringLiteral("-gdwarf-4");
            else
                arguments << QStringLiteral("-dwarf-version=4") << QStringLiteral("-debug-info-kind=standalone")
                          << QStringLiteral("-debugger-tuning=gdb");
        }
        if (assembler == Assembler::Gnu) {
            if (yes(builtin.build_treat_warnings_as_errors))
                arguments.append(QStringLiteral("--fatal-warnings"));
            if (yes(builtin.build_suppress_warnings))
                arguments.append(QStringLiteral("--no-warn"));
        }
    }
    builder->runCommand(step.projectDirectory, arguments, outputPath);

    // The object is rewritten in place with the default sections renamed.
    static const struct {
        PropertyClass* StandardOptions::*option;
        const char* prefix;
    } renamings[] = {
        {&StandardOptions::default_code_section, ".text="},
        {&StandardOptions::default_data_section, ".data="},
        {&StandardOptions::default_zeroed_section, ".bss="},
        {&StandardOptions::default_const_section, ".rodata="},
    };
    const QString object = fileArgument(step.argumentForm(outputName));
    arguments = QStringList{step.toolchainDirectory + QStringLiteral("/objcopy"), object, object};
    const int fixedArguments = arguments.size();
    for (const auto& renaming : renamings) {
        const PropertyClass* definition = this->*renaming.option;
        const QString section = value(definition);
        if (section != definition->defaultValue())
            arguments << QStringLiteral("--rename-section") << QLatin1String(renaming.prefix) + section;
    }
    if (arguments.size() > fixedArguments)
        builder->runCommand(step.projectDirectory, arguments, QString());

    if (!keepPreprocessorOutput)
        builder->runCommand(step.projectDirectory, removalCommand(step.argumentForm(preprocessedCopy)), QString());
    if (!buildFailed && !buildCancelled)
        builder->endGroup(element, configuration);
}

void DravonGCCProjectSystem::archiveCommandLine(ProjectElement* project, const QString& configuration,
                                                const QString& outputName, const QString& outputPath,
                                                const QStringList& inputs, Builder* builder)
{
    StepContext step;
    step.toolchainDirectory = expandedPropertyValue(project, builtin.build_toolchain_directory, configuration);
    step.projectDirectory = owningProjectDirectory(project);
    step.absolutePaths = inheritedPropertyValue(project, arm_supply_absolute_file_path, configuration) == kYes;

    QFile::remove(outputPath);
    QStringList arguments{step.toolchainDirectory + QStringLiteral("/ar"), QStringLiteral("-rcs"), outputName};
    const QString optionsFile =
        relativeFilePath(project, configuration, QFileInfo(outputPath).completeBaseName() + QStringLiteral(".ind"));
    if (!writeOptionsFile(optionsFile, inputs)) {
        builder->error(QStringLiteral("Cannot open file: ") + optionsFile);
        buildFailed = true;
        return;
    }
    arguments.append(QLatin1Char('@') + step.argumentForm(optionsFile));

    builder->beginGroup(project,
                        QStringLiteral("Archiving ") + g_punctuationProvider.quoted(QFileInfo(outputPath).fileName()),
                        configuration, 0);
    builder->runCommand(step.projectDirectory, arguments, outputPath);
    if (!buildFailed && !buildCancelled)
        builder->endGroup(project, configuration);
}

// Single-file services of the edition layer: preprocessing, the syntax check
// and the clang static analyser, each one command in a group of its own.

#include "DravonGCCProjectSystem.h"

#include "project/builder/Builder.h"
#include "project/macros/MacroExpansion.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"
#include "project/options/OptionRegistry.h"

#include <QFileInfo>

namespace {

using optionvalues::kYes;

// What the preprocess, syntax-check and analysis commands of one file share.
struct SingleFile {
    QString toolchainDirectory;
    QString projectDirectory;
    QString source;
    bool gnuStyle = true;
    bool isC = false;
};

SingleFile singleFile(DravonGCCProjectSystem& system, ProjectElement* element, const QString& configuration)
{
    SingleFile file;
    file.toolchainDirectory = expandedPropertyValue(element, system.builtin.build_toolchain_directory, configuration);
    file.projectDirectory = system.owningProjectDirectory(element);
    file.source = resolveAgainstDirectory(system.expandedFileName(element, configuration), file.projectDirectory);
    file.gnuStyle =
        system.inheritedPropertyValue(element, system.arm_compiler_variant, configuration) == QLatin1String("gcc");
    file.isC = system.classifyFileByExtension(element, configuration) == QLatin1String("C");
    return file;
}

// The compiler proper of the file's language; C++ takes unwind tables,
// exceptions and RTTI from the options.
void compilerInvocation(DravonGCCProjectSystem& system, ProjectElement* element, const QString& configuration,
                        const SingleFile& file, QStringList& arguments)
{
    if (file.isC) {
        system.cCompilerInvocation(file.gnuStyle, false, file.toolchainDirectory, arguments);
        return;
    }
    const auto yes = [&](const PropertyClass* definition) {
        return system.inheritedPropertyValue(element, definition, configuration) == kYes;
    };
    system.cppCompilerInvocation(file.gnuStyle, yes(system.arm_unwind_tables), yes(system.cpp_enable_exceptions),
                                 yes(system.cpp_enable_rtti), file.toolchainDirectory, arguments);
}

} // namespace

bool isClangSupported()
{
    return true;
}

QString clangUnsupportedMessage()
{
    return QStringLiteral("Clang requires Mac OS X 10.9 Mavericks or later");
}

QString DravonGCCProjectSystem::preprocessFile(ProjectElement* element, const QString& configuration, Builder* builder)
{
    const SingleFile file = singleFile(*this, element, configuration);
    QStringList arguments;
    compilerInvocation(*this, element, configuration, file, arguments);
    arguments.append(QStringLiteral("-E"));
    if (file.gnuStyle)
        arguments.append(QStringLiteral("-quiet"));
    architectureOptions(file.gnuStyle, element, configuration, arguments);
    includeAndDefineOptions(file.gnuStyle, element, configuration, QString(), arguments, false, false);
    arguments.append(file.source);

    const QFileInfo source(file.source);
    const QString output = relativeFilePath(
        element, configuration, source.completeBaseName() + QStringLiteral("_PP.") + source.completeSuffix());
    arguments << QStringLiteral("-o") << output;
    if (!builder)
        return output;

    builder->beginGroup(element, QStringLiteral("Preprocessing ") + elementNameOrEmpty(element), configuration, 0);
    if (!file.gnuStyle && !isClangSupported()) {
        builder->error(clangUnsupportedMessage());
        buildFailed = true;
        return QString();
    }
    builder->runCommand(file.projectDirectory, arguments, output);
    builder->endGroup(element, configuration);
    return output;
}

void DravonGCCProjectSystem::checkSyntax(ProjectElement* element, const QString& configuration, Builder* builder)
{
    if (usesExternalGcc(element, configuration)) {
        GCCProjectSystem::checkSyntax(element, configuration, builder);
        return;
    }

    const SingleFile file = singleFile(*this, element, configuration);
    QStringList arguments;
    compilerInvocation(*this, element, configuration, file, arguments);
    const QString standard = inheritedPropertyValue(
        element, file.isC ? gcc_c_language_standard : gcc_cplusplus_language_standard, configuration);
    if (!standard.isEmpty() && standard != QLatin1String("None"))
        arguments.append(QStringLiteral("-std=") + standard);
    architectureOptions(file.gnuStyle, element, configuration, arguments);
    includeAndDefineOptions(file.gnuStyle, element, configuration, QString(), arguments, false, false);
    arguments.append(QStringLiteral("-fsyntax-only"));
    if (file.gnuStyle)
        arguments.append(QStringLiteral("-quiet"));
    arguments.append(file.source);
    if (!builder)
        return;

    builder->beginGroup(element, QStringLiteral("Checking Syntax ") + elementNameOrEmpty(element), configuration, 0);
    builder->runCommand(file.projectDirectory, arguments, QString());
    builder->endGroup(element, configuration);
}

void DravonGCCProjectSystem::analyzeFile(ProjectElement* element, const QString& configuration, Builder* builder)
{
    const SingleFile file = singleFile(*this, element, configuration);
    QStringList arguments;
    arguments << ::expandMacros(systemMacroTable, QStringLiteral("$(CLANG:$(RezovoDir)/llvm/bin/clang)"))
              << QStringLiteral("--analyze");
    if (file.isC) {
        arguments << QStringLiteral("-x") << QStringLiteral("c");
    } else {
        arguments << QStringLiteral("-x") << QStringLiteral("c++");
        if (inheritedPropertyValue(element, cpp_enable_exceptions, configuration) == kYes)
            arguments << QStringLiteral("-fcxx-exceptions") << QStringLiteral("-fexceptions");
        if (inheritedPropertyValue(element, cpp_enable_rtti, configuration) == QLatin1String("No"))
            arguments.append(QStringLiteral("-fno-rtti"));
    }
    arguments << QStringLiteral("-fno-caret-diagnostics") << QStringLiteral("-fno-diagnostics-fixit-info");
    arguments += languageOptions(element, configuration);
    arguments.append(file.source);
    if (!builder)
        return;

    builder->beginGroup(element, QStringLiteral("Analyzing ") + elementNameOrEmpty(element), configuration, 0);
    builder->runCommand(file.projectDirectory, arguments, QString());
    // The analyser leaves its report in the working directory, failed or not.
    const QStringList removal = removalCommand(QFileInfo(file.source).completeBaseName() + QStringLiteral(".plist"));
    builder->runCommand(file.projectDirectory, removal, QString());
    builder->endGroup(element, configuration);
}

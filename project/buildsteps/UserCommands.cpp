#include "UserCommands.h"

#include "project/builder/Builder.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/SolutionFile.h"
#include "project/standard/StandardProjectSystem.h"
#include "qtx/FileHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QChar PlaceholderOpen(0xE000);
const QChar PlaceholderClose(0xE001);

QString quotedList(const QStringList& paths)
{
    QStringList quoted;
    for (const QString& path : paths)
        quoted.append(QLatin1Char('"') + path + QLatin1Char('"'));
    return quoted.join(QLatin1Char(' '));
}

QStringList splitParts(const QString& text, const QString& separator)
{
    return text.split(separator, Qt::SkipEmptyParts);
}

} // namespace

QString StepMacros::placeholder(const QString& path)
{
    m_files.append(path);
    return PlaceholderOpen + QString::number(m_files.size() - 1) + PlaceholderClose;
}

void StepMacros::setFile(const QString& name, const QString& path)
{
    m_values.insert(name, path);
    m_expansions.insert(name, path.isEmpty() ? QString() : placeholder(path));
}

void StepMacros::setFileList(const QString& name, const QStringList& paths)
{
    m_values.insert(name, quotedList(paths));
    QStringList placeholders;
    for (const QString& path : paths)
        placeholders.append(placeholder(path));
    m_expansions.insert(name, placeholders.join(QLatin1Char(' ')));
}

void StepMacros::setText(const QString& name, const QString& text)
{
    m_values.insert(name, text);
    m_expansions.insert(name, text);
}

void StepMacros::setPath(const QString& name, const QString& path)
{
    const QString expansion = path.isEmpty() ? QString() : placeholder(path);
    m_pathExpansions.insert(name, expansion);
    m_expansions.insert(name, expansion);
}

QStringList StepMacros::split(const QString& expanded) const
{
    QStringList arguments = splitCommandLine(expanded);
    for (QString& argument : arguments) {
        // Scans past each inserted file, so a file name is never read as text.
        int from = 0;
        int open;
        while ((open = argument.indexOf(PlaceholderOpen, from)) >= 0) {
            const int close = argument.indexOf(PlaceholderClose, open);
            if (close < 0)
                break;
            bool ok = false;
            const int index = argument.mid(open + 1, close - open - 1).toInt(&ok);
            const QString file = ok ? m_files.value(index) : QString();
            argument.replace(open, close - open + 1, file);
            from = open + file.size();
        }
    }
    return arguments;
}

UserCommands::UserCommands(StandardProjectSystem* system, ProjectElement* element, const QString& configuration,
                           Builder* builder, int flags)
    : m_system(system), m_element(element), m_configuration(configuration), m_builder(builder), m_flags(flags)
{
    if (ProjectElement* project = system->enclosingProject(element))
        m_projectDirectory = project->filePath();
    // File names, directories and names reach a command through the build
    // macros too; each value stays within the one argument it is written in.
    const MacroPropertyClass* const paths[] = {
        system->InputDirMacro,
        system->InputFileNameMacro,
        system->InputNameMacro,
        system->InputExtMacro,
        system->InputPathMacro,
        system->RelInputPathMacro,
        system->RelInputDirMacro,
        system->ProjectDirMacro,
        system->SolutionDirMacro,
        system->SolutionPathMacro,
        system->SolutionFileNameMacro,
        system->SolutionNameMacro,
        system->SolutionExtMacro,
        system->IntDirMacro,
        system->OutDirMacro,
        system->RootOutDirMacro,
        system->RootRelativeOutDirMacro,
        system->ToolChainDirMacro,
        system->ConfigurationMacro,
        system->ProjectNameMacro,
        system->ProjectNodeNameMacro,
        system->FolderNameMacro,
        system->FolderPathMacro,
        system->EXEMacro,
        system->OBJMacro,
        system->LIBMacro,
        system->PackageExtMacro,
    };
    const MacroMap project = system->projectMacros(element, configuration);
    for (const MacroPropertyClass* path : paths) {
        const auto found = project.constFind(path->macroName);
        if (found != project.constEnd())
            macros.setPath(path->macroName, found.value());
    }
}

QString UserCommands::expanded(const PropertyClass* definition)
{
    if (!definition)
        return QString();
    return m_system->expandMacros(m_element, m_system->inheritedPropertyValue(m_element, definition, m_configuration),
                                  m_configuration);
}

QString UserCommands::absoluteInProject(const QString& path) const
{
    if (path.isEmpty() || QDir::isAbsolutePath(path) || m_projectDirectory.isEmpty())
        return QDir::cleanPath(path);
    return QDir::cleanPath(m_projectDirectory + QLatin1Char('/') + path);
}

QString UserCommands::relativeToProject(const QString& path) const
{
    if (m_projectDirectory.isEmpty())
        return path;
    return QDir(m_projectDirectory).relativeFilePath(path);
}

void UserCommands::defineTarget(const QString& targetName, const QString& targetPath)
{
    m_targetPath = targetPath;
    macros.setFile(QStringLiteral("TargetPath"), targetPath);
    macros.setFile(QStringLiteral("RelTargetPath"), targetName);
}

void UserCommands::defineCompileMacros(BuildKind kind)
{
    StandardProjectSystem* s = m_system;
    macros.setFile(QStringLiteral("DependencyPath"),
                   s->dependencyFileName(m_element, m_configuration, m_targetPath, true));
    macros.setFile(QStringLiteral("RelDependencyPath"),
                   s->dependencyFileName(m_element, m_configuration, m_targetPath, false));
    auto list = [this](const QString& prefix, const PropertyClass* definition) {
        return m_system->listPropertyValues(prefix, m_element, definition, m_configuration, true, false, false)
            .join(QLatin1Char(' '));
    };
    macros.setText(QStringLiteral("Defines"), list(QStringLiteral("-D"), s->c_preprocessor_definitions));
    macros.setText(QStringLiteral("Undefines"), list(QStringLiteral("-U"), s->c_preprocessor_undefinitions));
    macros.setFileList(QStringLiteral("Includes"), s->userIncludeArguments(m_element, m_configuration, false, false));
    if (kind == BuildKind::Assemble) {
        macros.setText(QStringLiteral("AsmOptions"), list(QString(), s->asm_additional_options));
        return;
    }
    macros.setText(QStringLiteral("COptions"), list(QString(), s->c_additional_options));
    if (kind == BuildKind::CompileC)
        macros.setText(QStringLiteral("COnlyOptions"), list(QString(), s->c_only_additional_options));
    else
        macros.setText(QStringLiteral("CppOnlyOptions"), list(QString(), s->cpp_only_additional_options));
}

bool UserCommands::defineObjects(const QStringList& inputs)
{
    macros.setFileList(QStringLiteral("Objects"), inputs);
    const QString name = expanded(m_system->external_objects_file_name);
    if (name.isEmpty())
        return true;
    const QString path = absoluteInProject(name);
    macros.setFile(QStringLiteral("ObjectsFilePath"), path);
    macros.setFile(QStringLiteral("RelObjectsFilePath"), relativeToProject(path));
    return StandardProjectSystem::writeQuotedListFile(path, inputs, m_builder);
}

void UserCommands::defineLinkMacros()
{
    QString map;
    if (m_system->linkerMapFileName(m_element, m_configuration, m_targetPath, map)) {
        macros.setFile(QStringLiteral("MapPath"), map);
        macros.setFile(QStringLiteral("RelMapPath"), relativeToProject(map));
    }
    macros.setText(QStringLiteral("LinkOptions"),
                   m_system
                       ->listPropertyValues(QString(), m_element, m_system->linker_additional_options, m_configuration,
                                            true, false, false)
                       .join(QLatin1Char(' ')));
    QString script;
    if (m_system->linkerScriptFileName(m_element, m_configuration, script)) {
        const QString path = absoluteInProject(script);
        macros.setFile(QStringLiteral("LinkerScriptPath"), path);
        macros.setFile(QStringLiteral("RelLinkerScriptPath"), relativeToProject(path));
    }
}

void UserCommands::definePostLinkOutput()
{
    macros.setFile(QStringLiteral("PostLinkOutputFilePath"), expanded(m_system->linker_post_build_command_output_file));
}

void UserCommands::defineStageOutput(const QString& targetPath)
{
    m_targetPath = targetPath;
    macros.setFile(QStringLiteral("StageOutputFilePath"), targetPath);
}

void UserCommands::defineCombining(const QString& targetPath, const QStringList& inputs)
{
    m_targetPath = targetPath;
    macros.setFile(QStringLiteral("CombiningOutputFilePath"), targetPath);
    macros.setFileList(QStringLiteral("CombiningRelInputPaths"), inputs);
}

QString UserCommands::workingDirectory(const PropertyClass* definition, bool create)
{
    const QString directory = expanded(definition);
    if (create && !directory.isEmpty())
        makeDirectory(directory);
    return directory;
}

QString UserCommands::preCompileOutputFile()
{
    const QString name = expanded(m_system->compile_pre_build_command_output_file_name);
    if (name.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    const QString directory = expanded(m_system->compile_pre_build_command_wd);
    return QDir::cleanPath(directory.isEmpty() ? name : directory + QLatin1Char('/') + name);
}

bool UserCommands::issueSingle(const PropertyClass* command, const PropertyClass* wd, bool create, bool stepMacros,
                               const QString& title, const QString& outputFile, bool needArguments,
                               const QStringList& extraArguments)
{
    const QString text = m_system->expandedPropertyValueWithMacros(
        m_element, command, m_configuration, stepMacros ? macros.expansions() : macros.pathExpansions());
    if (text.isEmpty())
        return false;
    QStringList arguments = macros.split(text);
    arguments += extraArguments;
    if (needArguments && arguments.isEmpty())
        return false;
    m_builder->beginGroup(m_element, title, m_configuration, 0);
    const QString directory = wd ? workingDirectory(wd, create) : m_projectDirectory;
    m_builder->runCommand(directory, arguments, outputFile);
    m_builder->endGroup(m_element, m_configuration);
    return true;
}

bool UserCommands::issueParts(const PropertyClass* command, const PropertyClass* wd, const QString& title,
                              const PropertyClass* readonly)
{
    m_builder->beginGroup(m_element, title, m_configuration, 0);
    const QString directory = workingDirectory(wd, true);
    const QString text =
        m_system->expandedPropertyValueWithMacros(m_element, command, m_configuration, macros.expansions());
    const QStringList parts = splitParts(text, QStringLiteral("&&"));
    if (parts.isEmpty()) {
        if (!(m_flags & BuildFlag::Quiet))
            m_builder->verboseMessage(QStringLiteral("nothing to do"));
        // Nothing failed: the group closes as usual.
        m_builder->endGroup(m_element, m_configuration);
        return false;
    }
    for (const QString& part : parts) {
        m_builder->runCommand(directory, macros.split(part), m_targetPath);
        if (m_system->buildFailed || m_system->buildCancelled)
            return false;
    }
    if (!m_targetPath.isEmpty()) {
        const QString mode = m_system->inheritedPropertyValue(m_element, readonly, m_configuration);
        if (mode != QLatin1String("Don't")) {
            const QString change = mode == QLatin1String("Yes") ? QStringLiteral("-w") : QStringLiteral("+w");
            m_builder->runCommand(directory, {QStringLiteral("chmod"), change, m_targetPath}, m_targetPath);
        }
    }
    m_builder->endGroup(m_element, m_configuration);
    return true;
}

bool UserCommands::issue(UserCommand command)
{
    if (!m_builder)
        return false;
    StandardProjectSystem* s = m_system;
    const QString quotedName = g_punctuationProvider.singleQuoted(m_element->name());
    const QString targetFileName = QFileInfo(m_targetPath).fileName();
    switch (command) {
    case UserCommand::PreCompile:
        return issueSingle(s->compile_pre_build_command, s->compile_pre_build_command_wd, false, false,
                           QStringLiteral("Pre-compile command "), preCompileOutputFile(), true, {});
    case UserCommand::PostCompile:
        return issueSingle(s->compile_post_build_command, s->compile_post_build_command_wd, false, true,
                           QStringLiteral("Post-compile command "), QString(), true, {});
    case UserCommand::PreLink:
        return issueSingle(s->linker_pre_build_command, s->linker_pre_build_command_wd, false, false,
                           QStringLiteral("Pre-link command "), QString(), true, {});
    case UserCommand::PostArchive:
        return issueSingle(s->archive_post_build_command, s->archive_post_build_command_wd, false, true,
                           QStringLiteral("Post-archive command "), QString(), true, {});
    case UserCommand::PostStage:
        return issueSingle(s->builtin.stage_post_build_command, s->builtin.stage_post_build_command_wd, false, false,
                           QStringLiteral("Post-stage command"), QString(), false, {});
    case UserCommand::PostLink: {
        const QString text = s->expandedPropertyValueWithMacros(m_element, s->linker_post_build_command,
                                                                m_configuration, macros.expansions());
        const QStringList parts = splitParts(text, QStringLiteral(" && "));
        if (parts.isEmpty())
            return false;
        m_builder->beginGroup(m_element, QStringLiteral("Post-link command "), m_configuration, 0);
        const QString directory = workingDirectory(s->linker_post_build_command_wd, true);
        for (const QString& part : parts)
            m_builder->runCommand(directory, macros.split(part), QString());
        m_builder->endGroup(m_element, m_configuration);
        return true;
    }
    case UserCommand::Stage:
        return issueParts(s->builtin.stage_command, s->builtin.stage_command_wd,
                          QStringLiteral("Copying ") + quotedName, s->builtin.stage_set_readonly);
    case UserCommand::Combine:
        return issueParts(s->builtin.combine_command, s->builtin.combine_command_wd,
                          QStringLiteral("Combining ") + quotedName, s->builtin.combine_set_readonly);
    case UserCommand::ExternalClean:
        return issueSingle(s->external_clean_command, nullptr, false, false,
                           QStringLiteral("Running Clean command ") + m_element->name(), QString(), false, {});
    case UserCommand::ExternalBuild:
        return issueSingle(s->external_build_command, nullptr, false, false,
                           QStringLiteral("Running Build command ") + m_element->name(),
                           absoluteInProject(expanded(s->external_build_file_name)), false, {});
    case UserCommand::ExternalCCompile:
    case UserCommand::ExternalCppCompile:
    case UserCommand::ExternalAssemble: {
        const bool assemble = command == UserCommand::ExternalAssemble;
        const PropertyClass* option = assemble                                   ? s->external_assemble_command
                                      : command == UserCommand::ExternalCCompile ? s->external_c_compile_command
                                                                                 : s->external_cpp_compile_command;
        QStringList generic;
        s->genericOptionArguments(assemble ? s->assemblerToolOptions : s->compilerToolOptions, m_element,
                                  m_configuration, generic);
        const QString title = (assemble ? QStringLiteral("Assembling ") : QStringLiteral("Compiling ")) + quotedName;
        return issueSingle(option, nullptr, false, true, title, m_targetPath, true, generic);
    }
    case UserCommand::ExternalLink: {
        QStringList generic;
        s->genericOptionArguments(s->linkerToolOptions, m_element, m_configuration, generic);
        return issueSingle(s->external_link_command, nullptr, false, true,
                           QStringLiteral("Linking ") + g_punctuationProvider.singleQuoted(targetFileName),
                           m_targetPath, true, generic);
    }
    case UserCommand::ExternalArchive:
        return issueSingle(s->external_archive_command, nullptr, false, true,
                           QStringLiteral("Archiving ") + g_punctuationProvider.singleQuoted(targetFileName),
                           m_targetPath, true, {});
    }
    return false;
}

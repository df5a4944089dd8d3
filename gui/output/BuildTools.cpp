/*
 * Runs build tools over the project files handed to them one at a time. Analysis, syntax check and
 * formatting go through the project system or the main window, while an external tool turns its
 * command text into an argument list and starts a child process. Each run of executeOn does its
 * work on the calling thread, adds one to the item counter and, in most paths, lets pending events
 * through so that the window keeps painting. The element, configuration, log and counters are
 * state of the Tool base shared by all these classes, and the global project system may be null,
 * so it is tested before use.
 */
#include "BuildTools.h"

#include "ToolRezovoBuilder.h"
#include "gui/core/GuiUtilities.h"
#include "gui/core/MainWindowInterface.h"
#include "project/builder/BuildLogInterface.h"
#include "project/macros/MacroExpansion.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionFile.h"
#include "qtx/RunCommand.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Each option is quoted first and the joined text escaped afterwards, so the quotes added here are
// escaped along with those already in the options. The options -DA and -DB="x" give -DA -DB=\"x\".
QString buildToolJoinedText(const QStringList& options)
{
    QStringList quoted;
    for (const QString& option : options)
        quoted.append(quoteIfBlank(option));
    return quoted.join(QLatin1Char(' ')).replace(QLatin1Char('"'), QStringLiteral("\\\""));
}

// Words the process runner reads as output redirections.
bool buildToolIsRedirection(const QString& word)
{
    static const char* const words[] = {">", "1>", ">>", "1>>", "2>", "2>>", "&>", "&>>"};
    for (const char* redirection : words)
        if (word == QLatin1String(redirection))
            return true;
    return false;
}

// User input is held back until a later event loop, so a click or key press cannot start or close
// something in the middle of a file's work, while repaints and timers still run.
void buildToolProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

InternalBuildTool::InternalBuildTool(const QPixmap& pixmap, QObject* parent, const char* name, const QString& paneName,
                                     const QString& title)
    : Tool(pixmap, parent, name), m_paneName(paneName)
{
    // The title is a member of the Tool base, so it is assigned in the body and cannot stand in
    // the initialiser list.
    m_title = title;
}

InternalBuildTool::InternalBuildTool(QObject* parent, const char* name, const QString& paneName, const QString& title)
    : Tool(parent, name), m_paneName(paneName)
{
    m_title = title;
}

// The null test must come first, as the count is taken from the selected element.
bool InternalBuildTool::isEnabledFor()
{
    return m_element && countItems(m_element) > 0;
}

void InternalBuildTool::createOutputParser()
{
    prepareOutputPane(m_paneName);
}

CodeAnalyzerTool::CodeAnalyzerTool(QObject* parent, const char* name)
    : InternalBuildTool(parent, name, QStringLiteral("Code Analyzer"), QStringLiteral("Analyzing"))
{
}

// Without a project system no file applies, so the tool finds nothing to do instead of failing.
bool CodeAnalyzerTool::appliesTo(ProjectElement* file)
{
    return g_projectSystem && g_projectSystem->canAnalyze(file, m_configuration);
}

void CodeAnalyzerTool::executeOn(ProjectElement* file)
{
    stepProgress();
    if (g_projectSystem)
        g_projectSystem->analyzeFile(file, m_configuration, m_builder);
    // Counted even when there was no project system to do the work, so the count follows the files
    // visited and not the successes.
    ++m_itemsDone;
    buildToolProcessEvents();
}

SyntaxCheckerTool::SyntaxCheckerTool(QObject* parent, const char* name)
    : InternalBuildTool(parent, name, QStringLiteral("Syntax Checker"), QStringLiteral("Checking Syntax"))
{
}

bool SyntaxCheckerTool::appliesTo(ProjectElement* file)
{
    return g_projectSystem && g_projectSystem->canCheckSyntax(file, m_configuration);
}

void SyntaxCheckerTool::executeOn(ProjectElement* file)
{
    stepProgress();
    if (g_projectSystem)
        g_projectSystem->checkSyntax(file, m_configuration, m_builder);
    ++m_itemsDone;
    buildToolProcessEvents();
}

CodeFormatterTool::CodeFormatterTool(QObject* parent, const char* name)
    : InternalBuildTool(parent, name, QStringLiteral("Code Formatter"), QStringLiteral("Formatting Code"))
{
}

// Unlike the analyser and the checker, this looks at the type of the selected element itself, and
// accepts only C, C++ and header files.
bool CodeFormatterTool::isEnabledFor()
{
    if (!m_element || !g_projectSystem)
        return false;
    const QString kind = g_projectSystem->classifyFileByExtension(m_element, m_configuration);
    return kind == QLatin1String("C") || kind == QLatin1String("C++") || kind == QLatin1String("Header");
}

void CodeFormatterTool::executeOn(ProjectElement* file)
{
    stepProgress();
    // The path has to be resolved for the current configuration before resolvedPath is read on the
    // next line.
    file->resolveFilePath(m_configuration);
    const QString path = QFileInfo(file->resolvedPath().toString()).absoluteFilePath();
    MainWindowInterface* window = mainWindowInterface();
    if (window) {
        // Formatting works on an open editor, so the file is opened first; when no editor comes
        // back the file is skipped but still counted below.
        if (QWidget* editor = window->openTextFile(path, true))
            window->sourceFormat(editor);
    }
    buildToolProcessEvents();
    ++m_itemsDone;
    buildToolProcessEvents();
}

ToolPreprocessorOptions::ToolPreprocessorOptions(const QStringList& options)
{
    for (const QString& option : options) {
        if (option.startsWith(QLatin1String("-D")))
            defines.append(option);
        else if (option.startsWith(QLatin1String("-isystem")))
            includes.append(QStringLiteral("-I") + option.mid(8));
        else if (option.startsWith(QLatin1String("-I")))
            includes.append(option);
    }
}

QString ToolPreprocessorOptions::definesText() const
{
    return buildToolJoinedText(defines);
}

QString ToolPreprocessorOptions::includesText() const
{
    return buildToolJoinedText(includes);
}

// Works word by word in a fixed order: the two exact list macros, then words without a macro, then
// expansion. Splitting comes before expansion, so a value "a b" stays one argument.
QStringList expandToolArguments(const QString& commands, const MacroMap& macros, const ToolPreprocessorOptions& options)
{
    QStringList arguments;
    for (const QString& word : splitCommandLine(commands)) {
        // Only a word that is nothing but the macro becomes a list. In -x$(DEFINES) the macro is
        // expanded further down from the map, giving one argument with the joined text.
        if (word == QLatin1String("$(DEFINES)")) {
            arguments.append(options.defines);
            continue;
        }
        if (word == QLatin1String("$(INCLUDES)")) {
            arguments.append(options.includes);
            continue;
        }
        // Words without a macro pass unchanged, so a ">" typed in the command text itself still
        // works as a redirection.
        if (!word.contains(QLatin1String("$("))) {
            arguments.append(word);
            continue;
        }
        QString expanded = expandMacroReferences(systemMacroTable, macros, word, true, true);
        // A macro with an empty value leaves no argument behind, not an empty one.
        if (expanded.isEmpty())
            continue;
        // A value that reads as a redirection stays a file name.
        if (buildToolIsRedirection(expanded))
            expanded.prepend(QLatin1String("./"));
        arguments.append(expanded);
    }
    return arguments;
}

ExternalTool::ExternalTool(const QPixmap& pixmap, const QString& title, const QString& commands, const QString& match,
                           bool wait, QObject* parent, const char* name)
    : Tool(pixmap, parent, name), m_commands(commands), m_match(match), m_wait(wait)
{
    m_title = title;
}

void ExternalTool::createOutputParser()
{
    prepareOutputPane(text());
}

// Collects the file's options and macros, builds the arguments, then runs the command inside a log
// group of its own. The log may be null, so each direct use of it is tested.
void ExternalTool::executeOn(ProjectElement* file)
{
    QStringList preprocessor;
    MacroMap macros;
    if (g_projectSystem) {
        g_projectSystem->preprocessorOptions(file, m_configuration, QString(), preprocessor);
        macros = g_projectSystem->projectMacros(file, m_configuration);
    }
    const ToolPreprocessorOptions options(preprocessor);
    // These two go in after the project's macros, because the assignment above replaces the whole
    // map and would drop them.
    macros.insert(QStringLiteral("DEFINES"), options.definesText());
    macros.insert(QStringLiteral("INCLUDES"), options.includesText());
    const QStringList arguments = expandToolArguments(m_commands, macros, options);

    if (m_itemTotal != 0 && m_hasGroup) {
        stepProgress();
        buildToolProcessEvents();
    }
    ProjectElement* project = ProjectSystem::enclosingProject(file);
    // The command runs in the project's directory; a file outside any project leaves the directory
    // empty.
    const QString directory = project ? project->filePath() : QString();
    file->resolveFilePath(m_configuration);
    if (m_log)
        m_log->beginGroup(m_title + QLatin1Char(' ') + QFileInfo(file->resolvedPath().toString()).fileName(), 0);
    logToolCommandLine(m_log, arguments, directory);
    if (m_wait) {
        // A waiting tool has its output gathered and logged once the command returns, ahead of any
        // start error, so both land in this file's group.
        QStringList outLines;
        QStringList errLines;
        const int result = runToolCommand(m_log, arguments, directory, outLines, errLines);
        logToolOutput(m_log, outLines, errLines);
        buildToolProcessEvents();
        // A result of -1 is reported as a failed start; value(0) gives an empty name when the
        // argument list is empty.
        if (result == -1 && m_log)
            m_log->addError(QStringLiteral("Error starting process ") + arguments.value(0));
    } else if (!arguments.isEmpty()) {
        // Without waiting, no output or result is collected here, and the group closes straight
        // after the start.
        runCommand(arguments, false, directory);
    }
    // Pairs with beginGroup above under the same test; an early return added between them would
    // leave the group open.
    if (m_log)
        m_log->endGroup();
    ++m_itemsDone;
}

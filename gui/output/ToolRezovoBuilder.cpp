/*
 * Runs a command to its end, then passes the captured lines to a build log, with optional rows for
 * the command line and directory before them. The builder class chains these free functions for
 * project-system operations; with a null log commands still run but nothing is reported.
 */
#include "ToolRezovoBuilder.h"

#include "gui/core/ToolkitHooks.h"
#include "project/builder/BuildLogInterface.h"
#include "qtx/RunCommand.h"

#include <QCoreApplication>

void logToolCommandLine(BuildLogInterface* log, const QStringList& arguments, const QString& directory)
{
    if (!log || !toolkitBoolSetting(QStringLiteral("Environment/Build/Show Command Lines")))
        return;
    log->addMessage(QStringLiteral("Command line: ") + arguments.join(QLatin1Char(' ')), 0x100000);
    log->addMessage(QStringLiteral("Working directory: ") + directory, 0x100000);
}

int runToolCommand(BuildLogInterface* log, const QStringList& arguments, const QString& directory,
                   QStringList& outLines, QStringList& errLines)
{
    // The same value that the builder's runCommand reports as a failed start.
    if (arguments.isEmpty())
        return -1;
    bool limitReached = false;
    const int result = runCommand(arguments, directory, &outLines, &errLines, kToolOutputLimit, &limitReached);
    if (limitReached && log)
        log->addError(QStringLiteral("Output of %1 exceeded %2 bytes: the command was stopped")
                          .arg(arguments.first())
                          .arg(kToolOutputLimit));
    return result;
}

void logToolOutput(BuildLogInterface* log, const QStringList& outLines, const QStringList& errLines)
{
    if (!log)
        return;
    // The streams were captured separately, so rows follow stream order, not the order in which
    // the command wrote them.
    for (const QString& line : outLines)
        log->processOutput(line, false);
    for (const QString& line : errLines)
        log->processOutput(line, true);
}

void ToolRezovoBuilder::beginGroup(ProjectElement*, const QString& title, const QString&, int flags)
{
    if (m_log)
        m_log->beginGroup(title, flags);
}

void ToolRezovoBuilder::endGroup(ProjectElement*, const QString&)
{
    if (m_log)
        m_log->endGroup();
}

void ToolRezovoBuilder::runCommand(const QString& directory, const QStringList& arguments, const QString&)
{
    logToolCommandLine(m_log, arguments, directory);
    QStringList outLines;
    QStringList errLines;
    const int result = runToolCommand(m_log, arguments, directory, outLines, errLines);
    logToolOutput(m_log, outLines, errLines);
    // The command blocked until it ended, so pending events are handled here to let the window
    // repaint between commands.
    QCoreApplication::processEvents();
    // value(0) gives an empty string for an empty argument list, where first() would not be
    // allowed.
    if (result == -1 && m_log)
        m_log->addError(QStringLiteral("Error starting process ") + arguments.value(0));
}

void ToolRezovoBuilder::error(const QString& text)
{
    if (m_log)
        m_log->addError(text);
}

DiagnosticParser* ToolRezovoBuilder::diagnosticParser()
{
    return m_log ? m_log->diagnosticParser() : nullptr;
}

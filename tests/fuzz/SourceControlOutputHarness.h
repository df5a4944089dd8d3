#pragma once

// Provider error text and output lines as the explorer logs them: every
// non-empty line becomes one warning or error holding a tail of the line,
// and masking secrets out of a command line is stable. With a QApplication
// the entries also go into the real "Version Control" log, whose group then
// holds one row per entry, with its text, and counts them by kind.

#include "windows/explorer/sourcecontrol/SourceControlExplorerSupport.h"
#include "windows/explorer/sourcecontrol/SourceControlRules.h"

#include "app/services/SourceControl.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

inline bool logsSourceControlEntries(const QList<SourceControlLogLine>& entries)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    BuildLog* log = sourceControl().ensureLog();
    log->clear();
    BuildLogItem* group = sourceControl().beginGroup(QStringLiteral("Received VCS results for src"), 0);
    for (const SourceControlLogLine& entry : entries)
        explorersc::logEntry(entry.text, entry.kind | 0x800000);
    sourceControl().endGroup(QString());
    // The log takes a line "Idle" as its builders' tick and makes no row.
    QList<SourceControlLogLine> shown;
    for (const SourceControlLogLine& entry : entries)
        if (entry.text != QLatin1String("Idle"))
            shown << entry;
    int warnings = 0;
    for (const SourceControlLogLine& entry : shown)
        warnings += entry.kind == SourceControlLogLine::Warning ? 1 : 0;
    if (!group || group->warningCount() != warnings || group->errorCount() != shown.size() - warnings)
        return false;
    int index = 0;
    for (Q3ListViewItem* child = group->firstChild(); child; child = child->nextSibling(), ++index) {
        auto* row = dynamic_cast<BuildLogItem*>(child);
        if (!row || index >= shown.size() || row->text() != shown.at(index).text)
            return false;
    }
    return index == shown.size();
}

inline bool runSourceControlOutput(const QByteArray& bytes)
{
    const QString text = QString::fromLocal8Bit(bytes);
    const QList<SourceControlLogLine> entries = classifySourceControlErrorText(text);
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (entries.size() != lines.size())
        return false;
    for (int i = 0; i < entries.size(); ++i) {
        const SourceControlLogLine& entry = entries.at(i);
        if (entry.kind != SourceControlLogLine::Warning && entry.kind != SourceControlLogLine::Error)
            return false;
        if (!lines.at(i).endsWith(entry.text))
            return false;
    }
    for (const QString& line : lines) {
        const QString masked = maskSourceControlSecrets(line);
        if (maskSourceControlSecrets(masked) != masked)
            return false;
    }
    return logsSourceControlEntries(entries);
}

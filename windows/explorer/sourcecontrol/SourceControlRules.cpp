#include "SourceControlRules.h"

#include "app/services/SourceControlTypes.h"
#include "project/macros/MacroExpansion.h"

#include <QRegularExpression>

bool sourceControlOperationApplies(int code, const SourceControlItemState& item, bool connected, bool lockingSupported)
{
    const int operation = code & ~(SourceControlRecursive | SourceControlImmediate);
    if (!connected || operation < 0 || operation > 8)
        return false;
    if (item.state == SourceControlItemStatus::NotControlled)
        return operation == SourceControlAddOperation && item.fileExists && item.fileExists();
    if (item.state != SourceControlItemStatus::Controlled)
        return false;
    const int flags = item.flags;
    switch (operation) {
    case SourceControlCommitOperation:
        return !(flags & SourceControlConflict) &&
               (flags & (SourceControlModified | SourceControlRemoved | SourceControlAdded));
    case SourceControlUpdateOperation:
        return flags & SourceControlUpdateAvailable;
    case SourceControlRevertOperation:
        return flags & (SourceControlModified | SourceControlConflict | SourceControlRemoved | SourceControlAdded);
    case SourceControlLockOperation:
        return lockingSupported && !(flags & SourceControlLocked);
    case SourceControlUnlockOperation:
        return lockingSupported && (flags & SourceControlLocked);
    case SourceControlAddOperation:
        return false;
    case SourceControlRemoveOperation:
        return !(flags & SourceControlModified);
    case SourceControlResolvedOperation:
        return flags & SourceControlConflict;
    default:
        return true;
    }
}

QVector<int> countApplicableSourceControlItems(const QList<SourceControlItemState>& items, bool connected,
                                               bool lockingSupported)
{
    QVector<int> counts(9, 0);
    if (!connected)
        return counts;
    for (const SourceControlItemState& item : items) {
        if (item.state == SourceControlItemStatus::NotControlled) {
            // Only Add can apply; the disk is asked once per item.
            if (item.fileExists && item.fileExists())
                ++counts[SourceControlAddOperation];
            continue;
        }
        for (int operation = 0; operation < 9; ++operation)
            if (sourceControlOperationApplies(operation, item, connected, lockingSupported))
                ++counts[operation];
    }
    return counts;
}

QString sourceControlFileCountText(int count)
{
    return count == 1 ? QStringLiteral("(1 file)") : QStringLiteral("(%1 files)").arg(count);
}

QList<SourceControlLogLine> classifySourceControlErrorText(const QString& errorText)
{
    static const QLatin1String prefix("svn: ");
    static const QLatin1String warning("warning: ");
    static const QLatin1String missing("E200009: ");
    QList<SourceControlLogLine> lines;
    for (const QString& line : errorText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        SourceControlLogLine entry;
        if (!line.startsWith(prefix)) {
            entry.text = line;
        } else {
            const QString rest = line.mid(prefix.size());
            if (rest.startsWith(warning)) {
                entry.kind = SourceControlLogLine::Warning;
                entry.text = rest.mid(warning.size());
            } else {
                entry.kind = rest.startsWith(missing) ? SourceControlLogLine::Warning : SourceControlLogLine::Error;
                entry.text = rest;
            }
        }
        lines << entry;
    }
    return lines;
}

QStringList expandSourceControlToolCommand(const MacroTable* table, const QStringList& command, const MacroMap& values)
{
    // The values are file names: put in once, never scanned for macros
    // themselves, so a name holding "$(...)" stays as it is.
    static const QRegularExpression reference(QStringLiteral("\\$\\(([A-Za-z]+)\\)"));
    QStringList expanded;
    for (int i = 0; i < command.size(); ++i) {
        const QString& element = command.at(i);
        if (i == 0) {
            expanded << element;
            continue;
        }
        QString text;
        int from = 0;
        QRegularExpressionMatchIterator matches = reference.globalMatch(element);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (!values.contains(match.captured(1)))
                continue;
            text +=
                expandMacroReferences(table, MacroMap(), element.mid(from, match.capturedStart() - from), false, true);
            text += values.value(match.captured(1));
            from = match.capturedEnd();
        }
        text += expandMacroReferences(table, MacroMap(), element.mid(from), false, true);
        expanded << text;
    }
    return expanded;
}

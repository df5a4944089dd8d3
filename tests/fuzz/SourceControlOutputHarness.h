#pragma once

// Provider error text and output lines as the explorer logs them: every
// non-empty line becomes one warning or error holding a tail of the line,
// and masking secrets out of a command line is stable.

#include "windows/explorer/sourcecontrol/SourceControlRules.h"

#include "app/services/SourceControl.h"

#include <QByteArray>
#include <QString>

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
    return true;
}

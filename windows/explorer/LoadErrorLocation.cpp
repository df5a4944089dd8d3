/*
 * Finds the source position to open after a failed load by scanning the messages in order, up to
 * and including the first one with the CMake prefix.
 */
#include "LoadErrorLocation.h"

#include "project/builder/DiagnosticParser.h"

LoadErrorLocation locateLoadError(const QStringList& messages, const QString& cmakeListsFile)
{
    LoadErrorLocation location;
    const QString cmakePrefix = QStringLiteral("CMake Error at ");
    for (const QString& message : messages) {
        if (message == QLatin1String("FATAL ERROR: Unable to parse input tree"))
            location.deviceTree = true;
        if (!message.startsWith(cmakePrefix))
            continue;
        const QByteArray text = message.mid(cmakePrefix.size()).toUtf8();
        QString file;
        int line = -1;
        int column = -1;
        parseFileLineColumn(text.constData(), file, line, column);
        if (!file.isEmpty() && line > 0) {
            location.file = file == QLatin1String("CMakeLists.txt") ? cmakeListsFile : file;
            location.line = line - 1;
            // A location without a column puts the caret at the line's start.
            location.column = column < 0 ? 0 : column;
        }
        break;
    }
    return location;
}

#pragma once

// A user's tools file and a file name as outside input: the bytes up to the
// first line end are the file name, the rest the tools file. The tools are
// read, then each command text is expanded with that file name. Answers false
// when a macro value split into further arguments or became a redirection.

#include "gui/core/GUIBuilder.h"
#include "gui/output/BuildTools.h"
#include "project/model/SolutionFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

inline bool toolInputIsRedirection(const QString& word)
{
    for (const char* redirection : {">", "1>", ">>", "1>>", "2>", "2>>", "&>", "&>>"})
        if (word == QLatin1String(redirection))
            return true;
    return false;
}

inline bool runToolDefinitionInput(const QByteArray& input)
{
    static QTemporaryDir dir;
    const int lineEnd = input.indexOf('\n');
    const QString fileName = QString::fromUtf8(input.left(lineEnd < 0 ? 0 : lineEnd));
    const QString path = dir.path() + QStringLiteral("/tools.xml");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(input.mid(lineEnd + 1));
    }
    GUIBuilder builder;
    QList<ExternalTool*> tools;
    builder.readUserTools(path, tools);
    bool sound = true;
    const ToolPreprocessorOptions options({QStringLiteral("-D") + fileName, QStringLiteral("-isystem") + fileName});
    const MacroMap macros{{QStringLiteral("InputPath"), fileName},
                          {QStringLiteral("DEFINES"), options.definesText()},
                          {QStringLiteral("INCLUDES"), options.includesText()}};
    for (ExternalTool* tool : tools) {
        const QStringList words = splitCommandLine(tool->commands());
        const QStringList arguments = expandToolArguments(tool->commands(), macros, options);
        // Each word gives at most one argument, the two option lists one each.
        if (arguments.size() > words.size() * 2)
            sound = false;
        if (words.size() == 1 && words.first() == QLatin1String("$(InputPath)") &&
            (arguments.size() > 1 || (arguments.size() == 1 && toolInputIsRedirection(arguments.first()))))
            sound = false;
    }
    qDeleteAll(tools);
    return sound;
}

#include "RezovoWindowDebuggerHelperFunctions.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

RezovoWindowDebuggerHelperFunctions::~RezovoWindowDebuggerHelperFunctions() = default;

bool RezovoWindowDebuggerHelperFunctions::hostShowDisassemblyLabels()
{
    return windowBoolSetting(QStringLiteral("Environment/Debugger/Disassembly Show Labels"), false);
}

bool RezovoWindowDebuggerHelperFunctions::hostShowDisassemblySource()
{
    return windowBoolSetting(QStringLiteral("Environment/Debugger/Disassembly Show Source"), false);
}

void RezovoWindowDebuggerHelperFunctions::hostReportError(const QString& text)
{
    if (g_rezovoWindow)
        g_rezovoWindow->displayError(text);
}

Path RezovoWindowDebuggerHelperFunctions::hostResolveSourceFile(const Path& file)
{
    const QString path = file.toString();
    if (QFileInfo::exists(path) || !g_rezovoWindow)
        return file;
    const QString name = QFileInfo(path).fileName();
    for (const QString& folder : g_rezovoWindow->debugSearchPath()) {
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo::exists(candidate))
            return Path(candidate);
    }
    return file;
}

QString RezovoWindowDebuggerHelperFunctions::hostSourceLineText(const Path& file, int line)
{
    if (line < 1)
        return QString();
    QFile source(hostResolveSourceFile(file).toString());
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&source);
    for (int number = 1; !stream.atEnd(); ++number) {
        const QString text = stream.readLine();
        if (number == line)
            return text;
    }
    return QString();
}

int RezovoWindowDebuggerHelperFunctions::hostMaximumBacktrace()
{
    EnvironmentPropertyValue* value = windowSetting(QStringLiteral("Environment/Debugger/Maximum Backtrace Calls"));
    return value ? value->intValue() : 0;
}

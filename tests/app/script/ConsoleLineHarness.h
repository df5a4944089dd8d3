#pragma once

// One outside line typed into the script console, shared by the fuzz target
// and the mutation test: a watchdog of polls and a memory bound make every
// line end. Answers false when the line left the console running or
// without its prompt.

#include "app/script/ScriptWindow.h"

#include <QByteArray>
#include <QString>

namespace consolelines {

inline bool runConsoleLine(JavaScriptConsole* console, const QByteArray& input)
{
    console->setPollLimit(20000);
    if (!console->context || console->context->memoryUsed() > (size_t(32) << 20))
        console->deleteContext();
    if (!console->context) {
        console->process(QStringLiteral("0"));
        if (!console->context)
            return false;
        console->context->setMemoryLimit(size_t(64) << 20);
    }
    console->process(QString::fromUtf8(input.left(16 * 1024)));
    return !console->isRunning() && console->isInputEnabled();
}

} // namespace consolelines

// Doubles of the target I/O server's surroundings: a helper that records
// what the server reports, and a terminal with typed input that behaves like
// the debug terminal (complete lines ended by Enter, one line being typed).
#pragma once

#include "target/io/TargetIOServer.h"

#include <QString>
#include <QStringList>

class RecordingIOHelper : public TargetIOServerHelperFunctions {
public:
    // "error <text>", "stop", "exit <status>", "load <file> <hex address> <symbol or (null)>", "unload <file>".
    QStringList events;
    int inputRequests = 0;
    int outputs = 0;

    void targetError(const QString& text) override { events << QStringLiteral("error ") + text; }
    void stopTarget() override { events << QStringLiteral("stop"); }
    void inputRequested() override { ++inputRequests; }
    void outputWritten() override { ++outputs; }
    void targetExit(int status) override { events << QStringLiteral("exit %1").arg(status); }
    void debugLoad(const QString& fileName, uint32_t address, const QString& symbol) override
    {
        events << QStringLiteral("load %1 %2 %3")
                      .arg(fileName)
                      .arg(address, 0, 16)
                      .arg(symbol.isNull() ? QStringLiteral("(null)") : symbol);
    }
    void debugUnload(const QString& fileName) override { events << QStringLiteral("unload ") + fileName; }
};

class ScriptedTerminal : public TargetIOServerTerminalInterface {
public:
    QString output;
    // Never empty: the last entry is the line being typed.
    QStringList pending{QStringLiteral("")};

    // Typed text; each "\n" is an Enter.
    void type(const QString& text)
    {
        const QStringList parts = text.split(QLatin1Char('\n'));
        pending.last() += parts.first();
        for (int i = 1; i < parts.size(); ++i)
            pending << parts[i];
    }

    void writeText(const QString& text) override { output += text; }
    QString readLine() override { return pending.size() > 1 ? pending.takeFirst() : QString(); }
    int completeLineCount() override { return pending.size() - 1; }
    QChar readChar() override
    {
        if (!pending.first().isEmpty()) {
            const QChar c = pending.first().at(0);
            pending.first().remove(0, 1);
            return c;
        }
        if (pending.size() > 1) {
            pending.removeFirst();
            return QLatin1Char('\n');
        }
        return QChar();
    }
    bool charAvailable() override { return pending.size() > 1 || !pending.first().isEmpty(); }
};

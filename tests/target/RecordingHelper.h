// A helper for target tests: the project-level operations of the real
// helper, and a transcript of what the target layer showed (groups, lines,
// progress, messages), a cancel after a number of progress calls, scripts
// kept as texts and a scripted debug terminal.
#pragma once

#include "target/TargetInterfaceHelperFunctions.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class RecordingHelper : public ProjectTargetInterfaceHelperFunctions {
public:
    struct ScriptRun {
        QString script;
        QString fileName;
        QString name;
    };

    using ProjectTargetInterfaceHelperFunctions::ProjectTargetInterfaceHelperFunctions;

    // Every event as one line: "group <title>", "end <text>", "log <text>",
    // "error <text>", "message<level> <text>", "progress <value>/<maximum> <text> <unit>".
    QStringList events;
    std::vector<int> progressValues;
    int progressCalls = 0;
    // isCancelRequested answers true once this many progress calls were made; -1 never.
    int cancelAfterProgress = -1;
    int cancelChecks = 0;
    QList<PropertyClass*> debugOptions;
    std::vector<ScriptRun> scripts;
    bool scriptResult = true;
    QStringList scriptOutput;
    bool queryAnswer = false;
    QString terminalOutput;
    std::string terminalInput;

    // The events that start with prefix.
    QStringList eventsStartingWith(const QString& prefix) const
    {
        QStringList found;
        for (const QString& event : events) {
            if (event.startsWith(prefix))
                found << event;
        }
        return found;
    }

    void setProgress(int value, int maximum, const QString& text, const char* unit, bool) override
    {
        ++progressCalls;
        progressValues.push_back(value);
        events << QStringLiteral("progress %1/%2 %3 %4")
                      .arg(value)
                      .arg(maximum)
                      .arg(text, QLatin1String(unit ? unit : ""));
    }
    void logText(const QString& text, int) override { events << QStringLiteral("log ") + text; }
    void logError(const QString& text) override { events << QStringLiteral("error ") + text; }
    bool query(const QString& question) override
    {
        events << QStringLiteral("query ") + question;
        return queryAnswer;
    }
    void addMessage(const QString& text, int level, bool) override
    {
        events << QStringLiteral("message%1 %2").arg(level).arg(text);
    }
    void beginGroup(const QString& title, int, bool, bool) override { events << QStringLiteral("group ") + title; }
    void endGroup(const QString& text) override { events << QStringLiteral("end ") + text; }
    bool isCancelRequested() override
    {
        ++cancelChecks;
        return cancelAfterProgress >= 0 && progressCalls >= cancelAfterProgress;
    }
    bool allowSkipUnchanged() override { return false; }
    uint32_t evaluateExpression(const QString&) override { return 0; }
    bool readProgramImage(uint32_t, bool, uint32_t*) override { return false; }
    void processEvents() override {}
    bool runScript(const QString& script, const QString& fileName, const QString& name) override
    {
        scripts.push_back({script, fileName, name});
        return scriptResult;
    }
    QStringList runScriptOutput(const QString& script, const QString& fileName, const QString& name) override
    {
        scripts.push_back({script, fileName, name});
        return scriptOutput;
    }
    void addDebugOption(PropertyClass* option) override
    {
        debugOptions << option;
        ProjectTargetInterfaceHelperFunctions::addDebugOption(option);
    }
    QString chooseItem(const QString&, const QString&, const QStringList& items) override
    {
        return items.isEmpty() ? QString() : items.first();
    }
    char* terminalExchange(char* buffer, size_t size) override
    {
        terminalOutput += QString::fromLatin1(buffer);
        if (size == 0)
            return buffer;
        const size_t n = std::min(size - 1, terminalInput.size());
        memcpy(buffer, terminalInput.data(), n);
        buffer[n] = 0;
        terminalInput.erase(0, n);
        return buffer + n;
    }
    void programRanges(MemoryRangeList*) override {}
};

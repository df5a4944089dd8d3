#pragma once
// The one entry point through which the environment runs JavaScript text:
// runs nest up to four deep in one shared context, made for the outermost
// run and deleted after it; script errors are shown in a message box that
// can take the user to the failing line; a stop request ends the runs.
#include "script/engine/ESContext.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

class ScriptSystem : public QObject {
    Q_OBJECT
public:
    ~ScriptSystem() override;

    // True on normal completion, false after a reported error or a stop.
    // processEvents counts only for a run that makes the context.
    virtual bool runScript(const QString& text, bool processEvents, const QString& fileName, const QString& title) = 0;
    // The completion value as lines; empty after an error or a stop.
    virtual QStringList runScriptOutput(const QString& text, bool processEvents, const QString& fileName,
                                        const QString& title);
    virtual bool isRunning() = 0;
    virtual bool stopRequested() = 0;

public Q_SLOTS:
    virtual void requestStop() = 0;
};

class RezovoScriptSystem;

// The context of the script system's runs: its poll lets the toolkit
// process pending events when asked to (at most every 10 ms), and stops on a
// stop request.
class MyESContext : public ESContext {
public:
    MyESContext(ScriptSystem* system, bool processEvents);
    bool poll() override;

    ScriptSystem* system;
    bool processEvents;

private:
    uint32_t pollCount = 0;
    QElapsedTimer eventClock;
};

class RezovoScriptSystem : public ScriptSystem {
    Q_OBJECT
public:
    static constexpr int MaximumDepth = 4;

    RezovoScriptSystem();
    ~RezovoScriptSystem() override;

    bool runScript(const QString& text, bool processEvents, const QString& fileName, const QString& title) override;
    QStringList runScriptOutput(const QString& text, bool processEvents, const QString& fileName,
                                const QString& title) override;
    bool isRunning() override { return depth > 0; }
    bool stopRequested() override { return stopFlag; }
    int runDepth() const { return depth; }
    // The context of the runs in progress; null when idle.
    MyESContext* currentContext() const { return context; }

public Q_SLOTS:
    void requestStop() override;

private:
    // Runs the text; true on success, with the output lines when asked.
    bool execute(const QString& text, bool processEvents, const QString& fileName, const QString& title,
                 QStringList* output);
    void enterScript(bool processEvents);
    void leaveScript();
    QStringList outputLines(const ESValue& value);
    void reportThrow(const ESValue& thrown, const QString& title);
    // The value's string form; a script error while converting gives "".
    QString safeText(const ESValue& value);

    int depth = 0;
    bool stopFlag = false;
    MyESContext* context = nullptr;
};

// The environment's script system; set by whoever makes it.
extern ScriptSystem* scriptSystem;

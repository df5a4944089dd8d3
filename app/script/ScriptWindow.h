#pragma once

// The script console: ScriptWindow is the tool window at the bottom of the
// main window; JavaScriptConsole its interactive prompt, which evaluates one
// line at a time in a context kept from line to line (MyESContext2) and
// prints the value or the error below it.

#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/ConsoleWidget.h"
#include "script/engine/ESContext.h"
#include "script/host/JavaScriptConsoleInterface.h"

#include <cstdint>

class Q3WidgetStack;
class RezovoWindow;

// The console's context: every eleventh poll lets the toolkit process its
// pending events, so "Stop" can reach a running line.
class MyESContext2 : public ESContext {
public:
    bool poll() override;

    uint32_t pollCount = 0;
    uint8_t running = 0;
    // Set by a test: a line stops after that many polls (0: never).
    uint32_t pollLimit = 0;
    uint64_t totalPolls = 0;
};

class JavaScriptConsole : public ConsoleWidget, public JavaScriptConsoleInterface {
    Q_OBJECT
public:
    explicit JavaScriptConsole(QWidget* parent);
    ~JavaScriptConsole() override;

    void append(const QString& text) override;
    bool isRunning() const { return context && context->running; }
    // Every new context stops a line after that many polls (0: never).
    void setPollLimit(uint32_t limit) { pollLimit = limit; }

    // Null until the first line.
    MyESContext2* context = nullptr;

public slots:
    void process(const QString& line);
    void stop();
    void deleteContext();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The value's string form; a script error while converting gives its
    // own text.
    QString safeText(const ESValue& value);
    QString thrownText(const ESValue& thrown);

    uint32_t pollLimit = 0;
};

class ScriptWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    ScriptWindow(const QString& caption, QWidget* parent, const char* name, unsigned flags = 0);
    ~ScriptWindow() override;

    QString defaultDockSite(const QString& perspective) override;
    JavaScriptConsole* console() const { return m_console; }

    Q3WidgetStack* pages = nullptr;

public slots:
    void raiseWidget(int id);
    // The console's next line runs in a new context (a target connected).
    void deleteContext() { m_console->deleteContext(); }

private:
    JavaScriptConsole* m_console = nullptr;
    int m_nextPageId = 0;
};

// Makes the script console and registers it under its role, before any
// target connects; a new target's connection gives the next line a new
// context.
void installScriptConsole(RezovoWindow* window);

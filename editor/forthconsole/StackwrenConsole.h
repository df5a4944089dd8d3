#pragma once

// StackwrenConsole: the environment's interactive Forth console. Each line
// the user enters runs in the console's own interpreter; output, errors and
// the "OK" acknowledgements appear in the pane, names complete from the
// dictionary, and the environment words drive the editor, the debugger and
// the browser.

#include "forth/core/ForthInterpreter.h"
#include "forth/core/ForthSource.h"
#include "forth/words/ScriptEngine.h"
#include "gui/lists/ConsoleWidget.h"

#include <memory>
#include <vector>

class RezovoPopupMenu;

// qt_metacast answers the names of the console's three extra bases.
Q_DECLARE_INTERFACE(StackwrenMessageInterface, "StackwrenMessageInterface")
Q_DECLARE_INTERFACE(ScriptEngine, "ScriptEngine")
Q_DECLARE_INTERFACE(AutocompleteInterface, "AutocompleteInterface")

class StackwrenConsole : public ConsoleWidget,
                         public StackwrenMessageInterface,
                         public ScriptEngine,
                         public AutocompleteInterface {
    Q_OBJECT
    Q_INTERFACES(StackwrenMessageInterface ScriptEngine AutocompleteInterface)
public:
    static constexpr int maxLineLength = 255;

    explicit StackwrenConsole(QWidget* parent);
    ~StackwrenConsole() override;

    ForthInterpreter& interpreter() { return interp; }

    // StackwrenMessageInterface
    void output(const QString& text) override;
    void error(const QString& text) override;
    void warning(int32_t line, const QString& file, const QString& text) override;

    // ScriptEngine
    void addMethod(const QString& name, MethodWrapper* wrapper) override;
    void pushString(const QString& text) override;
    void pushInteger(int32_t value) override;
    QString popString() override;
    int32_t popInteger() override;

    // AutocompleteInterface
    QStringList completions(const QString& prefix) override;

    // Fills the context menu: the pane's items, then the history when there is one.
    void fillContextMenu(RezovoPopupMenu* menu);

public slots:
    void process(const QString& text);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void startPrompt();
    void focusConsole();
    void flushOutput();

    // Output collected while a line runs reaches the pane at this size.
    static constexpr int maxPendingOutput = 4096;
    // The room first made for a line's output: with the string's header, a
    // 64-byte block.
    static constexpr int shortOutputRoom = 19;

    ForthInterpreter interp;
    // The source of every line entered while no other line runs, and the
    // length of the line it last held.
    StringSource lineSource{QByteArray()};
    int lineSourceLength = 0;
    QString pendingOutput;
    bool collecting = false;
    std::vector<std::unique_ptr<MethodWrapper>> wrappers;
};

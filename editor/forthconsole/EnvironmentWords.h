#pragma once

// The Forth console's environment words: each is a MethodWrapper that drives
// the main window's active code editor, asks about the debugger, activates an
// action, prints the locals or opens a page in the browser.

#include "forth/words/ScriptEngine.h"

#include <QPointer>

#include <memory>
#include <vector>

class CodeEdit;
class Q3Action;

// Calls one operation of the active code editor; nothing without one.
class EditorMethodWrapper : public MethodWrapper {
public:
    using Member = void (CodeEdit::*)();
    explicit EditorMethodWrapper(Member member) : method(member) {}
    void invoke(ScriptEngine& engine) override;

private:
    Member method;
};

// ( string -- ): inserts the string at the active editor's caret.
class EditorInsert : public MethodWrapper {
public:
    void invoke(ScriptEngine& engine) override;
};

// ( -- flag ): 1 while the target runs or is stopped in the debugger.
class DebuggingQuery : public MethodWrapper {
public:
    void invoke(ScriptEngine& engine) override;
};

// Activates one action of the registry; a disabled or missing one does nothing.
class ActionWrapper : public MethodWrapper {
public:
    explicit ActionWrapper(Q3Action* registryAction);
    void invoke(ScriptEngine& engine) override;

private:
    QPointer<Q3Action> action;
};

// Writes the locals of the innermost call frame; nothing without a debugger.
class PrintLocalsWrapper : public MethodWrapper {
public:
    void invoke(ScriptEngine& engine) override;
};

// ( url -- ): hands the URL to the main window's external browser.
class LaunchBrowserWrapper : public MethodWrapper {
public:
    void invoke(ScriptEngine& engine) override;
};

// Makes the 43 environment words in their order and adds them to the engine;
// the wrappers are kept in owner.
void addEnvironmentWords(ScriptEngine& engine, std::vector<std::unique_ptr<MethodWrapper>>& owner);

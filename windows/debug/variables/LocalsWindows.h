#pragma once

// The locals window (the selected frame's local variables) and the globals
// window (every global of the program), each rebuilt from the debugger at
// every refresh while keeping the rows that still exist.

#include "VariableView.h"
#include "VariableWindow.h"

class LocalsVariableView : public VariableView {
    Q_OBJECT
public:
    explicit LocalsVariableView(QWidget* parent);
    void refresh(DebuggerCallFrame* frame) override;
};

class GlobalsVariableView : public VariableView {
    Q_OBJECT
public:
    explicit GlobalsVariableView(QWidget* parent);
    void refresh(DebuggerCallFrame* frame) override;
};

class LocalsWindow : public VariableWindow {
    Q_OBJECT
public:
    LocalsWindow(const QString& caption, QWidget* parent, const char* name);
    QString defaultDockSite(const QString& perspective) override;

public slots:
    void reset() override;

protected:
    void update() override;

private slots:
    void settingChanged(const QString& key);
};

class GlobalsWindow : public VariableWindow {
    Q_OBJECT
public:
    GlobalsWindow(const QString& caption, QWidget* parent, const char* name);
    QString defaultDockSite(const QString& perspective) override;

public slots:
    void reset() override;

protected:
    void update() override;
};

#pragma once

// ForthConsoleWindow: the tool window that holds the Forth console.

#include "gui/docking/RezovoDockWindow.h"

class StackwrenConsole;

class ForthConsoleWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    explicit ForthConsoleWindow(QWidget* parent);
    ~ForthConsoleWindow() override;

    QString defaultDockSite(const QString& perspective) override;
    StackwrenConsole* console() const { return m_console; }

private:
    StackwrenConsole* m_console;
};

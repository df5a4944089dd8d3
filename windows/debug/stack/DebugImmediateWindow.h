#pragma once

// DebugImmediateWindow: an expression console. While debugging, the
// debugger evaluates each line in the current frame and the value tree is
// printed whole; otherwise the line is worked out as an integer.

#include "gui/docking/RezovoDockWindow.h"

class ConsoleWidget;

class DebugImmediateWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    DebugImmediateWindow(const QString& caption, QWidget* parent, const char* name);
    ~DebugImmediateWindow() override;

    QString defaultDockSite(const QString& perspective) override;
    ConsoleWidget* console() const { return m_console; }
    void append(const QString& text);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

protected slots:
    void inputReady(const QString& text);

private:
    void evaluate(const QString& text);

    ConsoleWidget* m_console = nullptr;
};

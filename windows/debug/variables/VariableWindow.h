#pragma once

// VariableWindow: the display window that shows one variable view (locals,
// globals, autos and the watches) with its tool buttons, and writes the
// view's rows as aligned text to a new editor or the clipboard.

#include "gui/lists/ListViewPrinter.h"
#include "windows/debug/DisplayWindow.h"

class RezovoAction;
class VariableView;

class VariableWindow : public DisplayWindow, public ListViewPrinter {
    Q_OBJECT
public:
    VariableWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent,
                   const char* name, unsigned flags = 0);

    VariableView* view() const { return m_view; }
    RezovoAction* exportAction() const { return m_exportAction; }
    RezovoAction* copyAction() const { return m_copyAction; }

    // "*DockRightMiddle" in the "Debug" perspective, else "DockRightMiddle".
    static QString debugDockSite(const QString& perspective);

public slots:
    void exportAsText();
    void copyToClipboard();

protected:
    // Called once by the concrete constructor after it made its view; an
    // empty idle message means no status messages.
    void setView(VariableView* view, const QString& idleMessage, int kind);
    virtual void addToolbarItems();

private:
    VariableView* m_view = nullptr;
    RezovoAction* m_exportAction = nullptr;
    RezovoAction* m_copyAction = nullptr;
};

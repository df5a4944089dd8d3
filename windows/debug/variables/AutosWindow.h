#pragma once

// AutosWindow: the values of the expressions on the source line at the
// caret of the active code editor. Rows found at one stop stay for one more
// stop, so after a step the window shows the new line and the line left.

#include "VariableWindow.h"

#include <QPointer>
#include <QSet>

class CodeEdit;
class WatchVariableView;

class AutosWindow : public VariableWindow {
    Q_OBJECT
public:
    AutosWindow(const QString& caption, QWidget* parent, const char* name);
    QString defaultDockSite(const QString& perspective) override;

    // The next update keeps the rows (the main window sets it on each stop).
    void keepRows() { m_keep = true; }
    // Scans the caret line of the active code editor.
    void scanCaretLine();

public slots:
    void reset() override;

protected:
    void update() override;

private:
    void addExpression(const QString& text);
    void deleteTopLevelRows();

    bool m_keep = false;
    QPointer<CodeEdit> m_editor;
    QString m_lineText;
};

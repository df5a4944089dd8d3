#pragma once

// WatchWindow: one of the four watch windows, a list of expressions kept
// across stops, debug sessions and (through the session file) runs, each
// evaluated in the scope of its own file and line. The window that refreshed
// last after a stop is the active one, which other windows' add-to-watch
// commands use.

#include "gui/core/ToolkitInterfaces.h"
#include "qtx/Path.h"
#include "windows/debug/variables/VariableWindow.h"

#include <QTimer>

class Q3ListViewItem;
class RezovoComboBoxQt4;
class VariableViewItem;
class WatchVariableView;

class WatchWindow : public VariableWindow, public SessionObject {
    Q_OBJECT
public:
    WatchWindow(const QString& caption, const QString& windowName, QWidget* parent, const char* name);

    // The window add-to-watch commands go to; null until a window refreshed
    // after a stop or a session made one active.
    static WatchWindow* activeWatchWindow();
    static void setActiveWatchWindow(WatchWindow* window);
    // 3 to 6 for "Watch1Window" to "Watch4Window", else 0.
    static int kindIndex(const QString& windowName);
    // The timer period of an update-frequency entry; 0 for "Never" and
    // indexes outside the table.
    static int updatePeriod(int index);

    WatchVariableView* watchView() const;
    QTimer* updateTimer() const { return m_timer; }
    RezovoComboBoxQt4* frequencyBox() const { return m_frequency; }

    QString defaultDockSite(const QString& perspective) override;

    // Watches the expression under the name in the scope of the file and its
    // 1-based line, or selects the row that already watches it.
    void addWatch(const Path& file, int line, const QString& name, const QString& expression);
    void addWatch(const Path& file, int line, const QString& expression)
    {
        addWatch(file, line, expression, expression);
    }
    void addWatch(const QString& expression) { addWatch(Path(), 0, expression, expression); }
    void addWatchExpression(const QString& name, const QString& expression) { addWatch(Path(), 0, name, expression); }
    // Deletes the first top-level row named by the text.
    void removeWatch(const QString& text);
    // Deletes the first top-level row that watches the expression, whatever
    // its name.
    void removeWatchExpression(const QString& expression);
    void clearWatches();

    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;

public slots:
    void start(ProjectElement* project, const QString& configuration) override;
    void reset() override;
    void editorLinesChanged(const Path& file, int line, int delta);
    void timerUpdate();
    void renamedItem(Q3ListViewItem* item, int column, const QString& text);
    void clickedItem(Q3ListViewItem* item, const QPoint& point, int column);
    void comboActivated(int index);

protected:
    void update() override;
    void addToolbarItems() override;

private:
    void startTimer(int index);
    void keepPlaceholderLast();
    VariableViewItem* topLevelRow(int index) const;

    VariableViewItem* m_renaming = nullptr;
    QString m_clickedText;
    QTimer* m_timer = nullptr;
    RezovoComboBoxQt4* m_frequency = nullptr;
};

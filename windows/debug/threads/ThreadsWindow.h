#pragma once

// ThreadsWindow: the threads of the target's operating system as the
// project's threads script reports them, with queues and up to sixteen
// further lists; activating a thread shows the program as that thread left
// it.

#include "ThreadsScript.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/lists/ListViewPrinter.h"
#include "qtx/Path.h"
#include "windows/debug/DisplayWindow.h"

class DropdownAction;
class RezovoAction;
class RezovoPopupMenu;
class RezovoSplitter;

class ThreadsWindow : public DisplayWindow, public ListViewPrinter, public SessionObject {
    Q_OBJECT
public:
    ThreadsWindow(const QString& caption, QWidget* parent, const char* name);
    ~ThreadsWindow() override;

    // The window the main window's thread operations use; null without one.
    static ThreadsWindow* instance();

    QString defaultDockSite(const QString& perspective) override;
    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;

    // Runs the script file followed by the call text in the context.
    static ESCompletion runScript(ThreadsWindow* window, ESContext* context, const QString& callText);

    void resetLists();
    void clearLists();
    quint32 threadLocalStorage();
    QString threadName(quint32 address);
    QStringList threadNames();
    QString currentThreadName() const;
    void selectThread(const QString& name);

    // The script and its limit, set by switched() or by the caller.
    void setScriptPath(const Path& path) { scriptPath = path; }
    Path script() const { return scriptPath; }
    void setMaximumThreads(int maximum) { maxThreads = maximum; }
    int maximumThreads() const { return maxThreads; }
    bool isScriptEnabled() const { return enabled; }
    RezovoListView* mainListView() const { return mainList; }
    RezovoListView* additionalList(int index) const { return lists[index]; }
    ThreadsWindowListViewItem* currentThreadRow() const { return currentThread; }
    RezovoPopupMenu* listsMenuPopup() const { return listsMenu; }

public slots:
    void start(ProjectElement* project, const QString& configuration) override;
    void switched(ProjectElement* project, const QString& configuration) override;
    void reset() override;
    void update() override;

private slots:
    void refresh();
    void switchToThread();
    void editScript();
    void reload();
    void activated(int id);

protected:
    void addContextMenuItems(QMenu* menu) override;

private:
    void reportFailure(ESContext* context, const ESCompletion& completion,
                       const ThreadsWindowScriptObjectClass& object);
    void locateWith(ThreadsWindowListViewItem* row);

    RezovoAction* reloadAction = nullptr;
    RezovoAction* editScriptAction = nullptr;
    RezovoAction* refreshAction = nullptr;
    RezovoPopupMenu* listsMenu = nullptr;
    DropdownAction* showListsAction = nullptr;
    RezovoSplitter* splitter = nullptr;
    RezovoListView* mainList = nullptr;
    RezovoListView* lists[ThreadsWindowScriptObjectClass::ListCount] = {};
    bool enabled = false;
    ThreadsWindowListViewItem* currentThread = nullptr;
    Path scriptPath;
    int maxThreads = 0;
    bool maxMessageShown = false;
};

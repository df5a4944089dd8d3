#pragma once

// DisplayWindow: the base of the debugger's display tool windows. It follows
// the main window's debugger signals, keeps a hidden window from reading the
// target until it is shown again, shows a status message in the subclass's
// list while that list is empty, and gives the window its context menu.

#include "gui/docking/RezovoDockWindow.h"

#include <QStringList>

class ProjectElement;
class QMenu;
class RezovoListView;
class RezovoWindow;
class SymbolicDebuggerInterface;

class DisplayWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    DisplayWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent,
                  const char* name, unsigned flags, bool followInvalidate);
    ~DisplayWindow() override;

    // The main window, or null before it exists.
    static RezovoWindow* mainWindow();
    // The main window's debugger, asked again at each use; null without one.
    static SymbolicDebuggerInterface* debugger();
    static bool targetConnected();

    bool isUpToDate() const { return m_upToDate; }
    // The list that shows the status message (not owned) and the message
    // shown while the target is stopped.
    void setMessageView(RezovoListView* view, const QString& idle);
    void updateMessage();
    void refreshIfStale();

    // Writes the lines to the file, each followed by a line feed; false when
    // the file cannot be written.
    bool saveLinesTo(const QString& fileName);

protected:
    virtual void update() = 0;
    virtual bool canSaveText() { return false; }
    virtual QStringList textLines() { return QStringList(); }
    virtual void addContextMenuItems(QMenu* menu) { (void)menu; }
    void setMessage(const QString& text);
    void contextMenuEvent(QContextMenuEvent* event) override;

public slots:
    void invalidate();
    virtual void onConnect();
    virtual void onDisconnect();
    virtual void start(ProjectElement* project, const QString& configuration);
    virtual void switched(ProjectElement* project, const QString& configuration);
    virtual void reset();
    void showEvent(QShowEvent* event) override;
    virtual void targetExecuting();

private slots:
    void refresh();
    void saveToFile();
    void exportToRezovo();

private:
    void invalidateAndRefresh();

    bool m_upToDate = true;
    RezovoListView* m_messageView = nullptr;
    QString m_idleMessage;
};

#pragma once

// MainWindowInterface: the main-window operations that the toolkit and the
// GUI layers below the main window call. The main window implements it and
// publishes itself; until then mainWindowInterface() is null and callers test
// it. Every operation has a harmless default, so a test's fake overrides only
// what it checks.

#include <QIcon>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

class MainWindowInterface {
public:
    virtual ~MainWindowInterface();

    // The main window itself, the parent of top-level tool windows.
    virtual QWidget* mainWidget() const { return nullptr; }
    // The icon every dialog and tool window takes.
    virtual QIcon windowIcon() const { return QIcon(); }
    // "<product> V<version>", the start of window captions.
    virtual QString captionPrefix() const;

    // Tool windows by name.
    virtual void showWindow(const QString& name) { (void)name; }
    virtual void hideWindow(const QString& name) { (void)name; }
    virtual void toggleWindow(const QString& name) { (void)name; }
    virtual void focusWindow(const QString& name) { (void)name; }

    // The editor that has the focus (any kind), and the code editor among them.
    virtual QWidget* activeEditWidget() const { return nullptr; }
    virtual QWidget* activeCodeEdit() const { return nullptr; }
    // Opens a file in its editor at a one-based line (0: keep the position).
    virtual bool openFile(const QString& path, int line = 0)
    {
        (void)path;
        (void)line;
        return false;
    }
    // A new untitled text document holding the lines; null when not made.
    virtual QWidget* newTextDocument(const QString& name, const QStringList& lines)
    {
        (void)name;
        (void)lines;
        return nullptr;
    }

    // The environment's state (editing, building, debugging, ...), 0 at rest.
    virtual int environmentState() const { return 0; }
    virtual QString activePerspective() const { return QString(); }
    virtual void setPerspective(const QString& name) { (void)name; }

    // Toolbars with big pixmaps.
    virtual bool usesBigPixmaps() const { return false; }
    // True while the dock layout is being restored.
    virtual bool restoringDockLayout() const { return false; }
    virtual void setUpdatesEnabled(bool enabled) { (void)enabled; }
    virtual bool updatesEnabled() const { return true; }
    // Opens the URL in the user's default browser.
    virtual void externalBrowserShowURL(const QString& url) { (void)url; }
    // Routes a message source's messages to the main build log.
    virtual void connectMessageSource(QObject* source) { (void)source; }
};

// The process's main window; null until the main window publishes itself.
MainWindowInterface* mainWindowInterface();
// Publishes the main window (null withdraws it).
void setMainWindowInterface(MainWindowInterface* window);

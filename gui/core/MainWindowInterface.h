#pragma once

// MainWindowInterface: the main-window operations that the toolkit and the
// GUI layers below the main window call. The main window implements it and
// publishes itself; until then mainWindowInterface() is null and callers test
// it. Every operation has a harmless default, so a test's fake overrides only
// what it checks.

#include "Edit.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class Bookmark;
class BuildLogInterface;
class FileType;
class HUD;
class ProjectElement;
class Path;
class PropertyClass;
class PropertyEditor;
class QObject;
class QWidget;
class WindowGroup;

class MainWindowInterface {
public:
    virtual ~MainWindowInterface();

    // The main window itself, the parent of top-level tool windows.
    virtual QWidget* mainWidget() const { return nullptr; }
    // The icon every dialog and tool window takes.
    virtual QIcon windowIcon() const { return QIcon(); }
    // "<product> V<version>", the start of window captions.
    virtual QString captionPrefix() const;

    // Tool windows by name: the tool window of that window name, shown,
    // hidden, toggled or focused as by the forms that take the window.
    virtual void showWindow(const QString& name);
    virtual void hideWindow(const QString& name);
    virtual void toggleWindow(const QString& name);
    virtual void focusWindow(const QString& name);

    // Windows by pointer. Showing walks up from the window: the nearest
    // window group shows it as current (with focus when asked), every other
    // ancestor and any HUD is shown. Hiding goes to the nearest group, else
    // the window hides itself. Focusing shows with focus and gives the focus
    // to the end of the window's focus-proxy chain. These forms are not
    // virtual, so a main window overriding the older forms hides none of them.
    void showWindow(QWidget* window, bool focus = false);
    void hideWindow(QWidget* window);
    void toggleWindow(QWidget* window);
    void focusWindow(QWidget* window);
    // Focuses the widget of a document.
    void focusEdit(Edit* edit);
    // Recomputes the environment's actions for the focus widget.
    virtual void updateGUI(QWidget* focus) { (void)focus; }

    // The editor that has the focus (any kind), and the code editor among them.
    virtual QWidget* activeEditWidget() const { return nullptr; }
    virtual QWidget* activeCodeEdit() const { return nullptr; }
    // True while the Control key is held down; find opens the incremental bar then.
    virtual bool controlKeyDown() const { return false; }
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
    // Every perspective the main window offers; by default "Standard",
    // "Debug" and the active one.
    virtual QStringList perspectiveNames() const;
    // A new hidden HUD with a new UUID under the main window; null without one.
    virtual HUD* createHUD();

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

    // The configuration shown in the build-configuration box.
    virtual QString buildConfiguration() const { return QString(); }
    // The element of the project explorer's current item; null when that
    // item carries none or there is no current item.
    virtual ProjectElement* currentExplorerElement() const { return nullptr; }
    // The element of the explorer's active project item, or null.
    virtual ProjectElement* activeProjectElement() const { return nullptr; }
    // Reloads the open editors whose files changed on disk.
    virtual void refreshEditors() {}
    // Closes and loads the solution again, keeping the session.
    virtual void reloadProject() {}
    // Marks the element's explorer item as built (redrawn when the mark is new).
    virtual void markElementBuilt(ProjectElement* element) { (void)element; }
    // The environment's main build log, or null.
    virtual BuildLogInterface* mainBuildLog() { return nullptr; }
    // Empties the main build log and shows it.
    virtual void clearAndShowBuildLog();
    // A new build-log pane of the output window under the name, connected
    // as a message source and kept for the life of the process; null when
    // the window cannot make one.
    virtual BuildLogInterface* createBuildLogPane(const QString& name)
    {
        (void)name;
        return nullptr;
    }
    // Raises the output window's pane of that name and shows the window.
    virtual void showOutputPane(const QString& name) { (void)name; }
    // Opens a dropped or chosen solution file as the solution.
    virtual void openSolutionFile(const QString& path) { (void)path; }
    // The explorer made another project active.
    virtual void activeProjectElementChanged(ProjectElement* project) { (void)project; }
    // Opens a file as text with the caret at a 0-based line (-1: keep the
    // position) and column.
    virtual bool openFileAtCaret(const QString& path, int line, int column)
    {
        (void)column;
        return openFile(path, line < 0 ? 0 : line + 1);
    }
    // Records an opened solution in the project history.
    virtual void addProjectHistory(const QString& path, const QString& title)
    {
        (void)path;
        (void)title;
    }

    // Documents.
    virtual bool externalEditorSpecified() const { return false; }
    virtual void openWithExternalEditor(const QString& path) { (void)path; }
    virtual void openBinaryFile(const QString& path, bool editable)
    {
        (void)path;
        (void)editable;
    }
    // Focuses an editor already open on the path; false when there is none.
    virtual bool focusEdit(const QString& path)
    {
        (void)path;
        return false;
    }
    // Opens a text document, read-only when asked (a document already open
    // keeps its mode); the editor or null.
    virtual QWidget* openTextFile(const QString& path, bool readOnly)
    {
        (void)path;
        (void)readOnly;
        return nullptr;
    }
    // Reformats a code editor's text with the external formatter.
    virtual void sourceFormat(QWidget* editor) { (void)editor; }
    // Shows the query with the selected word of a code editor for "%1".
    virtual void executeQuery(QWidget* editor, const QString& query)
    {
        (void)editor;
        (void)query;
    }
    // The registered file type of a path, or null.
    virtual FileType* fileTypeFor(const QString& path)
    {
        (void)path;
        return nullptr;
    }
    // Reloads a text document whose file changed since it was loaded.
    virtual void reloadIfChanged(QWidget* editor) { (void)editor; }

    // Opens or finds a text document in a window group (null: the usual
    // one); a new document takes the mode, the codec (empty: the default)
    // and the icon. Not virtual: it goes to openTextDocument.
    Edit* openTextFile(const QString& path, Edit::ModState mode, const QString& codec, const QPixmap& pixmap,
                       WindowGroup* group = nullptr)
    {
        return openTextDocument(path, mode, codec, pixmap, group);
    }
    // By default the older form, which knows no group.
    virtual Edit* openTextDocument(const QString& path, Edit::ModState mode, const QString& codec,
                                   const QPixmap& pixmap, WindowGroup* group);
    // The open editors; the active one first, each once.
    virtual QList<Edit*> editorActivationList() const { return {}; }
    void collectEditors(QList<Edit*>& list) const { list.append(editorActivationList()); }
    // The document of the focused widget, else of the current group.
    virtual Edit* activeEdit(bool useCurrentGroup) const
    {
        (void)useCurrentGroup;
        return nullptr;
    }
    virtual Edit* findCodeEditByPath(const QString& path) const
    {
        (void)path;
        return nullptr;
    }
    // Makes the configuration current in the build-configuration box.
    virtual void setBuildConfiguration(const QString& name) { (void)name; }
    // A new dedicated editor for the option (constructed without a value),
    // or null when the option's type chooses the editor.
    virtual PropertyEditor* createPropertyEditor(PropertyClass* propertyClass)
    {
        (void)propertyClass;
        return nullptr;
    }
    // True for the options createPropertyEditor has an editor of its own for.
    virtual bool isSpecialProperty(PropertyClass* propertyClass) const
    {
        (void)propertyClass;
        return false;
    }
    virtual void editProjectConfigurations() {}
    // Runs the options dialog on the named page.
    virtual void viewEnvironmentOptionsDialog(const QString& page) { (void)page; }
    virtual void openToolsDotXML() {}
    virtual void keyboardMapClicked() {}
    // Tools menu for an element (null: none) or for a plain file location.
    virtual void populateToolsMenu(ProjectElement* element) { (void)element; }
    virtual void populateToolsMenuForFile(const Bookmark& location) { (void)location; }
    // A short text in the status bar.
    virtual void showMessage(const QString& text) { (void)text; }
    virtual void updateDebugActions() {}
    // Runs a file by its file type.
    virtual void runFile(const Path& file) { (void)file; }
};

// The process's main window; null until the main window publishes itself.
MainWindowInterface* mainWindowInterface();
// Publishes the main window (null withdraws it).
void setMainWindowInterface(MainWindowInterface* window);

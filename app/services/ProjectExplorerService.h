#pragma once

// ProjectExplorerService: what the main window and the libraries below the
// project explorer ask of it. The explorer's installer registers the real
// one; until then every operation answers as an explorer with no solution.

#include "SourceControlTypes.h"
#include "qtx/Path.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class Bookmark;
class ProjectElement;
class ProjectLoadProgressInterface;
class ProjectWindowHooks;
class PropertyClass;
class QDomDocument;
class QDomElement;
class QObject;
class QWidget;

class ProjectExplorerService {
public:
    virtual ~ProjectExplorerService();

    // The explorer window (a ProjectWindow); null while there is none.
    virtual QWidget* window() const { return nullptr; }
    // Whether the widget is the explorer or lies inside it.
    virtual bool owns(const QWidget* widget) const
    {
        (void)widget;
        return false;
    }

    // The clipboard and undo states of the explorer's selection.
    virtual bool canCut() const { return false; }
    virtual bool canCopy() const { return false; }
    virtual bool canPaste() const { return false; }
    virtual bool canRename() const { return false; }
    virtual bool canDelete() const { return false; }
    virtual bool canUndo() const { return false; }
    virtual bool canRedo() const { return false; }

    virtual void refresh() {}
    virtual void focusProperties() {}
    virtual void setPerspective(const QString& perspective) { (void)perspective; }
    virtual void projectPropertiesChanged(ProjectElement* element) { (void)element; }
    virtual void updateSourceControlActions() {}

    // The active project's element, the current item's element (null for
    // none and for the item kinds 4 and 9) and the current item's kind (-1
    // without one).
    virtual ProjectElement* activeProjectElement() const { return nullptr; }
    virtual ProjectElement* currentElement() const { return nullptr; }
    virtual int currentItemKind() const { return -1; }
    // Makes the selected project item active, else the first project.
    virtual void setActiveProject() {}
    // An empty or unknown name makes the first project active.
    virtual void setActiveProjectByName(const QString& name) { (void)name; }
    virtual void setBuildConfiguration(const QString& configuration) { (void)configuration; }
    virtual void refreshConfigurationItems() {}
    // Selects the file's item (active project first), revealing it when the
    // explorer follows the editor.
    virtual void selectFileItem(const Path& path) { (void)path; }
    // Adds the file under the element's project; false when it was not added.
    virtual bool addFileToProject(ProjectElement* folder, const QString& file, bool ask)
    {
        (void)folder;
        (void)file;
        (void)ask;
        return false;
    }
    virtual void editProperty() {}
    virtual void importFile(ProjectElement* element, PropertyClass* option, const QString& configuration)
    {
        (void)element;
        (void)option;
        (void)configuration;
    }
    virtual void openPropertyFile(ProjectElement* element, PropertyClass* option, const QString& configuration)
    {
        (void)element;
        (void)option;
        (void)configuration;
    }

    // Solutions: true when the solution is open, closed or written.
    virtual bool loadSolution(const Path& path, ProjectLoadProgressInterface* progress)
    {
        (void)path;
        (void)progress;
        return false;
    }
    virtual void closeSolution() {}
    virtual bool saveSolution() { return false; }
    virtual bool solutionChangedOnDisk() const { return false; }
    virtual void checkProjectChanged() {}
    virtual bool isSolutionFile(const Path& path) const
    {
        (void)path;
        return false;
    }

    // Source control of the loaded solution.
    virtual void connectSourceControl() {}
    virtual bool sourceControlConfigured() const { return false; }
    virtual void runSourceControlCommand(int operation) { (void)operation; }
    // The item registered under the relative path: false when there is
    // none, else true with its status when asked for.
    virtual bool itemForRelativePath(const QString& relativePath, SourceControlItemStatus* status) const
    {
        (void)relativePath;
        (void)status;
        return false;
    }
    // Per plain operation code 0 to 8, how many of the paths' items it
    // applies to.
    virtual QVector<int> sourceControlApplicability(const QStringList& relativePaths) const
    {
        (void)relativePaths;
        return QVector<int>(9, 0);
    }
    // Runs the operation over the paths' items.
    virtual void runSourceControlCommandOnPaths(const QStringList& relativePaths, int operation)
    {
        (void)relativePaths;
        (void)operation;
    }
    // Compares the path's item with the repository's revision.
    virtual void compareWithRepository(const QString& relativePath, const QString& revision)
    {
        (void)relativePath;
        (void)revision;
    }

    // Build marks: kept before a build, dropped below the element for a
    // rebuild or clean, set when a group of the element ended.
    virtual void snapshotBuildMarks() {}
    virtual void clearBuildStatus(ProjectElement* element) { (void)element; }
    virtual void markElementBuilt(ProjectElement* element) { (void)element; }

    // The explorer's signals (message(QString), fileSaved(Path) ...) come
    // from this object; null without an explorer.
    virtual QObject* signalSource() const { return nullptr; }

    // The edition window's extension of the explorer; not owned.
    virtual void setProjectWindowHooks(ProjectWindowHooks* hooks) { (void)hooks; }
    // Adds a folder of that name and file filter under the parent element
    // through the explorer (with undo); the new folder, null without an
    // explorer.
    virtual ProjectElement* addFolder(ProjectElement* parent, const QString& name, const QString& filter)
    {
        (void)parent;
        (void)name;
        (void)filter;
        return nullptr;
    }
};

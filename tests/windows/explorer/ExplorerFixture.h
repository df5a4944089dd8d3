/*
 * Puts one explorer window into a small world of its own and takes that world down again. The
 * fixture's constructor redirects the cached user directory, publishes the settings, project
 * system and main window through globals, and creates the window last, because it is built on top
 * of them. Tests then load a solution, read the rows back from the list view and compare the
 * strings the main window collected. As the globals are shared by the whole process, two fixtures
 * must not be alive at once.
 */
#pragma once

// The explorer on the offscreen platform over a real ARM project system, a
// settings store of its own and a main window that records what the
// explorer asks of it.

#include "gui/output/ProjectLoadProgress.h"
#include "windows/explorer/LoadErrorLocation.h"
#include "windows/explorer/ProjectWindow.h"

#include "ZqPaths.h"
#include "gui/core/Edit.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "project/builder/Bookmark.h"
#include "project/environment/UserDirectory.h"
#include "project/model/ProjectElement.h"
#include "toolchains/ARMProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// An open editor that records what it was asked to load.
class LoadRecordingEdit : public Edit {
public:
    explicit LoadRecordingEdit(const QString& file) : m_path(file) {}
    QWidget* editWidget() override { return nullptr; }
    Path path() const override { return Path(m_path); }
    // Notes the path and reports success without touching the file; path() keeps the constructor's
    // value whatever is loaded.
    bool load(const Path& file) override
    {
        loads << file.toString();
        return true;
    }
    bool isModified() const override { return false; }
    bool save() override { return true; }
    bool close(bool) override { return true; }
    QStringList loads;

private:
    QString m_path;
};

// Requests are appended to lists or counted, while queries are answered from public fields that a
// test sets beforehand. Order and repeats survive within one list, but not between two lists.
class RecordingMainWindow : public MainWindowInterface {
public:
    void openSolutionFile(const QString& path) override { solutionsOpened << path; }
    bool openFileAtCaret(const QString& path, int line, int column) override
    {
        placed << QStringLiteral("%1:%2:%3").arg(path).arg(line).arg(column);
        return true;
    }
    QString buildConfiguration() const override { return configuration; }
    void addProjectHistory(const QString& path, const QString& title) override { history << path + "|" + title; }
    // A null element is noted as "-", so a call without an element still leaves an entry.
    void populateToolsMenu(ProjectElement* element) override { toolsFor << (element ? element->name() : "-"); }
    void populateToolsMenuForFile(const Bookmark& location) override { toolsFor << "file:" + location.filePath(); }
    void showMessage(const QString& text) override { messages << text; }
    void runFile(const Path& file) override { ran << file.toString(); }
    void refreshEditors() override { ++editorRefreshes; }
    void reloadProject() override { ++projectReloads; }
    // Leaves the configuration field alone: buildConfiguration() keeps answering "Debug" until a
    // test assigns the field itself.
    void setBuildConfiguration(const QString& name) override { configurationsSet << name; }
    BuildLogInterface* mainBuildLog() override { return buildLog; }
    QWidget* activeEditWidget() const override { return editWidget; }
    bool externalEditorSpecified() const override { return externalEditor; }
    void openWithExternalEditor(const QString& path) override { externallyOpened << path; }
    int environmentState() const override { return state; }
    bool openFile(const QString& path, int line) override
    {
        opened << QStringLiteral("%1:%2").arg(path).arg(line);
        return true;
    }
    // A path missing from the map yields null, meaning no open editor. Keys must match the
    // requested string exactly.
    Edit* findCodeEditByPath(const QString& path) const override { return editors.value(path); }

    QStringList solutionsOpened;
    QStringList placed;
    QStringList history;
    QStringList toolsFor;
    QStringList messages;
    QStringList ran;
    int editorRefreshes = 0;
    int projectReloads = 0;
    QStringList configurationsSet;
    BuildLogInterface* buildLog = nullptr;
    QWidget* editWidget = nullptr;
    bool externalEditor = false;
    QStringList externallyOpened;
    int state = 0;
    QStringList opened;
    // Borrowed pointers: the test owns the editors and must keep them alive while the window may
    // ask for them.
    QMap<QString, Edit*> editors;
    QString configuration = QStringLiteral("Debug");
};

class ExplorerTest : public ::testing::Test {
protected:
    // The old directory is copied in the initialiser list, before the body overwrites it, so the
    // destructor can put it back.
    ExplorerTest() : savedRoot(cachedRootUserDir())
    {
        cachedRootUserDir() = userRoot.path();
        settings = std::make_unique<EnvironmentSettings>(false);
        settings->setSavingEnabled(false);
        setEnvironmentSettings(settings.get());
        settings->initialize();
        system = std::make_unique<ARMProjectSystem>(QStringLiteral("$(RezovoDir)/targets/project_templates.xml"),
                                                    QStringList(), false);
        g_projectSystem = system.get();
        setMainWindowInterface(&mainWindow);
        window = std::make_unique<ProjectWindow>(QStringLiteral("&Project Explorer"), QPixmap(),
                                                 "ProjectExplorerWindow", nullptr);
        g_projectWindow = window.get();
        window->resize(400, 600);
    }
    ~ExplorerTest() override
    {
        // The solution is closed while the window, main window and project system still exist.
        // After that each global is cleared before its object is destroyed, so it never points to
        // a dead one.
        window->closeSolution();
        window.reset();
        setMainWindowInterface(nullptr);
        g_projectSystem = nullptr;
        system.reset();
        setEnvironmentSettings(nullptr);
        settings.reset();
        cachedRootUserDir() = savedRoot;
    }

    // The field is named by a member pointer, as in set(&EnvironmentSettings::field, "1"). The
    // value is stored before the change is announced, so a listener reads the new one.
    void set(EnvironmentPropertyValue* EnvironmentSettings::*field, const QString& value)
    {
        (settings.get()->*field)->setValue(value);
        settings->settingChanged((settings.get()->*field)->propertyClass()->name());
    }

    // A failed open ends just this helper, not the calling test, since ASSERT_TRUE returns from
    // the function it stands in.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Loads the file; false when the explorer refused it.
    bool load(const QString& path, ProjectLoadProgressInterface* progress = nullptr)
    {
        // A local copy is handed over, so the caller's string stays untouched whatever
        // loadSolution does with its argument.
        QString name = path;
        return window->loadSolution(name, progress);
    }

    // Every row in list order.
    QList<ProjectItem*> rows() const
    {
        // Walks depth first with an explicit stack: a row A with children B and C, where B holds
        // D, gives A, B, D, C.
        QList<ProjectItem*> list;
        QList<Q3ListViewItem*> stack;
        for (Q3ListViewItem* top = window->listView()->firstChild(); top; top = top->nextSibling()) {
            stack << top;
            while (!stack.isEmpty()) {
                Q3ListViewItem* item = stack.takeLast();
                list << static_cast<ProjectItem*>(item);
                QList<Q3ListViewItem*> children;
                // Prepending reverses the children, so takeLast() fetches the first child first.
                for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
                    children.prepend(child);
                stack << children;
            }
        }
        return list;
    }

    // Compares column 0 exactly and returns the first match in list order, or null. Equal texts
    // further down cannot be reached this way.
    ProjectItem* row(const QString& text) const
    {
        for (ProjectItem* item : rows())
            if (item->text(0) == text)
                return item;
        return nullptr;
    }

    // As members, the temporary directories outlive the destructor's body, so their files are
    // deleted after the window and settings are gone.
    QTemporaryDir userRoot;
    QString savedRoot;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<ARMProjectSystem> system;
    RecordingMainWindow mainWindow;
    std::unique_ptr<ProjectWindow> window;
    QTemporaryDir dir;
};

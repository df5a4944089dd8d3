// The managed section of a CMakeLists.txt: read when the solution loads,
// rewritten by the commands that add, remove and configure sources, after
// which the main window reloads the project.

#include "CMakeListsDialog.h"
#include "ProjectWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace {

// Returns a reference to a function-local static, so the setter can assign through it and the
// commands can call through it. The callback is therefore shared by every ProjectWindow, not held
// per window.
ProjectWindow::NewCFileRunner& newCFileRunner()
{
    static ProjectWindow::NewCFileRunner runner;
    return runner;
}

// The named CMakeLists.txt, relative names taken from the solution's directory.
QString managedCMakeLists()
{
    if (!g_projectSystem || !g_projectSystem->solution())
        return QString();
    const QString name = g_projectSystem->solution()->property(QStringLiteral("cmakelists_file_name"));
    // An empty or absolute name is returned unchanged, so callers must test for empty. With
    // solution directory C:/fw, the name CMakeLists.txt becomes C:/fw/CMakeLists.txt.
    if (name.isEmpty() || !QDir::isRelativePath(name))
        return name;
    return g_projectSystem->solutionDirectory() + QLatin1Char('/') + name;
}

ProjectWindow::DialogRunner& dialogRunner()
{
    static ProjectWindow::DialogRunner runner;
    return runner;
}

ProjectWindow::ExistingFileChooser& existingFileChooser()
{
    static ProjectWindow::ExistingFileChooser chooser;
    return chooser;
}

// Picks the parent widget for dialogs, using the fallback when there is no main window or it has
// no widget.
QWidget* mainWidgetOr(QWidget* fallback)
{
    MainWindowInterface* window = mainWindowInterface();
    QWidget* widget = window ? window->mainWidget() : nullptr;
    return widget ? widget : fallback;
}

} // namespace

void ProjectWindow::setNewCFileRunner(NewCFileRunner runner)
{
    newCFileRunner() = std::move(runner);
}

void ProjectWindow::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

// An installed runner replaces the modal exec() and supplies the result code, which the caller
// compares with QDialog::Accepted.
int ProjectWindow::runDialog(QDialog* dialog)
{
    return dialogRunner() ? dialogRunner()(dialog) : dialog->exec();
}

void ProjectWindow::setExistingFileChooser(ExistingFileChooser chooser)
{
    existingFileChooser() = std::move(chooser);
}

// Loads the section markers and the managed text into m_cmake, and gives the tree row that stands
// for the CMake project its file path. The editing commands later take their target file from that
// row.
void ProjectWindow::readCMakeLists()
{
    ProjectElement* solution = g_projectSystem ? g_projectSystem->solution() : nullptr;
    if (!solution)
        return;
    m_cmakeStartMarker = solution->property(QStringLiteral("cmakelists_start_section"));
    m_cmakeEndMarker = solution->property(QStringLiteral("cmakelists_end_section"));
    const QStringList names =
        solution->property(QStringLiteral("cmakelists_project")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The names form a path down the tree, one level each: "App;Boot" finds App among the
    // top-level rows, then Boot among App's children.
    Q3ListViewItem* level = m_view->firstChild();
    ProjectItem* found = nullptr;
    for (const QString& name : names) {
        // Cleared at each level so that a miss further down leaves no match. Otherwise the parent
        // matched before it would receive the CMakeLists path.
        found = nullptr;
        for (Q3ListViewItem* item = level; item; item = item->nextSibling()) {
            auto* row = dynamic_cast<ProjectItem*>(item);
            if (row && row->element() && row->element()->name() == name) {
                found = row;
                break;
            }
        }
        if (!found)
            break;
        level = found->firstChild();
    }
    const QString file = managedCMakeLists();
    if (found)
        found->setPath(file);
    QFile input(file);
    QByteArray bytes;
    if (input.open(QIODevice::ReadOnly))
        bytes = input.readAll();
    // Runs even if the file could not be opened, in which case it parses empty bytes.
    m_cmake.read(bytes, m_cmakeStartMarker, m_cmakeEndMarker);
}

// Saves the text generated from m_cmake, so callers change m_cmake first. Returns false only when
// the save fails, after telling the user; in that case neither the editor nor the project is
// reloaded.
bool ProjectWindow::writeCMakeLists(const Path& file)
{
    QString reason;
    if (!saveFileAtomically(file.toString(), m_cmake.write(), SaveBackup::None, &reason)) {
        showRezovoMessageBox(
            3, this, QString(), QStringLiteral("Save Failed"),
            escapeMessageText(QStringLiteral("Failed to write '") + file.toString() + QStringLiteral("': ") + reason),
            1);
        return false;
    }
    MainWindowInterface* window = mainWindowInterface();
    if (!window)
        return true;
    // An editor already showing this file is reloaded from disk so that it displays the text just
    // written.
    if (Edit* editor = window->findCodeEditByPath(file.toString()))
        editor->load(file);
    // The zero timer delays the reload until control is back in the event loop, so the calling
    // command is finished with its tree items by then. Passing this as context cancels the call if
    // the window is destroyed first, and the main window is looked up again because it may have
    // gone.
    QTimer::singleShot(0, this, [] {
        if (MainWindowInterface* main = mainWindowInterface())
            main->reloadProject();
    });
    return true;
}

bool ProjectWindow::projectFilesChanged() const
{
    if (!g_projectSystem || !g_projectSystem->solution())
        return false;
    if (g_projectSystem->solutionFilesChangedOnDisk())
        return true;
    const QString file = managedCMakeLists();
    // Only a modification time strictly later than openedAt counts as a change.
    return !file.isEmpty() && QFileInfo(file).lastModified() > g_projectSystem->openedAt;
}

bool ProjectWindow::isProjectFile(const Path& path) const
{
    if (!g_projectSystem || !g_projectSystem->solution())
        return false;
    if (path == Path(g_projectSystem->solutionFileName()))
        return true;
    const QString file = managedCMakeLists();
    // The empty check keeps a solution without a managed file from matching an empty path.
    return !file.isEmpty() && path == Path(file);
}

void ProjectWindow::editCMakeLists()
{
    ProjectItem* item = currentProjectItem();
    if (!item || item->filePath().toString().isEmpty())
        return;
    if (auto* window = dynamic_cast<RezovoWindow*>(mainWindowInterface()))
        window->openTextFile(Path(item->filePath().toString()), Edit::Editable, QString());
}

void ProjectWindow::addNewFileToCMakeLists()
{
    ProjectItem* item = currentProjectItem();
    if (!item || !newCFileRunner())
        return;
    const QString cmakeLists = item->filePath().toString();
    // An empty result means no file was created, so the source list and the file stay untouched.
    const QString created = newCFileRunner()(mainWidgetOr(this), item->element());
    if (created.isEmpty())
        return;
    m_cmake.sources << relativeOrAbsoluteFilePath(QFileInfo(cmakeLists).path(), created);
    writeCMakeLists(Path(cmakeLists));
}

void ProjectWindow::addExistingFileToCMakeLists()
{
    ProjectItem* item = currentProjectItem();
    if (!item)
        return;
    const QString cmakeLists = item->filePath().toString();
    const QString directory = QFileInfo(cmakeLists).path();
    // The file dialog is used only when no chooser has been installed; both start in the directory
    // of the CMakeLists.txt.
    const QString chosen = existingFileChooser()
                               ? existingFileChooser()(mainWidgetOr(this), directory)
                               : QFileDialog::getOpenFileName(mainWidgetOr(this), QStringLiteral("Add File"), directory,
                                                              QStringLiteral("*.c"));
    if (chosen.isEmpty())
        return;
    m_cmake.sources << relativeOrAbsoluteFilePath(QFileInfo(cmakeLists).path(), chosen);
    writeCMakeLists(Path(cmakeLists));
}

void ProjectWindow::removeFileFromCMakeLists()
{
    ProjectItem* item = currentProjectItem();
    if (!item)
        return;
    ProjectItem* project = item;
    // Climbs from the selected row to the nearest project row, which may be the selection itself.
    // The cast yields null at the top of the tree, which ends the loop.
    while (project && project->kind() != ProjectItem::Project)
        project = dynamic_cast<ProjectItem*>(project->parent());
    if (!project)
        return;
    const QString cmakeLists = project->filePath().toString();
    // Rewrites the file, and so triggers a reload, only if removeSource reports that it removed an
    // entry.
    if (m_cmake.removeSource(QFileInfo(cmakeLists).path(), item->filePath().toString()))
        writeCMakeLists(Path(cmakeLists));
}

void ProjectWindow::editCMakeListsOptions()
{
    ProjectItem* item = currentProjectItem();
    if (!item)
        return;
    CMakeListsDialog dialog(mainWidgetOr(this), m_cmake.definitions, m_cmake.includeDirectories,
                            m_cmake.compileOptions);
    // Anything but acceptance returns before m_cmake is assigned, so cancelling writes nothing.
    if (runDialog(&dialog) != QDialog::Accepted)
        return;
    m_cmake.definitions = dialog.definitions();
    m_cmake.includeDirectories = dialog.includeDirectories();
    m_cmake.compileOptions = dialog.compileOptions();
    writeCMakeLists(Path(item->filePath().toString()));
}

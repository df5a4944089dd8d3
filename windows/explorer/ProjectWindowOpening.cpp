// The explorer's commands that open what a row stands for, bring files
// into a project and keep the explorer in step with the main window.

#include "FileNameRules.h"
#include "ProjectWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/docking/WindowGroup.h"
#include "gui/properties/PropertyEditor.h"
#include "gui/widgets/RezovoCheckedFile.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyValue.h"
#include "qtx/FileHelpers.h"
#include "qtx/RunCommand.h"
#include "qtx/TextFileHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QRegExp>

namespace {

enum OpeningButton { OpenOk = 1, OpenYes = 3, OpenNo = 4, OpenDefaultEscape = 0x300 };

RezovoWindow* rezovoWindow()
{
    return dynamic_cast<RezovoWindow*>(mainWindowInterface());
}

bool idle()
{
    MainWindowInterface* window = mainWindowInterface();
    return !window || window->environmentState() == 0;
}

void openPath(const QString& path, const QString& openWith)
{
    if (RezovoWindow* main = rezovoWindow())
        main->openFile(Path(path), openWith);
    else if (MainWindowInterface* window = mainWindowInterface())
        window->openFile(path);
}

// The configuration of an option row: its group's text, else "Common".
QString rowConfiguration(ProjectItem* row)
{
    auto* parent = dynamic_cast<ProjectItem*>(row->parent());
    return parent && parent->kind() == ProjectItem::ConfigurationGroup ? parent->text(0) : QStringLiteral("Common");
}

ProjectElement* rowOwnerElement(ProjectItem* row)
{
    for (Q3ListViewItem* up = row->parent(); up; up = up->parent())
        if (auto* item = dynamic_cast<ProjectItem*>(up))
            if (item->element())
                return item->element();
    return nullptr;
}

QString copyFailedText(const QString& source)
{
    return escapeMessageText(QStringLiteral("Failed to open '") + source + QLatin1Char('\''));
}

// A pattern matches the whole path, its "*" across "/" too: "*.ld" names
// every linker script wherever it lies.
bool matchesNoCopyFilter(const QString& path, const QString& filter)
{
    for (const QString& part : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (QRegExp(part, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(path))
            return true;
    }
    return false;
}

} // namespace

void ProjectWindow::markItem(ProjectItem* item, int bit)
{
    if (!item || (item->pendingWork & bit))
        return;
    item->pendingWork |= bit;
    if (item->pendingWork & ProjectItem::UpdateSourceControl)
        scheduleRefresh(item);
    else
        scheduleItemUpdate(item);
}

void ProjectWindow::forgetItem(ProjectItem* item)
{
    if (!item)
        return;
    m_recentFileItems.removeAll(item);
    for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
        forgetItem(dynamic_cast<ProjectItem*>(child));
}

void ProjectWindow::openItem(ProjectItem* item)
{
    if (!item || (item->kind() != ProjectItem::File && item->kind() != ProjectItem::PathRow))
        return;
    const QString path = item->filePathText();
    if (path.isEmpty())
        return;
    if (item->kind() == ProjectItem::File) {
        m_recentFileItems.removeAll(item);
        m_recentFileItems.prepend(item);
    }
    if (item->element() && g_projectSystem) {
        PropertyClass* option = g_projectSystem->findPropertyClass(QStringLiteral("file_open_with"));
        const QString openWith =
            option ? g_projectSystem->ownPropertyValue(item->element(), option, QStringLiteral("Common")) : QString();
        openPath(path, openWith);
    } else {
        openPath(path, QString());
    }
}

void ProjectWindow::open()
{
    openItem(currentProjectItem());
}

void ProjectWindow::openAll()
{
    ProjectItem* start = currentProjectItem();
    if (!start)
        return;
    QList<Q3ListViewItem*> stack{start};
    while (!stack.isEmpty()) {
        Q3ListViewItem* item = stack.takeLast();
        openItem(dynamic_cast<ProjectItem*>(item));
        QList<Q3ListViewItem*> children;
        for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
            children.prepend(child);
        stack << children;
    }
}

void ProjectWindow::activateItem(Qt::KeyboardModifiers modifiers)
{
    ProjectItem* item = currentProjectItem();
    if ((modifiers & 0xfe000000) == Qt::ShiftModifier) {
        MainWindowInterface* window = mainWindowInterface();
        if (window && window->externalEditorSpecified() && item && item->kind() == ProjectItem::File)
            window->openWithExternalEditor(item->filePathText());
        return;
    }
    if (!item)
        return;
    if (item->kind() == ProjectItem::Project) {
        if (idle())
            setActiveProjectItem(item);
        return;
    }
    openItem(item);
}

void ProjectWindow::returnPressed(Q3ListViewItem* item)
{
    (void)item;
    activateItem(QApplication::keyboardModifiers());
}

void ProjectWindow::doubleClicked(Q3ListViewItem* listItem)
{
    (void)listItem;
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item || item->kind() == ProjectItem::ConfigurationGroup)
        return;
    if ((QApplication::keyboardModifiers() & 0xfe000000) == Qt::ShiftModifier) {
        activateItem(QApplication::keyboardModifiers());
        return;
    }
    switch (item->kind()) {
    case ProjectItem::Project:
        if (idle())
            setActiveProjectItem(item);
        break;
    case ProjectItem::File:
    case ProjectItem::PathRow:
        openItem(item);
        break;
    case ProjectItem::OptionRow:
        if (idle())
            editProperty();
        break;
    default:
        break;
    }
}

void ProjectWindow::quickView()
{
    ProjectItem* item = currentProjectItem();
    RezovoWindow* window = rezovoWindow();
    if (!item || item->kind() != ProjectItem::File || !window)
        return;
    WindowGroup* right = nullptr;
    for (WindowGroup* group : window->windowGroups())
        if (group->objectName() == QLatin1String("DockEditRight"))
            right = group;
    CodeDocument* code = window->openTextFile(item->filePath(), Edit::Editable, QString(), QPixmap(), right);
    if (code && code->editWidget())
        window->RezovoWindow::focusWindow(code->editWidget());
}

void ProjectWindow::edit()
{
    ProjectItem* item = currentProjectItem();
    if (item && item->kind() == ProjectItem::File)
        if (RezovoWindow* window = rezovoWindow())
            window->editFile(item->filePath());
}

void ProjectWindow::openInExplorer()
{
    ProjectItem* item = currentProjectItem();
    if (item && !item->filePathText().isEmpty())
        revealInFinder(Path(item->filePathText()));
}

void ProjectWindow::copyFullPath()
{
    ProjectItem* item = currentProjectItem();
    if (item)
        QApplication::clipboard()->setText(item->filePath().text(), QClipboard::Clipboard);
}

void ProjectWindow::editProjectFileAsText()
{
    ProjectItem* item = currentProjectItem();
    while (item && !(item->element() && item->element()->isSolution()))
        item = dynamic_cast<ProjectItem*>(item->parent());
    if (!item || !saveSolution())
        return;
    const QString path = g_projectSystem->elementFilePath(item->element(), buildConfiguration());
    if (RezovoWindow* window = rezovoWindow())
        window->openTextFile(Path(path), Edit::Editable, QString());
}

void ProjectWindow::editProperty()
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item || item->kind() != ProjectItem::OptionRow || !item->value())
        return;
    QString text;
    bool accepted = false;
    editPropertyValue(item->value(), text, accepted);
    if (!accepted)
        return;
    item->value()->setValue(text);
    repaintAll();
    refresh(false);
}

void ProjectWindow::openFileFromProperty()
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item || item->kind() != ProjectItem::OptionRow || !g_projectSystem)
        return;
    const PropertyClass* option = item->value() ? item->value()->propertyClass() : nullptr;
    ProjectElement* element = rowOwnerElement(item);
    if (option && element)
        openFileNamedByProperty(element, option, rowConfiguration(item));
}

void ProjectWindow::importFileFromProperty()
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item || item->kind() != ProjectItem::OptionRow || !g_projectSystem)
        return;
    const PropertyClass* option = item->value() ? item->value()->propertyClass() : nullptr;
    ProjectElement* element = rowOwnerElement(item);
    if (option && element)
        importFile(this, element, option, rowConfiguration(item));
}

void ProjectWindow::openFileNamedByProperty(ProjectElement* element, const PropertyClass* option,
                                            const QString& configuration)
{
    if (!element || !option || !g_projectSystem)
        return;
    QString path = g_projectSystem->expandMacros(
        element, g_projectSystem->inheritedPropertyValue(element, option, configuration), configuration);
    if (path.isEmpty())
        return;
    if (QDir::isRelativePath(path)) {
        // Outside any project the solution's directory is the base.
        ProjectElement* project = ProjectSystem::enclosingProject(element);
        QString directory = project ? project->directory() : QString();
        if (directory.isEmpty())
            directory = g_projectSystem->solutionDirectory();
        path = directory + QLatin1Char('/') + path;
    }
    openPath(path, QString());
}

bool ProjectWindow::copyIntoProject(QWidget* parent, const QString& source, const QString& destination)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        showRezovoMessageBox(3, parent, QString(), QStringLiteral("Open Failed"), copyFailedText(source), OpenOk);
        return false;
    }
    RezovoCheckedFile output(destination);
    if (output.open(QIODevice::WriteOnly, true)) {
        output.write(input.readAll());
        return true;
    }
    return showRezovoMessageBox(2, parent, QString(), QStringLiteral("Import file"),
                                QStringLiteral("Do you wish to import the existing local file?"), OpenYes,
                                OpenNo | OpenDefaultEscape) == OpenYes;
}

void ProjectWindow::importFile(QWidget* parent, ProjectElement* element, const PropertyClass* option,
                               const QString& configuration)
{
    if (!element || !option || !g_projectSystem)
        return;
    const QString source = g_projectSystem->expandMacros(
        element, g_projectSystem->inheritedPropertyValue(element, option, configuration), configuration);
    const QString name = QFileInfo(source).fileName();
    element->resolveFilePath(QStringLiteral("Common"));
    const QString destination = element->directory() + QLatin1Char('/') + name;
    if (!copyIntoProject(parent, source, destination))
        return;
    g_projectSystem->setPropertyValue(element, option, configuration, QStringLiteral("$(ProjectDir)/") + name);
}

void ProjectWindow::copyFileIntoProject(ProjectElement* file)
{
    if (!file || !g_projectSystem)
        return;
    file->resolveFilePath(buildConfiguration());
    const QString source = file->resolvedPath().toString();
    ProjectElement* project = ProjectSystem::enclosingProject(file);
    const QString name = QFileInfo(source).fileName();
    const QString directory = project ? project->directory() : file->directory();
    if (!copyIntoProject(this, source, directory + QLatin1Char('/') + name))
        return;
    file->setFileName(name);
    file->setModified(true);
    if (ProjectItem* item = file->explorerItem()) {
        if (item->kind() == ProjectItem::Solution || item->kind() == ProjectItem::File ||
            (item->kind() == ProjectItem::Project && !item->filePath().isEmpty()))
            markItem(item, ProjectItem::UpdateSourceControl);
        item->updateTitle();
    }
}

void ProjectWindow::copyFileLocally()
{
    ProjectItem* item = currentProjectItem();
    if (!item || !item->element() || !g_projectSystem)
        return;
    const QString configuration = buildConfiguration();
    if (item->kind() == ProjectItem::Folder) {
        for (ProjectElement* file : g_projectSystem->collectFiles(item->element())) {
            file->resolveFilePath(configuration);
            if (!file->isInsideProject())
                copyFileIntoProject(file);
        }
    } else if (item->kind() == ProjectItem::File) {
        copyFileIntoProject(item->element());
    }
    refresh(false);
}

void importNonLocalFiles(ProjectWindow* window, ProjectElement* element, bool copyFiles, bool copyUserIncludes,
                         bool createRelativeDirectories, const QString& noCopyFilter)
{
    if (!window || !element || !g_projectSystem)
        return;
    if (element->isProject())
        g_projectSystem->flattenPropertyGroups(element);
    const QString packages = g_projectSystem->expandMacros(nullptr, QStringLiteral("$(PackagesDir)"), QString());
    for (ProjectElement* child : element->childElements()) {
        if (child->isFile()) {
            child->resolveFilePath(QStringLiteral("Common"));
            if (child->isInsideProject())
                continue;
            child->resolveFilePath(ProjectWindow::buildConfiguration());
            const QString path = child->resolvedPath().toString();
            if (!noCopyFilter.isEmpty() && matchesNoCopyFilter(path, noCopyFilter))
                continue;
            QString relative;
            if (createRelativeDirectories && relativeFilePath(packages, path, relative) &&
                !relative.startsWith(QLatin1String(".."))) {
                ProjectElement* project = ProjectSystem::enclosingProject(child);
                const QString base = project ? project->directory() : child->directory();
                if (copyFile(path, base + QLatin1Char('/') + relative, true)) {
                    child->setFileName(relative);
                    child->setModified(true);
                }
            } else if (copyFiles) {
                window->copyFileIntoProject(child);
            }
        } else if (child->isConfiguration()) {
            ProjectElement* owner = child->parentElement();
            const QString configuration = child->name();
            for (const QString& name : child->propertyNames()) {
                PropertyClass* option = g_projectSystem->findPropertyClass(name);
                if (!option)
                    continue;
                if (option->type() == PropertyClass::FileName || option->type() == PropertyClass::ProjFileName) {
                    const QString value = g_projectSystem->inheritedPropertyValue(owner, option, configuration);
                    if (value.startsWith(QLatin1String("$(PackagesDir)")) ||
                        value.startsWith(QLatin1String("$(RezovoDir)")))
                        window->importFile(window, owner, option, configuration);
                } else if (copyUserIncludes && name == QLatin1String("c_user_include_directories")) {
                    QStringList entries =
                        g_projectSystem->ownPropertyValue(owner, option, configuration).split(QLatin1Char(';'));
                    bool changed = false;
                    for (QString& entry : entries) {
                        if (!entry.startsWith(QLatin1String("$(PackagesDir)")))
                            continue;
                        const QString from = g_projectSystem->expandMacros(nullptr, entry, QString());
                        entry.replace(0, int(qstrlen("$(PackagesDir)")), QStringLiteral("$(ProjectDir)"));
                        QString to = entry;
                        to.replace(QLatin1String("$(ProjectDir)"), owner->directory());
                        to = g_projectSystem->expandMacros(nullptr, to, QString());
                        makeDirectory(to);
                        copyDirectory(from, to);
                        changed = true;
                    }
                    if (changed)
                        g_projectSystem->setPropertyValue(owner, option, configuration, entries.join(QLatin1Char(';')));
                }
            }
        } else if (child->isFolder() && ProjectSystem::isDynamicFolder(child)) {
            window->importDynamicFolderFiles(child);
        } else if (child->isFolder()) {
            importNonLocalFiles(window, child, copyFiles, copyUserIncludes, createRelativeDirectories, noCopyFilter);
        }
    }
}

void ProjectWindow::importPackageFiles()
{
    ProjectItem* item = currentProjectItem();
    if (!item || !item->element())
        return;
    if (showRezovoMessageBox(2, this, QStringLiteral("Project System"), QStringLiteral("Import Files"),
                             QStringLiteral("The action will copy non-local files into the project directory and "
                                            "modify the project to break links to the packages directory.\n\nAre "
                                            "you sure you wish to do this?"),
                             OpenYes, OpenNo | OpenDefaultEscape) != OpenYes)
        return;
    importNonLocalFiles(this, item->element(), true, true, false, QString());
    markItem(item, ProjectItem::UpdateProperties);
    if (RezovoWindow* window = rezovoWindow())
        window->checkPackageDependencies();
    refresh(false);
}

void ProjectWindow::importDynamicFolderFiles(ProjectElement* folder)
{
    if (!folder || !g_projectSystem)
        return;
    g_projectSystem->clearDynamicFolderSettings(folder);
    importNonLocalFiles(this, folder, true, false, false, QString());
}

ProjectItem* addFileToProject(ProjectWindow* window, ProjectItem* item, const QString& fileName, bool quiet)
{
    if (!window || !item || !item->element() || !g_projectSystem)
        return nullptr;
    ProjectElement* project = ProjectSystem::enclosingProject(item->element());
    const QString configuration = ProjectWindow::buildConfiguration();
    if (project && g_projectSystem->containsFile(project, configuration, fileName)) {
        if (quiet)
            return nullptr;
        if (showRezovoMessageBox(2, window, QStringLiteral("Project System"), QStringLiteral("File already in project"),
                                 escapeMessageText(QStringLiteral("The file ") + fileName +
                                                   QStringLiteral(" is already in the project.\n\nDo you wish to "
                                                                  "duplicate this file in the project?")),
                                 OpenYes, OpenNo | OpenDefaultEscape) != OpenYes)
            return nullptr;
    }
    EnvironmentSettings* store = environmentSettings();
    const QStringList macros = store && store->environmentProjectExplorerFilenameReplaceMacros
                                   ? store->environmentProjectExplorerFilenameReplaceMacros->valueOrDefault(false)
                                   : QStringList();
    const QString stored = FileNameRules::storedFileName(
        fileName, macros, [](const QString& name) { return lookupMacro(systemMacroTable, name); },
        project ? project->directory() : QString());
    // The rows waiting below the folder come first, without the new one.
    item->makeDeferredChildrenNow();
    ProjectElement* element = g_projectSystem->addFile(item->element(), stored);
    if (!element)
        return nullptr;
    ProjectElement* parentElement = element->parentElement();
    ProjectItem* parentRow = window->itemForElement(parentElement);
    if (!parentRow)
        parentRow = item;
    auto* row = new ProjectItem(parentRow, nullptr, element);
    row->linkElement();
    window->recordStep(parentRow, row, QString(), ProjectUndoStep::ItemInserted);
    window->listView()->setCurrentItem(row);
    window->listView()->ensureItemVisible(row);

    if (project) {
        const QString type =
            g_projectSystem->propertyValueByName(project, QStringLiteral("project_type"), configuration);
        if (type == QLatin1String("Executable") || type == QLatin1String("Externally Built Executable")) {
            const QString kind = g_projectSystem->classifyFileByExtension(element, configuration);
            using Command = void (ProjectWindow::*)();
            Command command = nullptr;
            if (kind == QLatin1String("Section Placement"))
                command = &ProjectWindow::useForSectionPlacement;
            else if (kind == QLatin1String("Memory Map"))
                command = &ProjectWindow::useForMemoryMap;
            else if (kind == QLatin1String("Linker Script"))
                command = &ProjectWindow::useForLinkerScript;
            else if (kind == QLatin1String("Register Definitions"))
                command = &ProjectWindow::useForRegisterDefinitions;
            const QString lower = kind.toLower();
            if (command && showRezovoMessageBox(
                               2, window, QStringLiteral("Project System"), kind + QStringLiteral(" File Detected"),
                               escapeMessageText(QStringLiteral("The file ") + fileName + QStringLiteral(" is a ") +
                                                 lower + QStringLiteral(" file.\n\nDo you want to use this ") + lower +
                                                 QStringLiteral(" for the current build configuration?")),
                               OpenYes, OpenNo | OpenDefaultEscape) == OpenYes)
                (window->*command)();
        }
    }
    return row;
}

void ProjectWindow::setActiveProject()
{
    // Only a project row can be the active project.
    auto* selected = dynamic_cast<ProjectItem*>(m_view->selectedItem());
    if (selected && selected->kind() != ProjectItem::Project)
        selected = nullptr;
    ProjectItem* item =
        selected ? selected : findItemByKind(dynamic_cast<ProjectItem*>(m_view->firstChild()), ProjectItem::Project);
    if (!item)
        return;
    setActiveProjectItem(item);
    m_view->setOpen(item, true);
}

void ProjectWindow::setBuildConfiguration(const QString& configuration)
{
    if (configuration == m_configuration)
        return;
    m_configuration = configuration;
    refresh(false);
    EnvironmentSettings* store = environmentSettings();
    const bool dependencies = store && store->environmentProjectExplorerDependenciesDisplay &&
                              store->environmentProjectExplorerDependenciesDisplay->intValue() != 0;
    if (environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerShowOutputFiles) || dependencies ||
        environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerStatisticsDisplay))
        if (g_projectSystem && g_projectSystem->solution())
            markOutputsForUpdate(g_projectSystem->solution(), true);
}

void ProjectWindow::projectPropertiesChanged(ProjectElement* element)
{
    if (element && element->explorerItem())
        markItem(element->explorerItem(), ProjectItem::UpdateProperties);
    if (RezovoWindow* window = rezovoWindow())
        window->checkPackageDependencies();
}

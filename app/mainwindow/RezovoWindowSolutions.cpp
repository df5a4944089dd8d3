// Project commands of the main window: the active project and configuration,
// menus built on demand, options and restart, and the source-control
// commands.

#include "RezovoWindow.h"

#include "RezovoApplication.h"
#include "RezovoGlobals.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/docking/WindowGroup.h"
#include "gui/options/EnvironmentOptionsDialog.h"
#include "gui/output/OutputWindow.h"
#include "gui/properties/ConfigurationEditor.h"
#include "gui/properties/MacroDialog.h"
#include "gui/widgets/ListBoxTitle.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Pixmaps.h"
#include "project/environment/UserDirectory.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"
#include "project/options/ProjectPropertyValue.h"
#include "qtx/Directories.h"
#include "qtx/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolBar>

#include <memory>

// Serves the window's project, menu, options, reset and source-control commands, mostly by passing
// work to the services and to g_projectSystem, which may be null. A new active project arrives in
// activeProjectChanged, which refills the project box, then the configuration box, and ends by
// running the window state again. The popup menus are refilled at each opening, and their slots
// turn the activated id back into the item's text. The reset commands go through one confirmation
// that also unloads the solution before any setting or file is touched. Session settings are kept
// as "key=value" strings in m_sessionSettings.
void RezovoWindow::runSourceControlOperation(int i)
{
    ProjectExplorerService* explorer = services().projectExplorer();
    if (explorer->currentItemKind() >= 0)
        explorer->runSourceControlCommand(i);
}

namespace {

// The index last chosen in the build-configuration box.
int lastConfigurationIndex = 0;

// Empty without a project system or an active project. The order of this list is also the row
// order of the configuration box, so a row index can be compared with its size.
QStringList activeConfigurationNames()
{
    ProjectElement* project = services().projectExplorer()->activeProjectElement();
    if (!g_projectSystem || !project)
        return {};
    return configurationNames(g_projectSystem, project, ListPlatformVisible);
}

// Sorts a copy, so the project system keeps its own order. The box and the popup menu both take
// their names from here and therefore list them alike; the sort is case-sensitive, which puts
// "Zeta" before "alpha".
QStringList sortedProjectNames()
{
    if (!g_projectSystem || !g_projectSystem->hasSolution())
        return {};
    QStringList names = g_projectSystem->projectNames;
    names.sort();
    return names;
}

} // namespace

// Accepts null for "no active project": the box then shows no selection and the build actions get
// an empty name. The configuration box is refilled from the explorer's active project, not from e,
// so the explorer must already have switched when this runs.
void RezovoWindow::activeProjectChanged(ProjectElement* e)
{
    m_activeProjectBox->clear();
    const QStringList names = sortedProjectNames();
    for (const QString& name : names)
        m_activeProjectBox->insertItem(*projectIcon(), name);
    // A null element, or a name that is not in the sorted list, gives -1, which leaves the box
    // without a current row.
    const int index = e && g_projectSystem ? names.indexOf(g_projectSystem->projectName(e)) : -1;
    m_activeProjectBox->setCurrentIndex(index);
    // The old configuration's text is read before the refill clears the box, so a configuration of
    // the same name stays selected in the new project; otherwise the first one is taken.
    setBuildConfiguration(m_buildConfigurationBox->currentText());
    const QString name = e ? e->name() : QString();
    for (const char* id : {"BuildBuildProject", "BuildRebuildProject", "BuildCleanProject", "BuildBatchBuildProject",
                           "BuildBatchRebuildProject", "BuildBatchCleanProject", "ExportBatchBuildProject"}) {
        // The lookup tolerates a missing registry, an unknown id and an action of another class:
        // the cast then gives null and the entry is skipped.
        if (auto* action =
                g_actions ? qobject_cast<RezovoAction*>(g_actions->findAction(QString::fromLatin1(id))) : nullptr)
            escapeMenuText(action, name);
    }
    // A running index call belongs to the old project.
    LanguageService* language = services().language();
    if (language->codeIndexBusy())
        language->cancelCodeIndex();
    services().utilities()->invalidateSourceBrowser();
    services().search()->clearReferences();
    services().utilities()->refreshSourceBrowser();
    services().search()->invalidateSymbols();
    m_lastBuildResult = 0;
    // Runs the whole state pass again although the state is unchanged, because the enabling of
    // actions and the window title depend on the solution as well.
    reapplyState();
}

// Takes a row of the box. With n configurations, rows 0 to n-1 are configurations, row n is the
// separator and row n+1 opens the editor. For two configurations the edit row is 3, and 3 > 2
// takes the first branch. With none, index 0 is not above size 0, so the services are still told
// of the change.
void RezovoWindow::setBuildConfiguration(int index)
{
    const QStringList names = activeConfigurationNames();
    if (index > names.size()) {
        // The edit row must not stay current, since buildConfiguration() reads the box's text. The
        // last real row is put back before the modal editor opens, with signals blocked so that
        // this does not count as another choice.
        const QSignalBlocker blocker(m_buildConfigurationBox);
        m_buildConfigurationBox->setCurrentItem(lastConfigurationIndex);
        editProjectConfigurations();
        return;
    }
    lastConfigurationIndex = index;
    const QString configuration = m_buildConfigurationBox->text(index);
    ProjectExplorerService* explorer = services().projectExplorer();
    explorer->refreshConfigurationItems();
    explorer->setBuildConfiguration(configuration);
    // The cached object file belongs to the configuration just left. It is released before the
    // views are invalidated, so a view that reloads at once does not meet the old one.
    releaseCachedObjectFile();
    invalidateObjectFileViews();
    buildConfigurationChanged(explorer->activeProjectElement(), configuration);
    // Both members describe the previous configuration: the build result is forgotten and the
    // package dependencies count as unchecked again.
    m_lastBuildResult = 0;
    m_packageDependenciesChecked = false;
}

// Rebuilds the box and selects a configuration by name. Signals stay blocked throughout, so the
// clearing and filling are not taken for choices by the user; the change is made by the explicit
// call to the index overload.
void RezovoWindow::setBuildConfiguration(const QString& configuration)
{
    const QSignalBlocker blocker(m_buildConfigurationBox);
    m_buildConfigurationBox->clear();
    const QStringList names = activeConfigurationNames();
    for (const QString& name : names)
        m_buildConfigurationBox->insertItem(*buildConfigurationsIcon(), name);
    // An unknown name falls back to the first row: "Debug" looked up in "Release", "Test" gives
    // -1, and qMax turns that into 0, so "Release" is selected. An empty list gives 0 as well.
    const int index = qMax(0, names.indexOf(configuration));
    lastConfigurationIndex = index;
    m_buildConfigurationBox->setCurrentItem(index);
    setBuildConfiguration(index);
    // Either branch fills exactly one row between the configurations and the edit entry. Without
    // it the edit entry would move to row n, and the index overload, which tests for a row above
    // n, would take it for a configuration.
    if (Q3ListBox* list = m_buildConfigurationBox->q3ListBox())
        new ListBoxSeparator(list);
    else
        m_buildConfigurationBox->insertItem(QString());
    m_buildConfigurationBox->insertItem(*buildConfigurationsIcon(), QStringLiteral("<Edit Build Configurations...>"));
}

// Only passes the name to the explorer; the box and the build actions are brought up to date in
// activeProjectChanged.
void RezovoWindow::setActiveProject(const QString& project)
{
    services().projectExplorer()->setActiveProjectByName(project);
}

// Finds direct children only, so tool bars inside dock windows or other nested widgets are left
// out. A bar without a window title is skipped too, as it would have no text in the menu; showing
// or hiding all bars therefore leaves it alone.
QList<QToolBar*> RezovoWindow::listedToolBars() const
{
    QList<QToolBar*> bars;
    for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!bar->windowTitle().isEmpty())
            bars.append(bar);
    }
    return bars;
}

void RezovoWindow::showAllToolbars()
{
    for (QToolBar* bar : listedToolBars())
        bar->show();
}

void RezovoWindow::hideAllToolbars()
{
    for (QToolBar* bar : listedToolBars())
        bar->hide();
}

void RezovoWindow::activeProjectSelected(int id)
{
    if (RezovoPopupMenu* menu = popupMenu(QStringLiteral("ActiveProjectMenu")))
        setActiveProject(menu->text(id));
}

// The item's text picks the QString overload, which selects by name and refills the box. Passing
// the id on would call the index overload instead.
void RezovoWindow::activeConfigurationSelected(int id)
{
    if (RezovoPopupMenu* menu = popupMenu(QStringLiteral("BuildConfigurationMenu")))
        setBuildConfiguration(menu->text(id));
}

// This menu's ids are assigned by insertItem and are not positions in the list of perspectives, so
// the name has to be read back from the item.
void RezovoWindow::activePerspectiveSelected(int id)
{
    if (RezovoPopupMenu* menu = popupMenu(QStringLiteral("ActivePerspectiveMenu")))
        setPerspective(menu->text(id));
}

// The ids are pane positions from the last opening of the menu. The title is used to find the
// pane, which is brought to the front before the window is shown.
void RezovoWindow::logWindowSelected(int i)
{
    auto* output = outputWindow();
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("LogMenu"));
    if (!output || !menu)
        return;
    output->showPane(menu->text(i));
    showWindow(output);
}

void RezovoWindow::logMenuAboutToShow()
{
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("LogMenu"));
    auto* output = outputWindow();
    if (!menu)
        return;
    // Cleared before the output window is tested, so that without one the menu comes up empty
    // rather than with the titles of an earlier opening.
    menu->clear();
    if (!output)
        return;
    const QStringList titles = output->paneTitles();
    for (int i = 0; i < titles.size(); ++i) {
        menu->insertItem(titles[i], i);
        menu->setItemChecked(i, output->isCurrentPane(titles[i]));
    }
    // The old connection is dropped before a new one is made. Otherwise connections would pile up,
    // and after the third opening a single choice would run the slot three times.
    menu->disconnect(SIGNAL(activated(int)), this);
    connect(menu, SIGNAL(activated(int)), this, SLOT(logWindowSelected(int)));
}

// Builds one checkable entry for each titled tool bar, followed by the two commands for all bars.
// An entry triggers the bar's own toggle action, so the bar does the showing and hiding and no
// slot with an id is needed.
void RezovoWindow::toolbarMenuAboutToShow()
{
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("ToolbarMenu"));
    if (!menu)
        return;
    menu->clear();
    for (QToolBar* bar : listedToolBars()) {
        const int id = menu->insertItem(bar->windowTitle());
        menu->setItemChecked(id, bar->isVisible());
        menu->connectItem(id, bar->toggleViewAction(), SLOT(trigger()));
    }
    menu->insertSeparator();
    if (g_actions) {
        for (const char* id : {"ShowAllToolbars", "HideAllToolbars"}) {
            if (Q3Action* action = g_actions->findAction(QString::fromLatin1(id)))
                action->addTo(menu);
        }
    }
    // Runs last so that it also reaches the entries added by addTo. No item in this menu keeps a
    // key sequence of its own.
    for (QAction* item : menu->QMenu::actions())
        item->setShortcut(QKeySequence());
}

void RezovoWindow::activeProjectMenuAboutToShow()
{
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("ActiveProjectMenu"));
    if (!menu)
        return;
    menu->clear();
    const QStringList names = sortedProjectNames();
    if (names.isEmpty()) {
        // The placeholder is disabled and cannot be activated, so the early return may leave a
        // connection from an earlier opening in place.
        menu->setItemEnabled(menu->insertItem(QStringLiteral("(No Projects)"), 0), false);
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        menu->insertItem(names[i], i);
        // The check mark compares names with the box's text, so the menu follows whatever the box
        // shows. Ids equal positions in the sorted list.
        menu->setItemChecked(i, names[i] == m_activeProjectBox->currentText());
    }
    menu->disconnect(SIGNAL(activated(int)), this);
    connect(menu, SIGNAL(activated(int)), this, SLOT(activeProjectSelected(int)));
}

// Works like the project menu, with the configurations of the active project. The separator and
// the edit entry of the box do not appear here, as the names come from activeConfigurationNames
// and not from the box's rows.
void RezovoWindow::activeConfigurationMenuAboutToShow()
{
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("BuildConfigurationMenu"));
    if (!menu)
        return;
    menu->clear();
    const QStringList names = activeConfigurationNames();
    if (names.isEmpty()) {
        menu->setItemEnabled(menu->insertItem(QStringLiteral("(No Configurations)"), 0), false);
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        menu->insertItem(names[i], i);
        menu->setItemChecked(i, names[i] == m_buildConfigurationBox->currentText());
    }
    menu->disconnect(SIGNAL(activated(int)), this);
    connect(menu, SIGNAL(activated(int)), this, SLOT(activeConfigurationSelected(int)));
}

void RezovoWindow::activePerspectiveMenuAboutToShow()
{
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("ActivePerspectiveMenu"));
    if (!menu)
        return;
    menu->clear();
    for (const QString& name : perspectives()) {
        const int id = menu->insertItem(QIcon(*perspectiveIcon()), name);
        menu->setItemChecked(id, name == m_activePerspective);
    }
    menu->disconnect(SIGNAL(activated(int)), this);
    connect(menu, SIGNAL(activated(int)), this, SLOT(activePerspectiveSelected(int)));
}

// Does nothing unless an editor group exists, it has a current window and a solution is loaded;
// the search is started for that window.
void RezovoWindow::findBuildConfiguration()
{
    WindowGroup* group = defaultEditorGroup();
    if (group && group->currentWindow() && solutionLoaded())
        services().search()->chooseConfiguration(group->currentWindow());
}

// Runs the options dialog modally. The page is chosen before exec, which does not return until the
// dialog is closed; the dialog is deleted on return. An empty page name is passed by
// toolOptionsClicked, which asks for no particular page.
void RezovoWindow::viewEnvironmentOptionsDialog(const QString& page)
{
    std::unique_ptr<EnvironmentOptionsDialog> dialog(createEnvironmentOptionsDialog());
    if (!dialog)
        return;
    dialog->setWindowIcon(QIcon());
    dialog->selectPage(page);
    dialog->exec();
}

void RezovoWindow::viewEditorProperties()
{
    viewEnvironmentOptionsDialog(QStringLiteral("Text Editor"));
}

void RezovoWindow::toolOptionsClicked()
{
    // Both are reset before the dialog opens, because settingChanged records into them while it
    // runs. Afterwards they describe this visit alone: a changed main font, for instance, sets the
    // flag and leads to the restart question.
    m_restartRequired = false;
    clearChangedSettings();
    viewEnvironmentOptionsDialog(QString());
    applyPackageDirectoryChange();
    if (!m_restartRequired)
        return;
    const QString product = QString::fromUtf8(ideBranding());
    const int answer = showRezovoMessageBox(
        2, this, QString(), QStringLiteral("Restart Required"),
        QStringLiteral("<p>") + product +
            QStringLiteral(" needs to be restarted in order for the setting changes to take effect.</p><p>Do you "
                           "want to restart now?</p>"),
        3, 0x304);
    // Answer 3 is the one taken as consent. The solution is unloaded only after it, and a refused
    // unload cancels the restart; the changed settings stay in force.
    if (answer != 3 || !unloadSolution(QStringLiteral("Restarting")))
        return;
    // Saved before the restart, which ends this process.
    if (EnvironmentSettings* settings = environmentSettings())
        settings->saveSettings();
    restart();
}

// The request is recorded before the quit. QCoreApplication::quit only tells the event loop to
// end, so control returns to the caller, and a caller should have nothing left to do.
void RezovoWindow::restart()
{
    RezovoApplication::requestRestart();
    QCoreApplication::quit();
}

namespace {

// True only if the user agreed and the solution was then unloaded. The order matters: declining
// the question must leave the solution open. The title also serves as the text given to
// unloadSolution.
bool confirmReset(RezovoWindow* window, const QString& title, const QString& text)
{
    return showRezovoMessageBox(2, window, QString(), title, text, 3, 0x304) == 3 && window->unloadSolution(title);
}

} // namespace

void RezovoWindow::restoreDefaultEnvironmentSettingsClicked()
{
    const QString title = QStringLiteral("Restoring Default Environment Options");
    if (!confirmReset(this, title,
                      QStringLiteral("<p>All environment options will be reset to their default value.</p><p>This "
                                     "operation cannot be undone, are you certain you want to continue?</p>")))
        return;
    if (EnvironmentSettings* settings = environmentSettings())
        settings->resetAll();
    const QString product = QString::fromUtf8(ideBranding());
    // The result is ignored: this box only announces the restart, which follows however it is
    // closed.
    showRezovoMessageBox(2, this, QString(), QStringLiteral("Restarting ") + product,
                         product + QStringLiteral(" will now restart"), 1);
    restart();
}

// Differs from the full reset in dropping only the settings that match the three patterns; other
// options keep their values. The solution is unloaded first, by confirmReset.
void RezovoWindow::restoreDefaultWindowSettingsClicked()
{
    const QString title = QStringLiteral("Restoring Default Window Settings");
    if (!confirmReset(this, title,
                      QStringLiteral("<p>All window settings will be reset to their default value.</p><p>This "
                                     "operation cannot be undone, are you certain you want to continue?</p>")))
        return;
    if (EnvironmentSettings* settings = environmentSettings()) {
        for (const char* pattern : {"Environment/Main Window/*", "Environment/HUD *", "Environment/*/Perspectives/*"})
            settings->removeMatchingSettings(QString::fromLatin1(pattern));
        // Written out at once so that the removal is stored before the process ends.
        settings->saveSettings();
    }
    const QString product = QString::fromUtf8(ideBranding());
    showRezovoMessageBox(2, this, QString(), QStringLiteral("Restarting ") + product,
                         product + QStringLiteral(" will now restart"), 1);
    restart();
}

// The steps depend on their order: confirm and unload, stop the saving of settings, remove the
// folder, quit. Saving is not switched on again, since the process ends here, and no restart is
// requested.
void RezovoWindow::removeAllUserDataClicked()
{
    const QString product = QString::fromUtf8(ideBranding());
    const QString title = QStringLiteral("Removing All User Data");
    if (!confirmReset(this, title,
                      QStringLiteral("<p>All user data will be removed, this includes:  <ul>    <li>Support package "
                                     "files.</li>    <li>Environment options.</li>    <li>Downloaded files.</li>  "
                                     "</ul></p><p>Please note that the data being removed is shared by all ") +
                          QString::number(ideMajorVersion()) + QStringLiteral(".x releases of ") + product +
                          QStringLiteral(".</p><p>This operation cannot be undone, are you certain you want to "
                                         "continue?</p>")))
        return;
    // Nothing may write the settings back into the folder being removed.
    if (EnvironmentSettings* settings = environmentSettings())
        settings->setSavingEnabled(false);
    removeUserDirectory(defaultRootUserDir());
    showRezovoMessageBox(2, this, QString(), QStringLiteral("Shutting down ") + product,
                         product + QStringLiteral(" will now shut down"), 1);
    QCoreApplication::quit();
}

namespace {

// Removes what the folder holds: links and files are unlinked, folders
// emptied and removed; nothing is followed through a link.
bool removeTree(const QString& folder)
{
    // Each removal stands to the left of the &&, so it is tried even after an earlier failure. If
    // the first of three entries cannot be removed, the other two still go and the result is
    // false.
    bool removed = true;
    // Hidden and System bring in dot files, sockets and broken links; one left behind would make
    // the later rmdir fail. NoDotAndDotDot keeps the recursion from entering the folder itself or
    // its parent.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        // The link test comes first because isDir looks at the target and is true for a link to a
        // folder, which would send the recursion outside the tree. Real folders are emptied first,
        // as rmdir takes only empty ones.
        if (entry.isSymLink() || !entry.isDir())
            removed = QFile::remove(path) && removed;
        else
            removed = removeTree(path) && QDir().rmdir(path) && removed;
    }
    return removed;
}

} // namespace

// Returns true only when the directory, or the link naming it, has been removed. Every check is
// made before the first deletion. A failure later on returns false, and what was already deleted
// stays deleted.
bool RezovoWindow::removeUserDirectory(const QString& directory)
{
    const QFileInfo info(directory);
    if (directory.isEmpty() || !info.exists())
        return false;
    // The canonical paths have links resolved, so a link that leads to the home folder or to the
    // file-system root is recognised by its target and refused.
    const QString resolved = info.canonicalFilePath();
    const QString home = QFileInfo(homeDir()).canonicalFilePath();
    // The folder must also hold a settings.xml file, which marks it as a user directory. An
    // existing folder without one is refused untouched.
    if (resolved == QStringLiteral("/") || resolved == home ||
        !QFileInfo(resolved + QStringLiteral("/settings.xml")).isFile())
        return false;
    // The user directory given as a link: only the link goes.
    if (info.isSymLink())
        return QFile::remove(info.absoluteFilePath());
    if (!removeTree(info.absoluteFilePath()))
        return false;
    if (!removeDirectory(info.absoluteFilePath()))
        return false;
    // Emptied parents go only inside the product's own root folder, which
    // stays: nothing of the user's own folders above it is touched.
    const QString root = QFileInfo(rootUserDir()).canonicalFilePath();
    // Built from the resolved path, whose last part no longer exists; its parent still does and
    // can be made canonical.
    QString parent = QFileInfo(QFileInfo(resolved).path()).canonicalFilePath();
    // Climbs while the parent is empty and below the root. The added slash excludes the root
    // itself and neighbours with a longer name. With root /u/rz and the removed folder /u/rz/a/b,
    // an empty /u/rz/a goes next; then /u/rz does not start with "/u/rz/" and the loop stops. A
    // root that cannot be resolved is empty and allows no step.
    while (!root.isEmpty() && parent.startsWith(root + QLatin1Char('/')) &&
           QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty() &&
           removeDirectory(parent))
        parent = QFileInfo(parent).path();
    // Asks the file system anew through the static call, as info may still hold what it read
    // before the removal.
    return !QFileInfo::exists(info.absoluteFilePath());
}

// The "=" belongs to the prefix, so "Font" does not match "FontSize=9". Everything after it is the
// value, further "=" signs included: "path=a=b" gives "a=b" for "path". A key must therefore not
// contain "=" itself. The first match wins.
QString RezovoWindow::sessionSetting(const QString& key, const QString& fallback) const
{
    const QString prefix = key + QLatin1Char('=');
    for (const QString& entry : m_sessionSettings) {
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    }
    return fallback;
}

void RezovoWindow::setSessionSetting(const QString& key, const QString& value)
{
    const QString prefix = key + QLatin1Char('=');
    for (QString& entry : m_sessionSettings) {
        if (!entry.startsWith(prefix))
            continue;
        // An unchanged value is not announced, so a listener that writes the same value back does
        // not start a loop of signals.
        if (entry.mid(prefix.size()) == value)
            return;
        entry = prefix + value;
        // Returns right after the signal: a listener may change the list, which would make the
        // loop's position invalid.
        emit sessionSettingChanged(key, value);
        return;
    }
    m_sessionSettings.append(prefix + value);
    emit sessionSettingChanged(key, value);
}

// Removes the first match and emits no signal. The return follows at once because the removal
// shifts the later entries.
void RezovoWindow::removeSessionSetting(const QString& key)
{
    const QString prefix = key + QLatin1Char('=');
    for (int i = 0; i < m_sessionSettings.size(); ++i) {
        if (m_sessionSettings[i].startsWith(prefix)) {
            m_sessionSettings.removeAt(i);
            return;
        }
    }
}

namespace {

// The ids 0 .. count-1 of the extra items inserted at the last opening.
int extraItemCount = 0;
// The command of the activated extra item.
QString selectedExtraCommand;

} // namespace

// Translates an item id into a command name using the current list. An id out of range gives an
// empty string, because value() returns a default there.
void RezovoWindow::activatedXtra(int id)
{
    selectedExtraCommand = services().sourceControl()->extraCommandNames().value(id);
}

// Runs whatever activatedXtra stored last, so that call must come first. The editors are refreshed
// afterwards because the command may have changed open files.
void RezovoWindow::runXtra()
{
    services().sourceControl()->runExtraCommand(selectedExtraCommand);
    refreshEditors();
}

// Replaces only its own items and leaves the rest of the menu alone, which requires that no other
// item uses the ids from 0 up to the count. Without source control the menu and the count both
// stay as they were, so they still agree at the next opening.
void RezovoWindow::VCSMenuAboutToShow()
{
    RezovoPopupMenu* menu = sourceControlFileMenu();
    if (!menu || !services().projectExplorer()->sourceControlConfigured())
        return;
    // Uses the count of the last opening, not the current number of commands. If there were three
    // and are now two, ids 0 to 2 are removed and 0 and 1 inserted; counting by the new list would
    // leave the old item 2 behind.
    for (int id = 0; id < extraItemCount; ++id)
        menu->removeItem(id);
    extraItemCount = 0;
    for (const QString& name : services().sourceControl()->extraCommandNames()) {
        const int id = extraItemCount++;
        menu->insertItem(name, id);
        // The item selects its own command before it runs, whatever order
        // the menu's activated(int) comes in.
        if (QAction* item = menu->findItem(id)) {
            // The id is captured by value, as it changes with each pass. Items are created anew at
            // each opening, so each gets a single connection.
            connect(item, &QAction::triggered, this, [this, id] {
                activatedXtra(id);
                runXtra();
            });
        }
    }
    // Forgets the choice of an earlier opening, so that an old command is not repeated.
    selectedExtraCommand.clear();
}

bool RezovoWindow::addNewFileDialog(ProjectElement* target)
{
    prepareNewFileDialog(nullptr);
    return services().dialogs()->newFile(this, target);
}

// Returns whether files were chosen, not whether each was added. The file dialog starts in the
// folder of the enclosing project, else beside the solution's file when the target is the
// solution, else with an empty directory.
bool RezovoWindow::addExistingFileDialog(ProjectElement* target)
{
    if (!target || !g_projectSystem)
        return false;
    QString directory;
    if (ProjectElement* project = ProjectSystem::enclosingProject(target))
        directory = project->directory();
    else if (target->isSolution())
        directory = QFileInfo(g_projectSystem->elementFilePath(target, buildConfiguration())).absolutePath();
    const QStringList files =
        askForExistingFiles(directory, QString(), QStringLiteral("Add Existing Items"), QStringLiteral("Add"));
    ProjectExplorerService* explorer = services().projectExplorer();
    for (const QString& file : files)
        explorer->addFileToProject(target, file, true);
    // One refresh after the whole loop instead of one for each file, and none if nothing was
    // chosen.
    if (!files.isEmpty())
        explorer->refresh();
    return !files.isEmpty();
}

bool RezovoWindow::newProjectDialog(ProjectElement* target, int mode)
{
    prepareNewProjectDialog(nullptr);
    // The last argument is 0 without a target, whatever the mode; with one it is mode + 1. So
    // addNewProjectToSolution, which passes 0, gives 1, and newProject, which passes 1, gives 2.
    const bool made = services().dialogs()->newProject(this, target, target ? mode + 1 : 0);
    reapplyState();
    if (solutionLoaded())
        setPerspective(QStringLiteral("Standard"));
    return made;
}

void RezovoWindow::addExistingFileToSelection()
{
    addExistingFileDialog(services().projectExplorer()->currentElement());
}

void RezovoWindow::addNewFileToSelection()
{
    addNewFileDialog(services().projectExplorer()->currentElement());
}

void RezovoWindow::addExistingFileToActiveProject()
{
    addExistingFileDialog(services().projectExplorer()->activeProjectElement());
}

void RezovoWindow::addNewFileToActiveProject()
{
    addNewFileDialog(services().projectExplorer()->activeProjectElement());
}

// Takes the solution that encloses the selected element, whereas newProject takes the loaded
// solution whatever is selected. With no selection the target is null.
void RezovoWindow::addNewProjectToSolution()
{
    ProjectElement* current = services().projectExplorer()->currentElement();
    newProjectDialog(current ? ProjectSystem::enclosingSolution(current) : nullptr, 0);
}

void RezovoWindow::newProject()
{
    newProjectDialog(g_projectSystem ? g_projectSystem->solution() : nullptr, 1);
}

void RezovoWindow::newFile()
{
    addNewFileDialog(services().projectExplorer()->activeProjectElement());
}

void RezovoWindow::viewProjectProperties()
{
    services().projectExplorer()->focusProperties();
}
namespace {

// The element the find gives for the explorer's current element, else for
// the active project; null when neither has one.
ProjectElement* commandTarget(ProjectElement* (*find)(ProjectElement*))
{
    ProjectExplorerService* explorer = services().projectExplorer();
    if (ProjectElement* current = explorer->currentElement())
        if (ProjectElement* found = find(current))
            return found;
    ProjectElement* active = explorer->activeProjectElement();
    return active ? find(active) : nullptr;
}

} // namespace

// Edits one property of the project in the configuration named by commonConfigurationName, not in
// the active one. Without a project, an option or an editor for it nothing happens, and a
// cancelled dialog stores nothing.
void RezovoWindow::editProjectOption(PropertyClass* option)
{
    ProjectElement* project = commandTarget(&ProjectSystem::enclosingProject);
    if (!project || !option)
        return;
    // Declared before the editor, which is given a pointer to it; locals are destroyed in reverse
    // order, so the value outlives the editor.
    ProjectPropertyValue value(option, commonConfigurationName(), project);
    std::unique_ptr<PropertyEditor> editor(createPropertyEditor(option));
    if (!editor)
        return;
    editor->loadValue(&value);
    if (editor->exec() != QDialog::Accepted)
        return;
    value.setValue(editor->storeValue());
    // Comes after the value is stored, so that the explorer reads the new one.
    services().projectExplorer()->projectPropertiesChanged(project);
}

// Also reached from the edit row of the configuration box. The selected element decides which
// solution is edited; the active project counts only if the selection leads to none.
void RezovoWindow::editProjectConfigurations()
{
    ProjectElement* solution = commandTarget(&ProjectSystem::enclosingSolution);
    if (!solution)
        return;
    ConfigurationEditor editor(nullptr, this);
    editor.setSolution(solution);
    editor.exec();
}

// The option itself lives in the project system, so that has to be tested before the option can be
// read.
void RezovoWindow::editProjectDependencies()
{
    if (g_projectSystem)
        editProjectOption(g_projectSystem->builtin.project_dependencies);
}

void RezovoWindow::editBatchBuildConfigurations()
{
    if (g_projectSystem)
        editProjectOption(g_projectSystem->builtin.batch_build_configurations);
}

void RezovoWindow::viewProjectMacrosClicked()
{
    // The current element may be null; it is handed on as it is, together with the configuration
    // shown in the box.
    MacroDialog dialog(this, services().projectExplorer()->currentElement(), buildConfiguration());
    dialog.exec();
}

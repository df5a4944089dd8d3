/*
 * Turns a location, either a virtual list or a real directory, into a list of entries with text
 * and icon, and moves between locations as a browser does. forwardTo, back and forward rearrange
 * the two stacks and then meet in setLocation, which stores the location, has listEntries collect
 * its entries and announces the change. The free functions translate between kinds and directories
 * and name file-system entries. What a list shows is read from program-wide objects such as the
 * histories, the macro tables and the project system at the moment the location is set, so setting
 * it again can give different entries.
 */
#include "VirtualStore.h"

#include "FileSearch.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/HistoryManager.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/Edit.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/FileType.h"
#include "gui/core/MainWindowInterface.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"
#include "qtx/HostDesktop.h"

#include <QFileIconProvider>
#include <QSet>

#include <algorithm>

namespace {

// The setting may contain macros, so it is expanded on each call and follows later changes of the
// setting or the table.
QString packagesDirectory()
{
    return expandMacrosInText(systemMacroTable,
                              environmentSettingText(&EnvironmentSettings::environmentPackageDestinationDirectory));
}

QString rezovoDirectory()
{
    return systemMacroTable ? systemMacroTable->systemMacros.value(QStringLiteral("RezovoDir")) : QString();
}

// QDir of an empty string means the current directory, so without the first test an unset folder
// would match the working directory.
bool sameDirectory(const QDir& a, const QString& b)
{
    return !b.isEmpty() && a == QDir(b);
}

ProjectElement* activeProject()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->activeProjectElement() : nullptr;
}

QString activeConfiguration()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->buildConfiguration() : QString();
}

bool solutionLoaded()
{
    return g_projectSystem && g_projectSystem->hasSolution();
}

// The sort is stable, so entries that compare equal keep the order in which they were collected.
void sortEntries(QList<MatchEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end());
}

// The order in which the history hands out its records is given up: the result is in the entries'
// own sort order. A null history gives an empty list.
QList<MatchEntry> historyEntries(HistoryManager* store)
{
    QList<MatchEntry> entries;
    if (!store)
        return entries;
    const QList<Bookmark> records = store->items(7, 0, 0, 9999);
    for (const Bookmark& record : records) {
        const QFileInfo info(record.path);
        MatchEntry entry;
        entry.text = info.fileName();
        entry.value = info.absoluteFilePath();
        entries.append(entry);
    }
    sortEntries(entries);
    return entries;
}

// A macro counts as a folder when its name ends in "dir" in either case and its value names an
// existing directory. ProjectDir with such a value becomes the entry "$(ProjectDir)", while
// ProjectName is passed over. The value is tested as it stands, with no expansion. Entries are
// appended, so one list can collect several maps.
void appendMacroFolders(QList<MatchEntry>& entries, const MacroMap& macros)
{
    for (auto it = macros.constBegin(); it != macros.constEnd(); ++it) {
        if (!it.key().toLower().endsWith(QLatin1String("dir")))
            continue;
        if (it.value().isEmpty() || !QFileInfo(it.value()).isDir())
            continue;
        MatchEntry entry;
        entry.text = QStringLiteral("$(%1)").arg(it.key());
        entry.value = it.value();
        entry.icon = *folderOpenIcon();
        entries.append(entry);
    }
}

bool isRootDirectory(const QFileInfo& info)
{
    return info.isDir() && info.isRoot();
}

} // namespace

// Depends on the order of the enum: SolutionFiles is 7 and ProjectFolder is 8, so a new list kind
// belongs before ProjectFolder. NoLocation (18) is not a list either.
bool isListKind(int kind)
{
    return kind < ProjectFolder;
}

QString folderTitle(const VirtualLocation& location)
{
    // Indexed by kind, so the 17 titles must stay in enum order from Macros (0) to Projects (16).
    // Folder (17) has no slot because its title comes from its directory.
    static const char* const titles[] = {
        "Macros",        "Computer",       "Open Files",     "Recent Files",    "Recent Places", "Recent Projects",
        "Project Files", "Solution Files", "Project Folder", "Solution Folder", "Rezovo",        "Home",
        "Desktop",       "Documents",      "Packages",       "Samples",         "Projects"};
    if (location.kind == Folder)
        return location.directory.dirName();
    if (location.kind == NoLocation)
        return QString();
    // Folder and NoLocation have returned by now, so a kind that passes this test is an index from
    // 0 to 16.
    if (location.kind < 0 || location.kind > Folder)
        return QStringLiteral("???");
    return QString::fromLatin1(titles[location.kind]);
}

// The kind is kept even when no directory is found for it, as for ProjectFolder without an active
// project, so the location still has its title. List kinds take the default branch, since
// listEntries needs only their kind.
VirtualLocation locationForKind(int kind)
{
    VirtualLocation location;
    location.kind = kind;
    QString directory;
    switch (kind) {
    case ProjectFolder:
        if (ProjectElement* project = activeProject())
            directory = project->absoluteResolvedPath(activeConfiguration());
        break;
    // The solution is looked up from the active project, so this kind depends on an active project
    // as well.
    case SolutionFolder:
        if (ProjectElement* project = activeProject())
            if (ProjectElement* solution = enclosingOfKind(project, ProjectElement::SolutionKind)) {
                // The resolved path may name a folder or a file. A folder is used as it is, and a
                // file is replaced by the folder that holds it: /work/demo/demo.txt gives
                // /work/demo.
                const QFileInfo file(solution->absoluteResolvedPath(activeConfiguration()));
                directory = file.isDir() ? file.absoluteFilePath() : file.absolutePath();
            }
        break;
    case Rezovo:
        directory = rezovoDirectory();
        break;
    case Home:
        directory = homeDir();
        break;
    case Desktop:
        directory = desktopDir();
        break;
    case Documents:
        directory = documentsDir();
        break;
    case Packages:
        directory = packagesDirectory();
        break;
    case Samples:
        directory = packagesDirectory() + QStringLiteral("/samples");
        break;
    case Projects:
        directory = environmentSettingText(&EnvironmentSettings::environmentGeneralSolutionDirectory);
        break;
    default:
        break;
    }
    location.directory = QDir(directory);
    if (directory.isEmpty())
        location.directory = QDir(QString());
    return location;
}

// Gives a known directory its special kind, and with it its title; a directory that matches none
// becomes a plain Folder. The first match wins, so the order of the table decides when two paths
// agree: if Home and Projects are the same directory, the result is Home. ProjectFolder,
// SolutionFolder and Packages are not in the table and never result from here.
VirtualLocation locationForDirectory(const QDir& directory)
{
    VirtualLocation location;
    location.directory = directory;
    // When this is empty the Samples path below stays empty too, because "/samples" alone could
    // match a real directory at the root.
    const QString packages = packagesDirectory();
    const struct {
        int kind;
        QString path;
    } known[] = {
        {Samples, packages.isEmpty() ? QString() : packages + QStringLiteral("/samples")},
        {Rezovo, rezovoDirectory()},
        {Home, homeDir()},
        {Desktop, desktopDir()},
        {Documents, documentsDir()},
        {Projects, environmentSettingText(&EnvironmentSettings::environmentGeneralSolutionDirectory)},
    };
    location.kind = Folder;
    for (const auto& candidate : known) {
        if (sameDirectory(directory, candidate.path)) {
            location.kind = candidate.kind;
            break;
        }
    }
    return location;
}

// Runs makeFileEntry for the icon alone and drops the text.
QPixmap fileEntryIcon(const QFileInfo& info, int flags, const QPixmap* defaultIcon)
{
    QPixmap icon;
    makeFileEntry(info, flags, defaultIcon, &icon);
    return icon;
}

// Text and icon are made together because the volume information of a drive decides both. A null
// icon pointer is allowed when only the text is wanted. The type and provider flags matter for
// files only; directories and roots have fixed icons.
QString makeFileEntry(const QFileInfo& info, int flags, const QPixmap* defaultIcon, QPixmap* icon)
{
    QPixmap picture;
    QString text;
    const QString absolute = info.absoluteFilePath();
    // The path "//" stands for the whole computer. It returns at once, so neither the separators
    // nor the shortening touch its text.
    if (absolute == QLatin1String("//")) {
        if (icon)
            *icon = *computerIcon();
        return QStringLiteral("Computer");
    }
    text = flags & FileEntryName ? info.fileName() : absolute;
    // A root has no file name, so it shows its whole path even if FileEntryName is set. An entry
    // named ".." is treated as an ordinary directory.
    if (isRootDirectory(info) && info.fileName() != QLatin1String("..")) {
        text = absolute;
        if (text.endsWith(QLatin1String(":/"))) {
            QString label;
            int kind = 0;
            volumeInformation(text, label, kind);
            const QString drive = text.left(text.size() - 1);
            static const char* const kinds[] = {
                "", "Removable Disk", "Local Disk", "Network Drive", "Optical Drive", "RAM Drive"};
            // A volume without a label is named by its kind: "D:/" of kind 2 becomes "Local Disk
            // (D:)", while one labelled "Data" becomes "Data (D:)". The range test keeps the index
            // inside the table.
            if (label.isEmpty() && kind >= 1 && kind <= 5)
                label = QString::fromLatin1(kinds[kind]);
            picture = kind == 1   ? *removableDiskIcon()
                      : kind == 3 ? *networkDriveIcon()
                      : kind == 4 ? *opticalDriveIcon()
                                  : *localDiskIcon();
            text = label + QStringLiteral(" (") + drive + QLatin1Char(')');
        } else {
            picture = *folderClosedIcon();
        }
    } else if (info.isDir()) {
        picture = *folderClosedIcon();
    } else {
        // The icon has up to three sources, tried in turn: the registered file type, the desktop's
        // icon provider and the default. A type whose pixmap is null falls through to the next.
        // The cast also covers a null main window.
        if (flags & FileEntryTypeIcon) {
            if (auto* window = dynamic_cast<RezovoWindow*>(mainWindowInterface()))
                if (FileType* type = window->lookupFileType(Path(absolute)))
                    picture = type->pixmap();
        }
        if (picture.isNull() && (flags & FileEntryProviderIcon)) {
            static QFileIconProvider provider;
            picture = provider.icon(info).pixmap(16, 16);
        }
        if (picture.isNull())
            picture = defaultIcon ? *defaultIcon : *fileIcon();
    }
    // Separators are converted only now because the tests for "//" and ":/" above need forward
    // slashes.
    text = QDir::toNativeSeparators(text);
    if (flags & FileEntryShort)
        text = abbreviatePath(text, 0, 40);
    if (icon)
        *icon = picture;
    return text;
}

VirtualStore::VirtualStore(QObject* parent) : QObject(parent) {}

VirtualStore::~VirtualStore() = default;

// Kind and directory must both agree for the call to be ignored, so the same directory as Home and
// as Folder makes two locations. Canonical paths are compared, so another spelling of the path or
// a symbolic link to it counts as the same directory.
void VirtualStore::forwardTo(const VirtualLocation& location)
{
    if (location.kind == m_location.kind && location.directory.canonicalPath() == m_location.directory.canonicalPath())
        return;
    // NoLocation is the state before the first visit; recording it would let back() return to
    // nothing.
    if (m_location.kind != NoLocation)
        m_backStack.push(m_location);
    // A new destination ends the old forward path. After A, B, C and one step back to B, going to
    // D leaves A and B on the back stack and nothing to go forward to.
    m_forwardStack.clear();
    setLocation(location);
}

void VirtualStore::back()
{
    if (m_backStack.isEmpty())
        return;
    // With A and B on the back stack and C current, this leaves A on the back stack, C on the
    // forward stack and B current.
    m_forwardStack.push(m_location);
    setLocation(m_backStack.pop());
}

// The mirror image of back(). When the stack is empty, neither lists again nor emits
// refreshVisuals.
void VirtualStore::forward()
{
    if (m_forwardStack.isEmpty())
        return;
    m_backStack.push(m_location);
    setLocation(m_forwardStack.pop());
}

// Lists again even when the location is the current one, so it also serves to reload. The signal
// comes last, when the new entries are in place.
void VirtualStore::setLocation(const VirtualLocation& location)
{
    m_location = location;
    m_entries.clear();
    listEntries();
    emit refreshVisuals();
}

// Compares neighbours only, so the list must be sorted for equal entries to meet. Going from the
// end keeps the remaining indexes valid after a removal: in a, a, b the pair at 2 and 1 differs,
// then the second a is removed at 1.
void VirtualStore::removeDuplicates(QList<MatchEntry>& entries)
{
    for (int i = entries.size() - 1; i > 0; --i)
        if (entries.at(i).text == entries.at(i - 1).text && entries.at(i).value == entries.at(i - 1).value)
            entries.removeAt(i);
}

QList<MatchEntry> VirtualStore::listFileInfos(const QList<QFileInfo>& infos)
{
    QList<MatchEntry> entries;
    for (const QFileInfo& info : infos) {
        const bool root = isRootDirectory(info);
        // Roots are exempt from the hidden test because Windows can report the root of a drive as
        // hidden. The entry "." is the listed folder itself.
        if (!root && (info.isHidden() || info.fileName() == QLatin1String(".")))
            continue;
        MatchEntry entry;
        if (root) {
            // A root has no file name, so its text comes from makeFileEntry; the other entries
            // keep the bare name and take only the icon from there.
            entry.text = makeFileEntry(info, 0, nullptr, &entry.icon);
        } else {
            entry.text = info.fileName();
            makeFileEntry(info, FileEntryTypeIcon, fileIcon(), &entry.icon);
        }
        entry.value = info.absoluteFilePath();
        // The rank sets folders apart, so that the sort can put them before the files, which keep
        // the default rank.
        if (info.isDir())
            entry.rank = -1;
        entries.append(entry);
    }
    sortEntries(entries);
    return entries;
}

// Expects m_entries to be empty, as setLocation leaves it: some branches append to it and some
// leave it alone.
void VirtualStore::listEntries()
{
    switch (m_location.kind) {
    // This list is not sorted as a whole. System, global and project macros stay in that order,
    // and a name that occurs in two of the maps is listed twice.
    case Macros: {
        if (systemMacroTable) {
            appendMacroFolders(m_entries, systemMacroTable->systemMacros);
            appendMacroFolders(m_entries, systemMacroTable->globalMacros);
        }
        ProjectElement* project = activeProject();
        if (solutionLoaded() && project)
            appendMacroFolders(m_entries, g_projectSystem->projectMacros(project, activeConfiguration()));
        break;
    }
    case Computer:
        m_entries = listFileInfos(QDir::drives());
        break;
    case OpenFiles: {
        MainWindowInterface* window = mainWindowInterface();
        const QList<Edit*> editors = window ? window->editorActivationList() : QList<Edit*>();
        for (Edit* edit : editors) {
            MatchEntry entry;
            entry.text = edit->path().fileName();
            entry.value = edit->path().toString();
            QWidget* widget = edit->editWidget();
            entry.icon = widget && !widget->windowIcon().isNull() ? widget->windowIcon().pixmap(16, 16) : *fileIcon();
            m_entries.append(entry);
        }
        // Gives up the activation order in which the window returned the editors.
        sortEntries(m_entries);
        break;
    }
    case RecentFiles:
        m_entries = historyEntries(g_fileHistory);
        break;
    case RecentProjects:
        m_entries = historyEntries(g_projectHistory);
        break;
    // Derived from the file history: the folder of each record, listed once. Records /a/x.c and
    // /a/y.c give the single folder /a.
    case RecentPlaces: {
        QList<QFileInfo> folders;
        QSet<QString> seen;
        if (g_fileHistory) {
            const QList<Bookmark> records = g_fileHistory->items(7, 0, 0, 9999);
            for (const Bookmark& record : records) {
                const QString folder = QFileInfo(record.path).absolutePath();
                if (!seen.contains(folder)) {
                    seen.insert(folder);
                    folders.append(QFileInfo(folder));
                }
            }
        }
        m_entries = listFileInfos(folders);
        break;
    }
    case ProjectFiles:
    case SolutionFiles: {
        // Also guards the use of g_projectSystem in the next statement.
        if (!solutionLoaded())
            break;
        ProjectElement* element = m_location.kind == ProjectFiles ? activeProject() : g_projectSystem->solution();
        const QStringList paths = projectFileList(element, activeConfiguration(), false);
        for (const QString& path : paths) {
            MatchEntry entry;
            const QFileInfo info(path);
            entry.text = info.fileName();
            entry.value = path;
            entry.icon = fileEntryIcon(info, FileEntryTypeIcon, fileIcon());
            m_entries.append(entry);
        }
        sortEntries(m_entries);
        // Needs the sort before it, which brings the copies of a file listed more than once next
        // to each other.
        removeDuplicates(m_entries);
        break;
    }
    default: {
        // A folder that does not exist or cannot be read lists nothing.
        if (m_location.directory.path().isEmpty() && m_location.kind != NoLocation)
            break;
        // The QDir's own name and type filters apply here, so a caller that set them on the
        // directory narrows the list. Its sort order does not last, as listFileInfos sorts again.
        m_entries = listFileInfos(m_location.directory.entryInfoList());
        break;
    }
    }
}

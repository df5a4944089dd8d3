/*
 * Gives script pages a set of calls into the environment: settings, macros, solutions, files,
 * dialogs, history, packages and the debugger. Most methods forward to the main window, the global
 * project and settings objects or a service, and turn the answer into strings, lists and maps. The
 * window and several globals may be null, and methods that use them then answer with an empty or
 * false value or do nothing. Signals of the settings and window are passed on through connections
 * made once in the constructor. State kept here is small: the last browsed directory, the process
 * objects and a replaceable current date.
 */
#include "JavaScriptRezovoObject.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/BuildIdentity.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ParserException.h"
#include "gui/commands/Actions.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/lists/TerminalWidget.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/AtomicSave.h"
#include "qtx/TextHelpers.h"
#include "qtx/VersionText.h"
#include "script/host/JavaScriptProcessObject.h"
#include "script/host/JavaScriptVariableView.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>
#include <QUrl>

#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace {

// Shared by every object of this class. It starts out invalid, which makes today() use the system
// date.
QDate g_today;

QDate today()
{
    return g_today.isValid() ? g_today : QDate::currentDate();
}

QString versionText(const PackageService::PackageRecord::Version& version)
{
    return formatVersionNumber(version.major, version.minor, version.revision);
}

// The position in the table is the package kind, so the order must stay in step with the numbers
// stored in the records; getPackageDetails also relies on 0 being "cpu" and 1 being "board". A
// number outside 0 to 4 gives "other".
const char* kindText(int kind)
{
    static const char* const kinds[] = {"cpu", "board", "library", "core", "staging"};
    return kind >= 0 && kind < 5 ? kinds[kind] : "other";
}

// Deletes the tree below the directory without following a symbolic link:
// a link is removed as a file, what it names is left alone.
bool removeTree(const QString& path)
{
    const QFileInfo info(path);
    // isDir follows links, so the link test is needed as well: without it a link to a directory
    // would have its target's contents deleted.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    bool ok = true;
    QDir dir(path);
    // Hidden and System bring in dot files and broken links, which would otherwise stay behind and
    // make the final rmdir fail. NoDotAndDotDot keeps the recursion from visiting the directory
    // itself or its parent.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        ok = removeTree(entry.filePath()) && ok;
    return QDir().rmdir(path) && ok;
}

} // namespace

// Called after a record has been appended, to ask whether one more may follow. A counter of 3 goes
// to 2, then 1, answering true both times, and the third call answers false, so three records
// result. A negative counter is left alone and means no limit.
bool takeAnotherRecord(int& counter)
{
    if (counter == 1)
        return false;
    if (counter > 1)
        --counter;
    return true;
}

// Walks the system's interface list and returns pairs of hardware address and interface name. The
// list is empty when the system call fails or no interface qualifies.
QList<QPair<QString, QString>> networkInterfaceAddresses(bool globalOnly)
{
    QList<QPair<QString, QString>> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface can appear once per address family and may have no address at all. Only the
        // AF_PACKET entry carries the hardware address, so each of the others is skipped.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        // The formatting below reads exactly six bytes, so other link types and address lengths
        // are excluded first.
        if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen != 6)
            continue;
        const unsigned char* b = link->sll_addr;
        // Bit 0x02 of the first byte marks a locally administered address. With globalOnly,
        // 02-42-AC-11-00-02 is skipped, while 00-1A-2B-3C-4D-5E is kept because its first byte has
        // the bit clear.
        if (globalOnly && (b[0] & 0x02))
            continue;
        const QString address = QString::asprintf("%02X-%02X-%02X-%02X-%02X-%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
        result.append(qMakePair(address, QString::fromLocal8Bit(entry->ifa_name)));
    }
    // The list belongs to this function and is released only now, after the names have been copied
    // into QStrings.
    freeifaddrs(list);
    return result;
}

JavaScriptRezovoObject::JavaScriptRezovoObject(RezovoWindow* window, QObject* parent)
    : QObject(parent), m_window(window)
{
    // Settings and window are checked separately, so an object made without one of them still
    // receives the signals of the other.
    if (EnvironmentSettings* settings = environmentSettings()) {
        connect(settings, &EnvironmentSettings::settingChanged, this,
                &JavaScriptRezovoObject::environmentSettingChanged);
        connect(settings, &EnvironmentSettings::userSettingChanged, this, &JavaScriptRezovoObject::userSettingChanged);
    }
    if (m_window) {
        connect(m_window, &RezovoWindow::sessionSettingChanged, this, &JavaScriptRezovoObject::sessionSettingChanged);
        connect(m_window, &RezovoWindow::installedPackagesChanged, this,
                &JavaScriptRezovoObject::installedPackagesChanged);
        // solutionLoaded is overloaded, so the version taking a Path has to be named explicitly
        // for the connection to compile.
        connect(m_window, qOverload<const Path&>(&RezovoWindow::solutionLoaded), this,
                &JavaScriptRezovoObject::recentSolutionsChanged);
        connect(m_window, &RezovoWindow::onDebugRun, this, &JavaScriptRezovoObject::debugRunning);
        connect(m_window, &RezovoWindow::onDebugStop, this, &JavaScriptRezovoObject::debugStopped);
        // The terminal emulator's pane, when that window exists.
        if (QWidget* terminal = m_window->toolWindow(QString::fromLatin1(ToolWindowRoles::Terminal)))
            if (auto* pane = terminal->findChild<TerminalWidget*>())
                connect(pane, &TextLogWidget::textAppended, this,
                        &JavaScriptRezovoObject::terminalEmulatorTextAppended);
    }
}

// The process objects made by createProcessObject are owned through m_processObjects and deleted
// here.
JavaScriptRezovoObject::~JavaScriptRezovoObject()
{
    qDeleteAll(m_processObjects);
}

// Changes the date for all objects of this class. An invalid date brings back the system date.
void JavaScriptRezovoObject::setToday(const QDate& date)
{
    g_today = date;
}

// An unknown name makes the map return a null pointer, which becomes an empty string; a caller
// cannot tell that from a setting whose value is empty.
QString JavaScriptRezovoObject::getEnvironmentSetting(const QString& name)
{
    EnvironmentSettings* settings = environmentSettings();
    EnvironmentPropertyValue* value = settings ? settings->valueMap().value(name) : nullptr;
    return value ? value->propertyValue() : QString();
}

void JavaScriptRezovoObject::setEnvironmentSetting(const QString& name, const QString& value)
{
    EnvironmentSettings* settings = environmentSettings();
    // Only an existing setting is changed. An unknown name is ignored and no new setting is
    // created.
    if (EnvironmentPropertyValue* setting = settings ? settings->valueMap().value(name) : nullptr)
        setting->setPropertyValue(value);
}

QString JavaScriptRezovoObject::getUserSetting(const QString& name)
{
    EnvironmentSettings* settings = environmentSettings();
    return settings ? settings->userSetting(name) : QString();
}

void JavaScriptRezovoObject::setUserSetting(const QString& name, const QString& value)
{
    if (EnvironmentSettings* settings = environmentSettings())
        settings->setUserSetting(name, value);
}

void JavaScriptRezovoObject::removeUserSetting(const QString& name)
{
    if (EnvironmentSettings* settings = environmentSettings())
        settings->removeUserSetting(name);
}

// Session settings live in the main window rather than in the environment settings, so without a
// window there is nothing to read and the result is empty.
QString JavaScriptRezovoObject::getSessionSetting(const QString& name)
{
    return m_window ? m_window->sessionSetting(name, QString()) : QString();
}

void JavaScriptRezovoObject::setSessionSetting(const QString& name, const QString& value)
{
    if (m_window)
        m_window->setSessionSetting(name, value);
}

void JavaScriptRezovoObject::removeSessionSetting(const QString& name)
{
    if (m_window)
        m_window->removeSessionSetting(name);
}

// Looks only in the table's system macros, whereas getGlobalMacro goes through the general
// lookupMacro.
QString JavaScriptRezovoObject::getSystemMacro(const QString& name)
{
    return systemMacroTable ? systemMacroTable->systemMacros.value(name) : QString();
}

QString JavaScriptRezovoObject::getGlobalMacro(const QString& name)
{
    return lookupMacro(systemMacroTable, name);
}

void JavaScriptRezovoObject::setGlobalMacro(const QString& name, const QString& value)
{
    if (systemMacroTable)
        systemMacroTable->setGlobalMacro(name, value);
}

QString JavaScriptRezovoObject::replaceMacros(const QString& text)
{
    return expandMacros(systemMacroTable, text);
}

bool JavaScriptRezovoObject::openSolution(const QString& path)
{
    if (!m_window)
        return false;
    // An exception of any type ends here and becomes false. True therefore means that the call
    // returned without throwing, not that the result was checked.
    try {
        m_window->openSolution(path);
    } catch (...) {
        return false;
    }
    return true;
}

bool JavaScriptRezovoObject::reloadSolution()
{
    if (!m_window)
        return false;
    try {
        m_window->reloadProject();
    } catch (...) {
        return false;
    }
    return true;
}

bool JavaScriptRezovoObject::setSolutionAttribute(const QString& name, const QString& value)
{
    // Both the project system and its solution may be absent; with either missing, nothing is
    // changed and the answer is false.
    ProjectElement* solution = g_projectSystem ? g_projectSystem->solution() : nullptr;
    if (!solution)
        return false;
    solution->setProperty(name, value);
    // The solution is marked modified even when the new value equals the old one.
    solution->setModified(true);
    return true;
}

QString JavaScriptRezovoObject::getSolutionAttribute(const QString& name)
{
    return ProjectSystem::elementAttribute(g_projectSystem ? g_projectSystem->solution() : nullptr, name);
}

bool JavaScriptRezovoObject::setActiveProject(const QString& name)
{
    try {
        services().projectExplorer()->setActiveProjectByName(name);
        // The setter's outcome is judged by reading the active name back. A name that did not
        // become active, or that differs in letter case from the project's own, gives false.
        return getActiveProject() == name;
    } catch (...) {
        return false;
    }
}

QString JavaScriptRezovoObject::getActiveProject()
{
    ProjectElement* project = services().projectExplorer()->activeProjectElement();
    return project ? project->property(QStringLiteral("Name")) : QString();
}

void JavaScriptRezovoObject::activateAction(const QString& name)
{
    if (g_actions)
        activateNamedAction(g_actions->parent(), name);
}

void JavaScriptRezovoObject::openURL(const QString& url)
{
    if (m_window)
        m_window->linkClicked(url);
}

// Only emits the request with its code; closing is up to whatever is connected to the signal.
void JavaScriptRezovoObject::closeWindow(int code)
{
    emit closeWindowRequested(code);
}

// True only when the box returns 1. showErrorMessageBox works the same way and differs just in the
// first argument, 3 instead of 2.
bool JavaScriptRezovoObject::showWarningMessageBox(const QString& heading, const QString& text)
{
    return showRezovoMessageBox(2, m_window, QString(), heading, text, 1) == 1;
}

bool JavaScriptRezovoObject::showErrorMessageBox(const QString& heading, const QString& text)
{
    return showRezovoMessageBox(3, m_window, QString(), heading, text, 1) == 1;
}

QString JavaScriptRezovoObject::readFileToString(const QString& path, const QString& encoding)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty string as an empty file. The Text flag
    // turns "\r\n" line ends into "\n", so the string may be shorter than the file.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    if (!encoding.isEmpty()) {
        // An unknown encoding name is not an error: the stream keeps its default codec.
        if (QTextCodec* codec = QTextCodec::codecForName(encoding.toLatin1()))
            stream.setCodec(codec);
    }
    return stream.readAll();
}

// Encodes the whole text first and saves it atomically, so a full disk
// answers false and leaves the old file as it was.
bool JavaScriptRezovoObject::writeStringToFile(const QString& path, const QString& text, const QString& encoding)
{
    QTextCodec* codec =
        encoding.isEmpty() ? QTextCodec::codecForLocale() : QTextCodec::codecForName(encoding.toLatin1());
    // codecForName returns null for an unknown name, and the codec is dereferenced below, so the
    // locale's codec steps in.
    if (!codec)
        codec = QTextCodec::codecForLocale();
    return saveFileAtomically(path, codec->fromUnicode(text));
}

// A directory given by the caller wins; otherwise the dialog opens where the last successful
// browse ended.
QString JavaScriptRezovoObject::browseStart(const QString& directory) const
{
    return QDir::toNativeSeparators(directory.isEmpty() ? m_lastBrowseDirectory : directory);
}

// An empty path means the dialog was cancelled and leaves the remembered place alone. For the file
// "/work/a/b.c" it becomes "/work/a"; a chosen directory is remembered itself.
void JavaScriptRezovoObject::rememberBrowse(const QString& path, bool isDirectory)
{
    if (path.isEmpty())
        return;
    m_lastBrowseDirectory = isDirectory ? path : QFileInfo(path).absolutePath();
}

// The toolkit's own dialog over the page's dialog when one is active, with
// hidden entries listed; the chosen paths, none when cancelled.
QStringList JavaScriptRezovoObject::runBrowseDialog(const QString& caption, const QString& directory,
                                                    const QString& filter, int mode, bool save)
{
    QWidget* active = QApplication::activeWindow();
    // The class is matched by name, which needs no header for it. Any other active window is
    // passed over in favour of the main window.
    QWidget* parent = active && active->inherits("RezovoWebViewDialog") ? active : m_window;
    QFileDialog dialog(parent, caption, browseStart(directory), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Hidden is added to the dialog's existing filter flags, so the entries it already lists
    // remain.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setFileMode(QFileDialog::FileMode(mode));
    if (save)
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString JavaScriptRezovoObject::browseExistingDirectory(const QString& caption, const QString& directory)
{
    // value(0) on the empty list of a cancelled dialog yields an empty string, where first() would
    // not be allowed. The single-choice methods below rely on the same thing.
    const QString chosen = runBrowseDialog(caption, directory, QString(), QFileDialog::Directory, false).value(0);
    rememberBrowse(chosen, true);
    return chosen;
}

QString JavaScriptRezovoObject::browseExistingFileName(const QString& caption, const QString& directory,
                                                       const QString& filter)
{
    const QString chosen = runBrowseDialog(caption, directory, filter, QFileDialog::ExistingFile, false).value(0);
    rememberBrowse(chosen, false);
    return chosen;
}

QStringList JavaScriptRezovoObject::browseExistingFileNames(const QString& caption, const QString& directory,
                                                            const QString& filter)
{
    const QStringList chosen = runBrowseDialog(caption, directory, filter, QFileDialog::ExistingFiles, false);
    // Here the whole list is kept, so the empty case must be tested before first(). The folder of
    // the first file is the one remembered.
    if (!chosen.isEmpty())
        rememberBrowse(chosen.first(), false);
    return chosen;
}

QString JavaScriptRezovoObject::browseSaveFileName(const QString& caption, const QString& directory,
                                                   const QString& filter)
{
    // AnyFile lets the user type a name that does not exist yet.
    const QString chosen = runBrowseDialog(caption, directory, filter, QFileDialog::AnyFile, true).value(0);
    rememberBrowse(chosen, false);
    return chosen;
}

bool JavaScriptRezovoObject::makeDirectory(const QString& path)
{
    // mkpath also creates missing parent directories and succeeds when the directory is already
    // there.
    return !path.isEmpty() && QDir().mkpath(path);
}

bool JavaScriptRezovoObject::removeDirectory(const QString& path)
{
    // rmdir removes only an empty directory; a filled one needs removeDirectoryAndContents.
    return !path.isEmpty() && QDir().rmdir(path);
}

bool JavaScriptRezovoObject::removeDirectoryAndContents(const QString& path)
{
    // A link to a directory passes the isDir test, so it is refused separately. Plain files and
    // missing paths are refused too, which leaves removeTree with a real directory to start from.
    if (path.isEmpty() || !QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
        return false;
    return removeTree(path);
}

QStringList JavaScriptRezovoObject::getDirectoryList(const QString& directory, const QString& nameFilter)
{
    QDir dir(directory);
    if (directory.isEmpty() || !dir.exists())
        return {};
    const QStringList filters = nameFilter.isEmpty() ? QStringList() : QStringList{nameFilter};
    // Unlike removeTree, this listing does not exclude "." and "..", so a caller that walks the
    // result has to skip them. Names are sorted without regard to case.
    return dir.entryList(filters, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
}

bool JavaScriptRezovoObject::removeFile(const QString& path)
{
    return !path.isEmpty() && QFile::remove(path);
}

bool JavaScriptRezovoObject::fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString JavaScriptRezovoObject::formatXMLString(const QString& xml, int indent, const QString& documentName)
{
    QDomDocument document(documentName);
    // Text that is not well-formed XML gives an empty string instead of a partly formatted
    // document.
    if (!document.setContent(xml))
        return QString();
    return document.toString(indent);
}

void JavaScriptRezovoObject::createProcessObject(const QString& objectName, bool inheritEnvironment)
{
    if (objectName.isEmpty())
        return;
    // The new object is recorded for deletion in the destructor, then registered with the help
    // service under the same name, together with this object's parent.
    auto* process = new JavaScriptProcessObject(this, inheritEnvironment);
    m_processObjects.insert(objectName, process);
    services().help()->addPageObject(parent(), objectName, process);
}

QVariantList JavaScriptRezovoObject::recentEntries(HistoryManager* store, int count, bool titleFromPath)
{
    QVariantList list;
    if (!store)
        return list;
    // The date is read once, so all records of one call are described relative to the same day,
    // even across midnight.
    const QDate now = today();
    // A count of zero or less becomes -1, which takeAnotherRecord treats as no limit. The package
    // lists below use the same convention.
    int counter = count > 0 ? count : -1;
    for (Bookmark entry : store->items(7, 0, 0, 9999)) {
        QVariantMap record;
        const QDateTime stamp = entry.value(7).toDateTime();
        record.insert(QStringLiteral("url"), entry.path);
        // Files are titled by the last part of their path; solutions keep the title stored with
        // the entry.
        record.insert(QStringLiteral("title"), titleFromPath ? QFileInfo(entry.path).fileName() : entry.title);
        record.insert(QStringLiteral("date"), stamp);
        record.insert(QStringLiteral("coarse_date"), relativeDateText(stamp.date(), now));
        list.append(record);
        // The limit is tested after the append, so a count of 1 returns one record.
        if (!takeAnotherRecord(counter))
            break;
    }
    return list;
}

QVariantList JavaScriptRezovoObject::getRecentSolutions(int count)
{
    return recentEntries(g_projectHistory, count, false);
}

QVariantList JavaScriptRezovoObject::getRecentFiles(int count)
{
    return recentEntries(g_fileHistory, count, true);
}

QString JavaScriptRezovoObject::getReleaseUpdateURL()
{
    return services().help()->releaseUpdateUrl();
}

QString JavaScriptRezovoObject::getReleaseUpdateVersion()
{
    return services().help()->releaseUpdateVersion();
}

uint JavaScriptRezovoObject::getNumberOfPackagesInstalled()
{
    return uint(services().packages()->installedPackageCount());
}

QVariantList JavaScriptRezovoObject::getPackageUpdates(int count)
{
    QVariantList list;
    int counter = count > 0 ? count : -1;
    for (const PackageService::PackageRecord& package : services().packages()->packageRecords()) {
        // Skipped packages do not use up the counter, so count limits the updates returned and not
        // the packages examined.
        if (!package.isUpdateAvailable())
            continue;
        QVariantMap record;
        record.insert(QStringLiteral("name"), package.name);
        record.insert(QStringLiteral("title"), package.title);
        record.insert(QStringLiteral("version_available"), versionText(package.available));
        record.insert(QStringLiteral("version_installed"), versionText(package.installed));
        list.append(record);
        if (!takeAnotherRecord(counter))
            break;
    }
    return list;
}

// Reads the link rows the package system writes for each documentation
// page: href="target">text</a></p></td></tr>.
QVariantList JavaScriptRezovoObject::getPackageFiles(int count, const QString& category)
{
    QVariantList list;
    int counter = count > 0 ? count : -1;
    const QString hrefMarker = QStringLiteral("href=");
    const QString closeMarker = QStringLiteral("\">");
    const QString endMarker = QStringLiteral("</a>");
    for (const PackageService::PackageRecord& package : services().packages()->packageRecords()) {
        if (!package.isInstalled())
            continue;
        for (auto it = package.documentation.cbegin(); it != package.documentation.cend(); ++it) {
            // The keys of the documentation map are categories. An empty category accepts every
            // key; any other must match exactly.
            if (!category.isEmpty() && it.key() != category)
                continue;
            const QString& html = it.value();
            int at = 0;
            for (;;) {
                const int href = html.indexOf(hrefMarker, at);
                if (href < 0)
                    break;
                const int close = html.indexOf(closeMarker, href + 6);
                if (close < 0)
                    break;
                const int end = html.indexOf(endMarker, close + 2);
                if (end < 0)
                    break;
                const QUrl target(html.mid(href + 6, close - href - 6));
                QVariantMap record;
                // A target that is not a local file still produces a record, but with an empty
                // url.
                record.insert(QStringLiteral("url"), target.isLocalFile() ? target.toLocalFile() : QString());
                record.insert(QStringLiteral("title"), html.mid(close + 2, end - close - 2));
                record.insert(QStringLiteral("package"), package.name);
                list.append(record);
                // Returns directly because a break would leave only the innermost of the three
                // loops.
                if (!takeAnotherRecord(counter))
                    return list;
                // 18 is the length of </a></p></td></tr>, so the search resumes after the row: 28
                // + 18 = 46 in the example above. A change to the row's closing tags must be
                // matched here.
                at = end + 18;
            }
        }
    }
    return list;
}

QVariantMap JavaScriptRezovoObject::getPackageDetails(const QString& name)
{
    QVariantMap details;
    for (const PackageService::PackageRecord& package : services().packages()->packageRecords()) {
        // The first package with the exact name is used and ends the loop. An unknown name leaves
        // the map empty.
        if (package.name != name)
            continue;
        details.insert(QStringLiteral("name"), package.name);
        details.insert(QStringLiteral("title"), package.title);
        details.insert(QStringLiteral("description"), package.description);
        details.insert(QStringLiteral("type"), QString::fromLatin1(kindText(package.kind)));
        if (package.kind == 0) {
            details.insert(QStringLiteral("cpu_manufacturer"), package.cpuManufacturer);
            details.insert(QStringLiteral("cpu_name"), package.cpuName);
            details.insert(QStringLiteral("cpu_family"), package.cpuFamily);
        } else if (package.kind == 1) {
            details.insert(QStringLiteral("board_manufacturer"), package.boardManufacturer);
            details.insert(QStringLiteral("board_name"), package.boardName);
        }
        // The version keys are present only when they apply, so a page can test for the key
        // itself. The update version is looked at only for an installed package.
        if (package.isInstalled()) {
            details.insert(QStringLiteral("version_installed"), versionText(package.installed));
            if (package.isUpdateAvailable())
                details.insert(QStringLiteral("update_version_available"), versionText(package.available));
        }
        break;
    }
    return details;
}

void JavaScriptRezovoObject::installPackages(const QStringList& names)
{
    if (m_window)
        m_window->installPackages(names);
}

void JavaScriptRezovoObject::updatePackages(const QStringList& names)
{
    if (m_window)
        m_window->updatePackages(names);
}

QVariantList JavaScriptRezovoObject::getMACAddresses(bool globalOnly)
{
    QVariantList list;
    // Converts each pair into a map, because scripts read named fields rather than a QPair.
    for (const auto& entry : networkInterfaceAddresses(globalOnly)) {
        QVariantMap record;
        record.insert(QStringLiteral("address"), entry.first);
        record.insert(QStringLiteral("name"), entry.second);
        list.append(record);
    }
    return list;
}

QString JavaScriptRezovoObject::getRezovoName()
{
    return QString::fromUtf8(ideProductGenericName());
}

QString JavaScriptRezovoObject::getRezovoVersion()
{
    return QString::fromUtf8(releaseVersion());
}

int JavaScriptRezovoObject::getRezovoTargetNumber()
{
    return targetFamilyCode();
}

QString JavaScriptRezovoObject::getCurrentDeviceName()
{
    ProjectElement* project = services().projectExplorer()->activeProjectElement();
    // The window supplies the build configuration for the property lookup, so it is required along
    // with the project.
    if (!project || !g_projectSystem || !m_window)
        return QString();
    QString value;
    g_projectSystem->findPropertyValue(project, m_window->buildConfiguration(),
                                       QStringLiteral("arm_target_device_name"), value, nullptr);
    // The property may be written with macros, so it is expanded before it is returned.
    return expandMacros(systemMacroTable, value);
}

QVariant JavaScriptRezovoObject::evaluateDebuggerExpression(const QString& expression)
{
    SymbolicDebuggerInterface* debugger = m_window ? m_window->debugger() : nullptr;
    // Evaluation needs a stack frame for its context. Without a debugger or any frame the result
    // is an invalid QVariant, the same answer as for an expression that fails to parse.
    if (!debugger || debugger->frameCount() == 0)
        return QVariant();
    QVariantBuilder builder;
    EvaluationContext context;
    // Frame 0 supplies the address, and locateAddress derives the file and line of the context
    // from it. The function, text, column and extra variables only receive its other outputs and
    // are not used afterwards.
    context.address = debugger->frameAddress(0);
    QString function;
    QString text;
    int column = 0;
    int extra = 0;
    debugger->locateAddress(context.address, function, context.file, text, context.line, column, extra);
    try {
        // The value is not returned by the call but collected in the builder, which is read only
        // after evaluation has finished without a ParserException.
        debugger->evaluateExpression(context, expression, expression, &builder);
    } catch (const ParserException&) {
        return QVariant();
    }
    return builder.result();
}

void JavaScriptRezovoObject::debugLocateToPC(const QVariant& address)
{
    // The script's value is converted to an unsigned int before it reaches the window; without a
    // window or debugger the call does nothing.
    if (m_window && m_window->debugger())
        m_window->locateToPC(address.toUInt());
}

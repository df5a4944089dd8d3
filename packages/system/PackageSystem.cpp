/*
 * Keeps the list of known packages and installs or removes them on disk. The list combines
 * descriptions of installed packages with a file of available ones, which a thread parses and this
 * object's own thread then applies, so records change on one thread only. A generation number
 * discards results that a newer refresh has overtaken, and holds postpone refreshes and finished
 * reads until the last hold is released. Installing checks the whole archive before unpacking it
 * and records each file with a checksum; removing works from those records.
 */
#include "PackageSystem.h"

#include "packages/core/ConfinedPath.h"
#include "packages/core/PackageArchive.h"
#include "packages/core/PackageDescriptionFile.h"
#include "packages/core/PackagePages.h"
#include "packages/core/PackageVersion.h"
#include "packages/downloads/DownloadsWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/FileDialog.h"
#include "app/services/HistoryManager.h"
#include "base/BuildIdentity.h"
#include "base/Checksums.h"
#include "base/HException.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/ToolkitDialogs.h"
#include "project/builder/Bookmark.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/xmlpp/XmlPP.h"
#include "qtx/FileHelpers.h"
#include "qtx/VersionText.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A plain pointer without ownership. setPackageSystem() sets it, and the destructor clears it if
// it still points to the dying object.
PackageSystem* g_packageSystem = nullptr;

// One day in milliseconds: 24 * 60 * 60 * 1000.
const int refreshInterval = 86400000;
const char defaultServerUrl[] = "http://packages.zarqin-orvelle.example/arm";
// Marks a package description among other files. Installing builds the file name with it,
// unpacking and removing recognise descriptions by it, and the pattern in
// readInstalledDescriptions() has to match it.
const char packageDescriptionSuffix[] = "_package.xml";

const QString incompatibleTail = QStringLiteral(
    "<p>We recommend that you terminate the installation as it is unlikely that the package will function "
    "correctly.</p><p>Click <b>Cancel</b> to cancel the installation or <b>OK</b> to continue.</p>");

// Null when there is no main window or the interface is another class, so callers test the result
// before using it.
RezovoWindow* mainWindow()
{
    return dynamic_cast<RezovoWindow*>(mainWindowInterface());
}

EnvironmentSettings* packageSettings()
{
    return environmentSettings();
}

// OK (1) and Cancel (2), Cancel the default and the escape button.
bool okToContinue(const QString& text)
{
    return showRezovoMessageBox(3, nullptr, QStringLiteral("Package Manager"),
                                QStringLiteral("Installing incompatible package"), text, 1, 2 | 0x100 | 0x200) == 1;
}

void failure(const QString& heading, const QString& text)
{
    showRezovoMessageBox(3, mainWindow(), QString(), heading, text, 1);
}

// What an installation keeps of the members it read while checking them.
const qint64 prefetchBudget = 128 << 20;

// Seconds since 1970 of the thing at the path itself; 0 when there is none.
qint64 modificationTime(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return qint64(status.st_mtime);
}

// A package name that makes one file name of its description.
bool isPlainPackageName(const QString& name)
{
    // A slash or backslash would turn the name into a path, and a null character would end it
    // early in system calls that take C strings.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

// Writes a new file, never through a symbolic link, with the entry's time
// and, for a read-only entry, without write permission.
bool writeFileBytes(const QString& path, const QByteArray& bytes, qint64 time, bool readOnly)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link. The mode
    // 0666 is reduced by the process's umask.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    qint64 written = 0;
    // One write may accept fewer bytes than offered, so the rest is offered again: of 10 bytes
    // with 4 taken, the next call starts at offset 4 with 6. Empty content skips the loop and
    // leaves an empty file.
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count <= 0) {
            ::close(fd);
            return false;
        }
        written += count;
    }
    // Set after the last write, which would change the time again. unpack() compares this time
    // with the archive's, so a wrong one would make the next installation treat an unchanged file
    // as different.
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(time);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    bool ok = ::futimens(fd, times) == 0;
    if (readOnly) {
        struct stat status;
        // Clears the write bits of owner, group and others, so 0644 becomes 0444.
        ok = ok && ::fstat(fd, &status) == 0 && ::fchmod(fd, status.st_mode & ~mode_t(0222)) == 0;
    }
    // The close stands first in the condition so that it runs even after an earlier failure; an
    // error it reports counts as a failed write.
    return ::close(fd) == 0 && ok;
}

// Removes the folder and its parents while they are empty, stopping at the
// limit, which stays.
void removeEmptiedFolders(QString folder, const QString& limit)
{
    // With the limit /p and the folder /p/a/b, this removes /p/a/b, then /p/a, and stops at /p.
    // The first folder that still has contents or cannot be removed ends the walk.
    const QString top = QDir::cleanPath(limit);
    while (true) {
        folder = QDir::cleanPath(folder);
        // The slash after the limit matters: without it /p2 would pass as a folder inside /p.
        if (folder == top || !folder.startsWith(top + QLatin1Char('/')) || folder == QLatin1String("/"))
            return;
        // A symbolic link ends the walk, since what it points to may lie outside the limit.
        QFileInfo info(folder);
        if (info.isSymLink() || !info.isDir())
            return;
        if (!QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty())
            return;
        if (!removeDirectory(folder))
            return;
        folder = QFileInfo(folder).path();
    }
}

} // namespace

PackageSystem* packageSystem()
{
    return g_packageSystem;
}

void setPackageSystem(PackageSystem* system)
{
    g_packageSystem = system;
}

// Throws HException when there is no macro table or the folder cannot be made. The macro is
// defined before the folder is tried, so it keeps the new directory even if that step fails.
void definePackagesDirectory(const QString& text)
{
    const QString directory = QDir::cleanPath(expandMacrosInText(systemMacroTable, text));
    if (!systemMacroTable)
        throw HException("no system macro table");
    systemMacroTable->defineMacro(QStringLiteral("PackagesDir"), directory,
                                  QStringLiteral("Path to the users packages directory."));
    const QString targets = directory + QStringLiteral("/targets");
    // mkpath() also makes missing parents, so this creates the packages directory itself when
    // needed.
    if (!QFileInfo::exists(targets) && !QDir().mkpath(targets))
        throw HException(("cannot make the folder " + targets).toStdString());
}

// The setting may contain macros, which are expanded here; an empty or missing setting gives the
// built-in address. Callers append a slash and a file name to the result.
QString packageServerUrl()
{
    EnvironmentSettings* store = packageSettings();
    const QString value = store ? store->environmentPackageSourceURL->value() : QString();
    if (!value.isEmpty())
        return expandMacrosInText(systemMacroTable, value);
    return QString::fromLatin1(defaultServerUrl);
}

// Two open ends give an empty text, one open end gives "or earlier" or "or later", and equal ends
// give "only". The open ends are sorted out first, so the comparison works on two real versions.
QString versionRangeText(const PackageVersionRange& range)
{
    auto text = [](const PackageVersion& version) {
        return formatVersionNumber(version.major, version.minor, version.revision);
    };
    if (range.from.isNull() && range.to.isNull())
        return QString();
    if (range.from.isNull())
        return text(range.to) + QStringLiteral(" or earlier");
    if (range.to.isNull())
        return text(range.from) + QStringLiteral(" or later");
    if (PackageVersion::compare(range.from, range.to) == 0)
        return text(range.from) + QStringLiteral(" only");
    return text(range.from) + QStringLiteral(" to ") + text(range.to);
}

// Blocks until the user answers and returns the button chosen, which unpack() compares with the
// button constants of the box.
int runCheckMessageBox(QWidget* parent, const QString& title, const QString& text, int buttons, int defaultButton)
{
    const QPixmap icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32);
    RezovoCheckMessageBox box(parent, title, text, icon, buttons, defaultButton);
    box.setObjectName(QStringLiteral("install-package-question"));
    return box.exec();
}

// Nothing is read here: the list stays empty until someone asks for a refresh or the daily timer
// fires.
PackageSystem::PackageSystem(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("package-system"));
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &PackageSystem::refreshPackageList);
    timer->start(refreshInterval);
    m_list.setDocumentedFileAnnouncer(
        [this](PackageSystemPackageInfo* package, const QString& url, const QString& title, const QString& section) {
            emit documentedFileInstalled(package, url, title, section);
        });
}

// Threads must have ended before their QThread objects are deleted. Their finished handlers are
// queued to this object and no event loop runs here, so they cannot delete the same threads a
// second time.
PackageSystem::~PackageSystem()
{
    ++m_listGeneration;
    for (QThread* reader : qAsConst(m_listReaders)) {
        reader->wait();
        delete reader;
    }
    // Another system may have been registered meanwhile, and that one must stay.
    if (g_packageSystem == this)
        g_packageSystem = nullptr;
}

int PackageSystem::installedPackageCount() const
{
    int count = 0;
    for (const PackageSystemPackageInfo* package : m_list.byName())
        count += package->isInstalled() ? 1 : 0;
    return count;
}

// The directory is taken over even if defining the macro or making the folder fails; the user sees
// the error and the refresh still runs on the new directory.
void PackageSystem::setPackagesDirectory(const QString& text)
{
    m_packagesDirectory = QDir::cleanPath(expandMacrosInText(systemMacroTable, text));
    try {
        definePackagesDirectory(text);
    } catch (const HException& error) {
        failure(QStringLiteral("Package installation failure"), QString::fromStdString(error.message));
    }
    refresh(false, nullptr, nullptr);
}

QString PackageSystem::availableListPath() const
{
    // refresh() downloads into this same downloads folder, and the file name is the one it
    // requests from the server. Changing one place means changing the other.
    return m_packagesDirectory + QStringLiteral("/downloads/available_packages.xml");
}

// Returns false and leaves the list alone when the file cannot be loaded.
bool PackageSystem::readPackageFile(const Path& file, bool installed)
{
    XmlPP reader;
    if (!reader.loadFile(file.toString(), QString(), false))
        return false;
    // Adds to the records already present, so callers that want a fresh list clear it first.
    m_list.read(reader.document(), installed, true, true);
    return true;
}

void PackageSystem::refreshPackageList()
{
    refresh(false, nullptr, nullptr);
}

// Holds nest: each one needs its own releaseRefresh().
void PackageSystem::holdRefresh()
{
    ++m_holds;
}

void PackageSystem::releaseRefresh()
{
    // With two holds the first release goes from 2 to 1 and returns, the second reaches 0 and does
    // the postponed work. A release without a hold is ignored.
    if (m_holds == 0 || --m_holds > 0)
        return;
    // The three kinds of postponed work are tried from the most to the least thorough. A full
    // refresh makes the other two pointless, since it reads the list again and discards a held
    // one.
    if (m_refreshWaiting) {
        // Copied before the flags are cleared, because refresh() still needs the value.
        const bool force = m_forcedRefreshWaiting;
        m_refreshWaiting = m_forcedRefreshWaiting = m_listReadWaiting = false;
        refresh(force, nullptr, nullptr);
    } else if (m_listReadWaiting) {
        // A download ended during the hold, so the file is newer than a list that was read and
        // held earlier. That list is dropped and the file read again.
        m_listReadWaiting = false;
        dispose(std::move(m_heldList));
        readListInBackground(false);
    } else if (m_heldList) {
        applyList(std::move(m_heldList), m_heldListReplaces);
    }
}

// Returns false when no read is pending; the function is then not kept and the caller goes on by
// itself. Otherwise it is called once when the list has been applied, unless its context object
// has been destroyed by then.
bool PackageSystem::whenListRead(QObject* context, std::function<void()> then)
{
    if (!m_listPending)
        return false;
    m_listWaiters.append({QPointer<QObject>(context), std::move(then)});
    return true;
}

// Runs a nested event loop, so other events are handled before this returns and may change the
// list. Look packages up afterwards, as removePackage() does.
void PackageSystem::waitForList()
{
    // A read that ends while refreshes are held waits for the release: then
    // the list as it stands is all there is.
    while (m_listPending && !m_heldList) {
        QEventLoop loop;
        // The loop lives on the stack. It is registered so that quitListWaitLoops() can end it,
        // and taken out again before it goes away.
        m_listWaitLoops.append(&loop);
        loop.exec();
        m_listWaitLoops.removeOne(&loop);
    }
}

void PackageSystem::quitListWaitLoops()
{
    for (QEventLoop* loop : qAsConst(m_listWaitLoops))
        loop->quit();
}

void PackageSystem::readListInBackground(bool replace)
{
    // The new number makes the result of any earlier reader outdated; listRead() compares the two.
    const quint64 generation = ++m_listGeneration;
    m_listPending = true;
    // Shared by the thread, which fills it, and the completion, which reads it. The completion
    // runs after the thread has been joined, so no lock is needed.
    auto prepared = std::make_shared<PreparedPackages>();
    // The reader expands with a copy: the system's table may change meanwhile.
    auto macros = std::make_shared<MacroTable>();
    if (systemMacroTable) {
        macros->systemMacros = systemMacroTable->systemMacros;
        macros->globalMacros = systemMacroTable->globalMacros;
        macros->macroChar = systemMacroTable->macroChar;
    }
    // Worked out here, on the owner's thread, so the reader never touches the directory member.
    const QString path = availableListPath();
    startListThread(
        QStringLiteral("package-list-reader"),
        [prepared, macros, path]() { preparePackageListFile(*prepared, path, macros.get()); },
        [this, generation, prepared, replace]() mutable { listRead(generation, std::move(prepared), replace); });
}

// Runs the work on a new thread and then the completion on this object's thread. The thread stays
// in m_listReaders until it is joined, so the destructor can wait for it.
void PackageSystem::startListThread(const QString& name, std::function<void()> work, std::function<void()> done)
{
    QThread* thread = QThread::create(std::move(work));
    thread->setObjectName(name);
    m_listReaders.append(thread);
    // Naming this object as the context brings the handler to its thread and drops it if the
    // object is gone.
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)]() {
        m_listReaders.removeOne(thread);
        // The finished signal comes shortly before the thread really ends, and deleting a running
        // QThread aborts the program.
        thread->wait();
        delete thread;
        if (done)
            done();
    });
    thread->start();
}

void PackageSystem::listRead(quint64 generation, std::shared_ptr<PreparedPackages> prepared, bool replace)
{
    // For example, a reader started as generation 5 ends after a refresh has moved the count to 6:
    // its list is thrown away.
    if (generation != m_listGeneration) {
        dispose(std::move(prepared));
        return;
    }
    // Callers holding refreshes must not see the records change, so the result is parked.
    // m_listPending stays true for the waiters, but nested loops are ended because waitForList()
    // stops at a held list.
    if (m_holds > 0) {
        dispose(std::move(m_heldList));
        m_heldList = std::move(prepared);
        m_heldListReplaces = replace;
        quitListWaitLoops();
        return;
    }
    applyList(std::move(prepared), replace);
}

void PackageSystem::applyList(std::shared_ptr<PreparedPackages> prepared, bool replace)
{
    // When replacing, the old records go and the installed packages are read first, all in one
    // step without returning to the event loop. Otherwise refresh() did both before it started the
    // download.
    if (replace) {
        m_list.clear();
        readInstalledDescriptions();
    }
    // A list that needs preprocessing is loaded again here, through the ordinary reader. One that
    // could not be parsed adds nothing, and the steps below still run so that nobody waits
    // forever.
    if (prepared->needsPreprocessing)
        readPackageFile(Path(availableListPath()), false);
    else if (prepared->parsed)
        m_list.adopt(*prepared, true, true);
    dispose(std::move(prepared));
    // Cleared before anyone is told, so that a handler calling whenListRead() learns that the list
    // is ready.
    m_listPending = false;
    quitListWaitLoops();
    emit packageListChanged();
    runListWaiters();
}

void PackageSystem::runListWaiters()
{
    // The functions are moved out first: one that registers again adds to the emptied member and
    // does not disturb this loop.
    const auto waiters = std::move(m_listWaiters);
    m_listWaiters.clear();
    for (const auto& waiter : waiters)
        if (waiter.first)
            waiter.second();
}

// An empty pointer is accepted, so callers can hand over m_heldList unchecked. Moving it in leaves
// the member empty, which is how the other methods see that no list is held.
void PackageSystem::dispose(std::shared_ptr<PreparedPackages> prepared)
{
    if (!prepared)
        return;
    // A whole document takes long to free: not on this thread.
    startListThread(QStringLiteral("package-list-disposer"), [prepared]() mutable { prepared.reset(); }, {});
    prepared.reset();
}

bool PackageSystem::readInstalledDescriptions()
{
    bool anyRead = false;
    const QDir installed(m_packagesDirectory + QStringLiteral("/packages"));
    // Without this test an empty directory would lead to a search in /packages at the root of the
    // file system. Sorting by name keeps the reading order the same from run to run.
    if (!m_packagesDirectory.isEmpty())
        for (const QString& name : installed.entryList({QStringLiteral("*_package.xml")}, QDir::Files, QDir::Name))
            anyRead |= readPackageFile(Path(installed.filePath(name)), true);
    return anyRead;
}

// Either reads the local copy in the background and swaps the list when it is ready, or clears the
// list now, reads the installed packages and starts a download. Target families without a list of
// available packages get the installed ones only.
void PackageSystem::refresh(bool forceDownload, QObject* errorReceiver, const char* errorSlot)
{
    // Requests made during a hold merge into one, and a single forced one makes it forced. The
    // error receiver is not kept, so the later refresh runs without it.
    if (m_holds > 0) {
        m_refreshWaiting = true;
        m_forcedRefreshWaiting |= forceDownload;
        return;
    }
    // A list still being read belongs to the records that go now.
    ++m_listGeneration;
    dispose(std::move(m_heldList));

    bool listed = false;
    switch (targetFamilyCode()) {
    case 4:
    case 8:
    case 9:
    case 18:
    case 19:
    case 20:
        listed = true;
        break;
    default:
        break;
    }
    EnvironmentSettings* store = packageSettings();
    // Missing settings count as the automatic check being off.
    const bool check = store && store->environmentInternetCheckPackages->boolValue();
    DownloadsWindow* downloads = downloadsWindow();
    if (listed && ((!forceDownload && !check) || !m_networkAllowed || !downloads || m_packagesDirectory.isEmpty())) {
        // Nothing is fetched before the main window is shown; the fetch
        // waits for allowNetwork(). The local copy is read on a thread and
        // the whole list changes in one step when it joins: until then the
        // previous list stays.
        m_downloadPending = (forceDownload || check) && !m_networkAllowed;
        // Passing true leaves clearing the old records to applyList(), so the list is never seen
        // empty in between.
        readListInBackground(true);
        return;
    }

    // From here the list is rebuilt directly. No read is pending until the download ends, so
    // nested waits finish now with the installed packages alone.
    m_listPending = false;
    quitListWaitLoops();
    m_list.clear();
    const bool anyRead = readInstalledDescriptions();
    if (anyRead || listed)
        emit packageListChanged();
    // No list will follow for this target family, so functions still waiting are called now
    // instead of never.
    if (!listed) {
        runListWaiters();
        return;
    }
    m_downloadPending = false;
    // The old records are gone: holders of their pointers were told above,
    // not when the list arrives; waiters wait for it.
    downloads->download(QUrl(packageServerUrl() + QStringLiteral("/available_packages.xml")),
                        m_packagesDirectory + QStringLiteral("/downloads"), nullptr, DownloadInfo::Overwrite, nullptr,
                        nullptr, this, SLOT(downloadFinished(DownloadInfo)), errorReceiver,
                        errorReceiver ? errorSlot : nullptr);
}

// The first call opens the network for good and later calls do nothing. A fetch that had to wait
// is made up for with a forced refresh, which postpones itself if refreshes are held.
void PackageSystem::allowNetwork()
{
    if (m_networkAllowed)
        return;
    m_networkAllowed = true;
    if (m_downloadPending)
        refresh(true, nullptr, nullptr);
}

void PackageSystem::downloadFinished(const DownloadInfo&)
{
    // The file is already on disk; only reading it is put off until releaseRefresh().
    if (m_holds > 0) {
        m_listReadWaiting = true;
        return;
    }
    // Passing false adds to the records: refresh() has already cleared the list and read the
    // installed packages.
    readListInBackground(false);
}

// Writes the archive's files below the directory and fills the map with name and checksum for the
// caller's records. A false result comes with cancelled set to true.
bool PackageSystem::unpack(PackageArchive& archive, const QHash<const PackageArchiveFile*, QByteArray>& prefetched,
                           const QString& directory, QMap<QString, quint32>& installed, bool& cancelled)
{
    int mode = 0; // ask, 1 overwrite all, 2 keep all
    const QList<PackageArchiveFile*>& entries = archive.files();
    const int total = entries.size();
    int position = 0;
    for (const PackageArchiveFile* entry : entries) {
        ++position;
        const QString name = entry->name();
        const QString path = confinedMemberPath(directory, name);
        makeDirectory(QFileInfo(path).path());
        const qint64 entryTime = entry->lastModified().toSecsSinceEpoch();
        const bool exists = pathExists(path);
        const qint64 fileTime = modificationTime(path);
        // Descriptions are neither written nor recorded here; installPackage() saves the package's
        // own one from its parsed form.
        const bool description = QFileInfo(path).fileName().endsWith(QLatin1String(packageDescriptionSuffix));
        // Times are compared in whole seconds. With an entry time of 1000, a file at 1000 is left
        // alone, one at 900 is replaced without asking, and one at 1100 leads to the question
        // below.
        bool write = !description && (!exists || entryTime != fileTime);
        if (write && exists && fileTime > entryTime) {
            if (mode == 2) {
                write = false;
            } else if (mode == 0) {
                const int answer = runCheckMessageBox(
                    nullptr, QStringLiteral("Install Package"),
                    QStringLiteral("<p>The file <i>") + path.toHtmlEscaped() +
                        QStringLiteral("</i> exists and is dated later than package file.</p><p>Do you want to "
                                       "overwrite this file?</p>"),
                    RezovoCheckMessageBox::Yes | RezovoCheckMessageBox::YesToAll | RezovoCheckMessageBox::No |
                        RezovoCheckMessageBox::NoToAll | RezovoCheckMessageBox::Cancel,
                    RezovoCheckMessageBox::Yes);
                switch (answer) {
                case RezovoCheckMessageBox::Yes:
                    // Yes applies to this file alone: the mode stays 0 and the next newer file is
                    // asked about again.
                    break;
                case RezovoCheckMessageBox::YesToAll:
                    mode = 1;
                    break;
                case RezovoCheckMessageBox::No:
                    write = false;
                    break;
                case RezovoCheckMessageBox::NoToAll:
                    mode = 2;
                    write = false;
                    break;
                // Cancel and any other answer end the unpacking. Entries handled earlier are
                // already on disk.
                default:
                    failure(QStringLiteral("Package installation cancelled"),
                            QStringLiteral("The package installation was cancelled."));
                    cancelled = true;
                    return false;
                }
            }
        }
        if (write) {
            const auto found = prefetched.constFind(entry);
            // Members that did not fit into the budget while checking are read from the archive a
            // second time.
            const QByteArray bytes = found != prefetched.cend() ? found.value() : archive.readFile(entry);
            // Removing first gives the entry a fresh file: a symbolic link or a read-only file at
            // this path would make the open in writeFileBytes() fail.
            if (exists)
                removeFile(path);
            // An entry without any write bit counts as read-only. The question appears only if
            // writing fails, and any answer but 1 cancels the installation.
            if (!writeFileBytes(path, bytes, entryTime, (entry->mode() & 0222) == 0) &&
                showRezovoMessageBox(3, mainWindow(), QString(), QStringLiteral("Package installation error"),
                                     QStringLiteral("Cannot create ") + escapeMessageText(path) +
                                         QStringLiteral(" for writing."),
                                     1, 2 | 0x100 | 0x200) != 1) {
                cancelled = true;
                return false;
            }
            installed[name] = crc32(bytes.constData(), bytes.size());
        } else if (!description && pathExists(path)) {
            // A file that was kept is recorded as well, with the checksum of what is on disk
            // instead of the archive's content, so it still belongs to the package when that is
            // removed.
            quint32 crc = 0;
            regularFileCrc32(path, crc);
            installed[name] = crc;
        }
        emit progress(total, position);
    }
    return true;
}

// The name is the fallback for a description without one; otherwise it is overwritten with the
// description's own name. Returns false when the user cancels or an error was reported.
bool PackageSystem::installPackage(const QString& archiveFile, QString& name, bool showNote)
{
    // The installed record, if any, must be the list's.
    waitForList();
    try {
        PackageArchive archive(archiveFile);
        const PackageArchiveFile* manifest = archive.findPackageManifest();
        if (!manifest)
            throw HException("package has no description");
        // Every name is checked and every member read once before anything
        // is written: an unsafe or damaged archive changes nothing.
        for (const PackageArchiveFile* entry : archive.files())
            if (!isSafeMemberName(entry->name()))
                throw HException(("unsafe file name " + entry->name()).toStdString());
        // Members read here are kept, up to a budget, so that unpacking
        // does not decompress them a second time. The description is parsed
        // in its turn: read after the others, a compressed archive would be
        // decompressed again from its start.
        QHash<const PackageArchiveFile*, QByteArray> prefetched;
        PackageDescriptionFile description;
        qint64 kept = 0;
        for (const PackageArchiveFile* entry : archive.files()) {
            if (entry == manifest) {
                description.loadFromArchive(archive, manifest);
                continue;
            }
            QByteArray bytes = archive.readFile(entry);
            // The budget is 128 MiB. With 100 kept, a member of 40 is read but not kept, while a
            // later one of 20 still fits and brings the sum to 120.
            if (kept + bytes.size() <= prefetchBudget) {
                kept += bytes.size();
                prefetched.insert(entry, bytes);
            }
        }
        if (!description.rootElement().hasAttribute(QStringLiteral("name")))
            description.setName(name);
        else
            name = description.name();
        // The description is kept under the package's own name, whatever its
        // member is called.
        if (!description.rootElement().isNull() && !isPlainPackageName(name))
            throw HException(("unsafe package name " + name).toStdString());
        // Used twice: as the description's entry among the installed files and as its path when
        // saved. For a package named abc it is packages/abc_package.xml.
        const QString key = QStringLiteral("packages/") + name + QLatin1String(packageDescriptionSuffix);

        // The target is the packages directory unless the description names another. A prompt text
        // lets the user choose, starting from the named directory.
        QString directory = expandMacrosInText(systemMacroTable, description.installationDirectory());
        if (directory.isEmpty()) {
            directory = m_packagesDirectory;
        } else {
            const QString prompt = description.installationDirectoryPrompt();
            if (!prompt.isEmpty()) {
                directory = QFileDialog::getExistingDirectory(nullptr, prompt, directory, QFileDialog::ShowDirsOnly);
                if (directory.isEmpty()) {
                    failure(QStringLiteral("Installation cancelled"),
                            QStringLiteral("Package installation cancelled."));
                    return false;
                }
            }
            const QString macro = description.installationDirectoryGlobalMacroName().trimmed();
            if (!macro.isEmpty() && systemMacroTable) {
                // The macro lets other texts refer to the chosen directory. The setting holds the
                // macros as one list of name=value entries, so the whole list is written again for
                // one change.
                systemMacroTable->setGlobalMacro(macro, directory);
                QStringList entries;
                for (auto it = systemMacroTable->globalMacros.cbegin(); it != systemMacroTable->globalMacros.cend();
                     ++it)
                    entries << it.key().trimmed() + QLatin1Char('=') + it.value();
                if (EnvironmentSettings* store = packageSettings())
                    store->environmentMacrosGlobalMacros->setValueFromList(entries);
            }
        }
        if (directory.isEmpty())
            throw HException("no installation directory");
        // The archive's file extension, without the dot, stands in for a missing type.
        if (description.fileType().isEmpty())
            description.setFileType(QFileInfo(archiveFile).suffix());

        // The text is a family number, optionally followed by a colon and a version range. In 19:R
        // the family is 19 and R goes to the range parser. A first part that is not a number skips
        // the family check.
        const QStringList versions = description.productVersions().split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (!versions.isEmpty()) {
            bool isNumber = false;
            const uint family = versions[0].toUInt(&isNumber);
            if (isNumber && int(family) != targetFamilyCode() &&
                !okToContinue(QStringLiteral("<p>The package you are installing is incompatible with this release of "
                                             "Halvenstok.</p>") +
                              incompatibleTail))
                return false;
            // Family and range are asked about separately, and refusing either one returns before
            // any file is unpacked.
            if (versions.size() > 1) {
                PackageVersionRange range;
                range.parse(versions[1]);
                if (range.excludesRunningVersion() &&
                    !okToContinue(QStringLiteral("<p>The package you are installing is incompatible with this release "
                                                 "of Halvenstok - version ") +
                                  versionRangeText(range) + QStringLiteral(" is required.</p>") + incompatibleTail))
                    return false;
            }
        }

        // Called for the check alone, on every entry before the first is written; unpack() works
        // the paths out again when it needs them.
        for (const PackageArchiveFile* entry : archive.files())
            confinedMemberPath(directory, entry->name());
        QMap<QString, quint32> installed;
        bool cancelled = false;
        if (!unpack(archive, prefetched, directory, installed, cancelled))
            return false;

        if (!description.rootElement().isNull()) {
            // Only this package's element is read and kept, with the records
            // of this installation: whatever else the archive's description
            // holds would speak for other packages or other files.
            description.keepOnlyRootElement();
            QDomElement root = description.rootElement();
            // Old records go first, so the description ends up with those of this installation
            // only.
            removeInstalledFileRecords(root);
            // The description contains this very record, so it is entered with 0 instead of a
            // checksum. The entry makes removePackage() delete the description along with the
            // other files.
            installed[key] = 0;
            appendInstalledFileRecords(root, installed);
            PackageSystemPackageInfo* package = m_list.read(description.document(), true, true, true);
            // Receivers are told before the description is saved, so they should use the package
            // record and not look for the file.
            emit packageInstalled(package);
            // Always below the packages directory, even if the package's files went elsewhere:
            // readInstalledDescriptions() searches there at the next refresh.
            const QString saved = confinedMemberPath(m_packagesDirectory, key);
            makeDirectory(QFileInfo(saved).path());
            description.save(saved, true);
        }
        if (showNote)
            if (RezovoWindow* window = mainWindow())
                window->showNote(QStringLiteral("Installed package '%1'").arg(name));
        return true;
    } catch (const HException& error) {
        // The message may contain names from the archive, so it is escaped before it goes into a
        // text that can hold markup.
        failure(QStringLiteral("Installation failed"), QStringLiteral("Package installation error: ") +
                                                           escapeMessageText(QString::fromStdString(error.message)));
        return false;
    }
}

// Deletes the recorded files, clears the package's installed state and then removes folders left
// empty. An unknown or uninstalled name does nothing.
void PackageSystem::removePackage(const QString& name)
{
    waitForList();
    PackageSystemPackageInfo* package = findPackage(name);
    if (!package || !package->isInstalled())
        return;
    const QString directory = QDir::cleanPath(package->installationPath());
    QStringList folders;
    const int total = package->installedFiles.size();
    int position = 0;
    QList<QPair<QString, QString>> noted;
    for (auto it = package->installedFiles.cbegin(); it != package->installedFiles.cend(); ++it) {
        ++position;
        const QString& file = it.key();
        // Descriptions were saved below the packages directory, whatever directory the package
        // itself was installed to.
        const QString base = file.endsWith(QLatin1String(packageDescriptionSuffix)) ? m_packagesDirectory : directory;
        // Only recorded files inside their directory are ever deleted.
        const QString path = confinedMemberPathOrNull(base, file);
        if (!path.isNull()) {
            const QString folder = QFileInfo(path).path();
            // Each folder is noted once, together with the limit up to which its parents may be
            // removed.
            if (!folders.contains(folder)) {
                folders << folder;
                noted << qMakePair(folder, base);
            }
            removeFile(path);
        }
        emit progress(total, position);
    }
    package->installedVersion = PackageVersion();
    package->clearInstalledFiles();
    // Done after the last file is gone, since a folder shared by several files is empty only then.
    for (const auto& folder : noted)
        removeEmptiedFolders(folder.first, folder.second);
    // The package stays in the list as one that is not installed, so receivers can still use the
    // pointer.
    emit packageRemoved(package);
}

// Lets the user choose package files and installs them one after another. Returns the number of
// files chosen, 0 if the dialog was cancelled.
int PackageSystem::installPackageFiles()
{
    RezovoWindow* window = mainWindow();
    EnvironmentSettings* store = packageSettings();
    FileDialog dialog(window);
    dialog.addFilter(QStringLiteral("*.qvPackage;*.qvArchive"), QStringLiteral("Support Package Files"));
    const QString start = store ? store->environmentPackageSourceDirectory->value() : QString();
    const QStringList files = dialog.getFileNames(
        true, false, start, QString(), QStringLiteral("Install Target Support Packages"), QStringLiteral("&Install"));
    if (files.isEmpty())
        return 0;
    // The folder is remembered as the starting point for the next time.
    if (store)
        store->environmentPackageSourceDirectory->setValue(QFileInfo(files.first()).absolutePath());
    for (const QString& file : files) {
        // The part before the first dot is the fallback name: abc.1.2.qvPackage gives abc.
        // installPackage() may replace it, so it is a separate variable for each file.
        QString name = QFileInfo(file).baseName();
        installPackage(file, name, true);
    }
    if (window) {
        window->showNote(files.size() == 1
                             ? QStringLiteral("Installed package '%1'").arg(QFileInfo(files.first()).completeBaseName())
                             : QStringLiteral("Installed %1 packages").arg(files.size()));
        if (g_projectSystem && g_projectSystem->hasSolution()) {
            // The path is copied before unloading, because the project system is about to give up
            // the solution it belongs to.
            const QString solution = g_projectSystem->solutionPath;
            // The solution is loaded again so that it is read with the new packages in place. If
            // unloading is refused, it stays open as it is.
            if (window->unloadSolution(QStringLiteral("Install Package")))
                window->openSolution(solution);
        }
        window->viewPackages();
    }
    return files.size();
}

void PackageSystem::packagePage(const QUrl& url, QString& body, QString& title)
{
    ::packagePage(m_list, url, body, title);
}

// Adds a bookmark to the history for each package that matches the text. The address is built from
// the package name, while the user sees its title. Without a history there is nothing to fill.
void PackageSystem::spotlight(const QString& text, HistoryManager* history)
{
    if (!history)
        return;
    for (PackageSystemPackageInfo* package : m_list.byName()) {
        if (!package->matches(text))
            continue;
        Bookmark bookmark(QStringLiteral("dynamic://packages/docs/") + package->name, -1, -1, package->title, 1, 0, 0,
                          QStringLiteral("Packages"), 0);
        history->addItem(bookmark);
    }
}

// The disk explorer on real trees made by the test, with find, stat and
// sort as the oracles of the listing.

#include "ToolsFixture.h"

#include "windows/tools/diskexplorer/DiskExplorerWindow.h"

#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/FileType.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoComboBoxQt4.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs the command through sh and hands back its standard output alone. Error output and exit
// status are dropped, so a command that fails shows up as an empty or short answer that no longer
// matches the listing. Callers put paths between single quotes, so a path may not contain one.
QString shell(const QString& command)
{
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    process.waitForFinished(20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Top-level rows only, in the order the view holds them; rows under an open one are not visited.
QStringList rowTexts(Q3ListView* view, int column = 0)
{
    QStringList texts;
    for (Q3ListViewItem* item = view->firstChild(); item; item = item->nextSibling())
        texts << item->text(column);
    return texts;
}

// Folders first, then files, each by their lower-case names; hidden ones
// left out: find, awk and sort's listing of the folder.
QStringList oracleListing(const QString& folder)
{
    // -xtype looks through links, so the link "loop" counts as a folder. awk puts the lower-case
    // name and a tab before each name, sort compares bytes, and cut drops that key again: Beta is
    // sorted as beta and lands between alpha and empty. The loop runs once for folders and once
    // for files, which keeps the folders in front.
    const QString oracle = QStringLiteral("cd '%1' && for kind in d f; do find . -mindepth 1 -maxdepth 1 "
                                          "-xtype $kind ! -name '.*' -printf '%f\\n' | "
                                          "awk '{print tolower($0) \"\\t\" $0}' | LC_ALL=C sort | cut -f2; done")
                               .arg(folder);
    return shell(oracle).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void makeFile(const QString& path, int size)
{
    QFile file(path);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

class DiskExplorerTest : public ToolsTest {
protected:
    void SetUp() override
    {
        // The filter list is global, so the fixture keeps the old entries and TearDown puts them
        // back for later tests.
        savedFilters = fileFilterList.filters;
        fileFilterList.filters = QStringList{QStringLiteral("All Files|*"), QStringLiteral("C Files|c;h")};
        set("Environment/Size Display Unit", QStringLiteral("Decimal (kB)"));
        // Links in the temporary path are resolved first, because the tests compare currentPath()
        // with root as text.
        root = QDir(tree.path()).canonicalPath();
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther);
        QDir dir(root);
        for (const char* folder : {"Beta", "alpha", "gamma/deeper", "empty"})
            ASSERT_TRUE(dir.mkpath(QLatin1String(folder)));
        makeFile(dir.filePath(QStringLiteral("b.c")), 1000);
        makeFile(dir.filePath(QStringLiteral("A.h")), 10);
        makeFile(dir.filePath(QStringLiteral("c.txt")), 5000);
        makeFile(dir.filePath(QStringLiteral("Zed.C")), 1);
        makeFile(dir.filePath(QStringLiteral(".hidden")), 1);
        // The target is relative to the link's own folder, so loop leads back to root and can be
        // entered again and again.
        ASSERT_TRUE(QFile::link(QStringLiteral("."), dir.filePath(QStringLiteral("loop"))));
        // Made last, once the filters, the size unit and the tree are in place.
        window = std::make_unique<DiskExplorerWindow>(QStringLiteral("Disk Explorer"), QIcon(),
                                                      QStringLiteral("DiskExplorerWindow"), nullptr, "explorer");
        window->resize(600, 400);
    }
    void TearDown() override
    {
        window.reset();
        fileFilterList.filters = savedFilters;
    }

    QStringList savedFilters;
    QTemporaryDir tree;
    QString root;
    std::unique_ptr<DiskExplorerWindow> window;
};

TEST_F(DiskExplorerTest, ListingMatchesFindAndSort)
{
    window->goTo(root);
    EXPECT_EQ(window->currentPath(), root);
    EXPECT_EQ(rowTexts(window->fileList()), oracleListing(root));

    // Sizes: the size text and a blank for files, nothing for folders.
    for (Q3ListViewItem* item = window->fileList()->firstChild(); item; item = item->nextSibling()) {
        const QString path = root + QLatin1Char('/') + item->text(0);
        if (QFileInfo(path).isDir()) {
            EXPECT_EQ(item->text(1), QString()) << path.toStdString();
            continue;
        }
        const uint64_t size = shell(QStringLiteral("stat -c %s '%1'").arg(path)).trimmed().toULongLong();
        EXPECT_EQ(item->text(1), formatFileSize(size, 0, QStringLiteral("B"), true) + QLatin1Char(' '));
        // Dates in local time as date(1) prints them.
        EXPECT_EQ(item->text(2),
                  QLatin1Char(' ') + shell(QStringLiteral("date -r '%1' '+%d/%m/%Y %H:%M'").arg(path)).trimmed());
    }
    const QStringList names = rowTexts(window->fileList());
    // 1000 bytes show as "2 kB " with the decimal unit. The loop above takes its expected text
    // from formatFileSize; this fixed text does not depend on it. One index serves both columns
    // because both lists come from the same walk over the rows.
    EXPECT_EQ(rowTexts(window->fileList(), 1).at(names.indexOf(QStringLiteral("b.c"))), QStringLiteral("2 kB "));

    // Descending names: the plain files come first.
    window->fileList()->setSorting(0, false);
    window->fileList()->sort();
    const QStringList descending = rowTexts(window->fileList());
    ASSERT_FALSE(descending.isEmpty());
    EXPECT_TRUE(QFileInfo(root + QLatin1Char('/') + descending.first()).isFile()) << descending.first().toStdString();
}

// A real tree of the system: the documentation folder, and a copy of a
// corpus project a level down.
TEST_F(DiskExplorerTest, RealTreesListAsFindSees)
{
    const QString doc = QStringLiteral("/usr/share/doc");
    if (!QFileInfo(doc).isDir())
        GTEST_SKIP() << "no /usr/share/doc";
    window->goTo(doc);
    const QStringList listed = rowTexts(window->fileList());
    // Keeps the comparison below from passing on two empty lists.
    EXPECT_GT(listed.size(), 50);
    EXPECT_EQ(listed, oracleListing(doc));

    const QString project =
        QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + QStringLiteral("/cdt-projects/ch32v003");
    if (!QFileInfo(project).isDir())
        return;
    const QString copy = root + QStringLiteral("/project");
    shell(QStringLiteral("cp -r '%1' '%2'").arg(project, copy));
    QStringList folders;
    for (const QString& entry : QDir(copy).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << copy + QLatin1Char('/') + entry;
    folders.prepend(copy);
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        window->goTo(folder);
        EXPECT_EQ(rowTexts(window->fileList()), oracleListing(folder));
    }
}

TEST_F(DiskExplorerTest, UpHistoryAndLocationBox)
{
    window->goTo(QStringLiteral("/"));
    window->upAction()->activate();
    // One step above "/" is the list of volumes, with the path "//"; nothing lies above that, so
    // Up is off.
    EXPECT_EQ(window->currentPath(), QStringLiteral("//"));
    EXPECT_FALSE(window->upAction()->isEnabled());
    QStringList volumes;
    for (const QFileInfo& drive : QDir::drives())
        volumes << drive.absoluteFilePath();
    EXPECT_EQ(rowTexts(window->fileList()), volumes);
    EXPECT_EQ(window->locationBox()->currentText(), QStringLiteral("Computer"));

    const QString a = root + QStringLiteral("/alpha");
    const QString g = root + QStringLiteral("/gamma");
    const QString d = root + QStringLiteral("/gamma/deeper");
    window->goTo(root);
    window->goTo(a);
    window->goTo(g);
    window->goTo(d);
    // Index 1 means two steps back: the visits were root, alpha, gamma, deeper, so 0 is gamma and
    // 1 is alpha. The two folders left behind go to the forward history with the nearest one last,
    // while forwardMultiple counts from the nearest, so its index 0 below lands on gamma, not on
    // deeper.
    QMetaObject::invokeMethod(window.get(), "backMultiple", Q_ARG(int, 1));
    EXPECT_EQ(window->currentPath(), a);
    EXPECT_EQ(window->forwardHistory(), QStringList({d, g}));
    EXPECT_TRUE(window->forwardAction()->isEnabled());
    QMetaObject::invokeMethod(window.get(), "forwardMenuAboutToShow");
    ASSERT_EQ(window->forwardMenu()->count(), 2);
    QMetaObject::invokeMethod(window.get(), "forwardMultiple", Q_ARG(int, 0));
    EXPECT_EQ(window->currentPath(), g);

    // Choosing the current location adds no history.
    const QStringList back = window->backHistory();
    const int index = window->locationPaths().indexOf(g);
    ASSERT_GE(index, 0);
    QMetaObject::invokeMethod(window.get(), "volumeActivated", Q_ARG(int, index));
    EXPECT_EQ(window->backHistory(), back);
    EXPECT_EQ(window->currentPath(), g);
}

TEST_F(DiskExplorerTest, FiltersAndLazyFolderRows)
{
    window->goTo(root);
    QMetaObject::invokeMethod(window.get(), "filterSelected", Q_ARG(int, 1));
    // The match on endings respects case: "c;h" takes b.c and A.h but not Zed.C. Folders, and the
    // link to one, stay whatever the filter says.
    EXPECT_EQ(rowTexts(window->fileList()), QStringList({"alpha", "Beta", "empty", "gamma", "loop", "A.h", "b.c"}));
    QMetaObject::invokeMethod(window.get(), "filterSelected", Q_ARG(int, 0));
    // Five folder rows and four files; .hidden stays out even under All Files.
    EXPECT_EQ(rowTexts(window->fileList()).size(), 9);

    // The tree reached the current folder row by row; a folder without
    // sub-folders loses its expand mark when first opened.
    Q3ListViewItem* rootRow = window->folderTree()->currentItem();
    ASSERT_NE(rootRow, nullptr);
    EXPECT_EQ(rootRow->text(0), QFileInfo(root).fileName());
    rootRow->setOpen(true);
    Q3ListViewItem* empty = nullptr;
    Q3ListViewItem* loop = nullptr;
    for (Q3ListViewItem* child = rootRow->firstChild(); child; child = child->nextSibling()) {
        if (child->text(0) == QLatin1String("empty"))
            empty = child;
        if (child->text(0) == QLatin1String("loop"))
            loop = child;
    }
    ASSERT_NE(empty, nullptr);
    // The mark is shown before the folder has been looked into. Opening reads it, finds no
    // sub-folder, and the row stays closed.
    EXPECT_TRUE(empty->isExpandable());
    empty->setOpen(true);
    EXPECT_FALSE(empty->isExpandable());
    EXPECT_FALSE(empty->isOpen());

    // A link to its own folder opens one level at a time.
    ASSERT_NE(loop, nullptr);
    Q3ListViewItem* level = loop;
    for (int depth = 0; depth < 4; ++depth) {
        level->setOpen(true);
        ASSERT_TRUE(level->isOpen());
        Q3ListViewItem* next = nullptr;
        for (Q3ListViewItem* child = level->firstChild(); child; child = child->nextSibling())
            if (child->text(0) == QLatin1String("loop"))
                next = child;
        ASSERT_NE(next, nullptr);
        // The next row has no children until it is opened. Filling rows ahead would never end
        // here, as each loop holds another loop.
        EXPECT_EQ(next->childCount(), 0);
        level = next;
    }
}

// Tests run as root, who reads every folder: the unreadable folder is
// listed with the effective user switched to nobody.
TEST_F(DiskExplorerTest, UnreadableAndMissingFoldersListNothing)
{
    const QString locked = root + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    // With a file inside, an empty listing cannot come from the folder being empty.
    makeFile(locked + QStringLiteral("/inside"), 3);
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    window->goTo(root + QStringLiteral("/missing"));
    EXPECT_EQ(window->fileList()->childCount(), 0);
    window->goTo(root);
    // Permission bits do not stop root, so root becomes user 65534 for the listing. Results are
    // gathered in locals until the switch back: an assertion that failed in between would return
    // early and leave the process, and the tests after it, running as that user.
    const bool switched = ::geteuid() == 0 && ::seteuid(65534) == 0;
    window->goTo(locked);
    const int listed = window->fileList()->childCount();
    Q3ListViewItem* lockedRow = nullptr;
    for (Q3ListViewItem* row = window->folderTree()->currentItem(); row && !lockedRow; row = row->parent())
        if (row->text(0) == QLatin1String("locked"))
            lockedRow = row;
    // Opened while the user is still switched, so that the look for sub-folders meets the same
    // refusal.
    if (lockedRow)
        lockedRow->setOpen(true);
    const bool expandable = lockedRow && lockedRow->isExpandable();
    if (switched) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    // After the switch back the effective user is root again, so this skips runs that started as
    // an ordinary user.
    if (::geteuid() != 0 && !switched)
        GTEST_SKIP() << "no user to switch to";
    EXPECT_EQ(listed, 0);
    ASSERT_NE(lockedRow, nullptr);
    EXPECT_FALSE(expandable);
}

// Names as the disk hands them over: a line feed in a name, bytes that are
// not UTF-8, and a folder of 100,000 entries; a double-click on a file goes
// to the main window with its path.
TEST_F(DiskExplorerTest, OddNamesHugeFoldersAndOpeningFiles)
{
    class OpeningWindow : public MainWindowInterface {
    public:
        // Only records the path, so the test can compare it letter by letter, line feed included.
        bool openFile(const QString& path, int) override
        {
            opened << path;
            return true;
        }
        QStringList opened;
    } main;
    MainWindowInterface* saved = mainWindowInterface();
    setMainWindowInterface(&main);

    const QString odd = root + QStringLiteral("/odd");
    ASSERT_TRUE(QDir().mkdir(odd));
    makeFile(odd + QStringLiteral("/new\nline.c"), 4);
    // The bytes ff and fe never occur in UTF-8. The name is built as raw bytes and made with
    // open(), since a QString path could not carry them.
    const QByteArray invalid = QFile::encodeName(odd) + "/bad\xff\xfe.c";
    {
        const int fd = ::open(invalid.constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    window->goTo(odd);
    // A name that is not UTF-8 cannot be handed to the rest of the
    // environment as a path: it is left out, and nothing else is lost.
    EXPECT_EQ(rowTexts(window->fileList()), QStringList({"new\nline.c"}));
    ASSERT_NE(window->fileList()->firstChild(), nullptr);
    // The signal is sent by hand in place of a real double-click.
    emit window->fileList()->doubleClicked(window->fileList()->firstChild());
    EXPECT_EQ(main.opened, QStringList({odd + QStringLiteral("/new\nline.c")}));
    ::unlink(invalid.constData());

    // 100,000 entries list in bounded time, every one of them.
    const QString huge = root + QStringLiteral("/huge");
    ASSERT_TRUE(QDir().mkdir(huge));
    for (int i = 0; i < 100000; ++i) {
        const QByteArray name = QFile::encodeName(huge) + "/f" + QByteArray::number(i);
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    QElapsedTimer clock;
    // Started after the files exist, so only the listing is timed.
    clock.start();
    window->goTo(huge);
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(window->fileList()->childCount(), 100000);
    EXPECT_LT(elapsed, 30000);
    // main is a local of this test, so the saved interface goes back before it is destroyed.
    setMainWindowInterface(saved);
}

} // namespace

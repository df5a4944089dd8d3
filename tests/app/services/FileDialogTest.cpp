/*
 * Runs FileDialog against a live QFileDialog and checks which filters, directory and mode it
 * presents and what it remembers from each answer. getFileName blocks while the dialog is open, so
 * the answer is prepared first: answerFileDialog arms a timer that fires inside the dialog's event
 * loop, copies what is shown into a Seen and then types names or cancels. It therefore has to be
 * called before each request. The helpers look up child objects of Qt's own dialog, so a native
 * platform dialog would not do. A last test covers the default paths of the probe library.
 */
#include "QtTestSupport.h"
#include "app/services/FileDialog.h"

#include "qtx/Directories.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <cstring>
#include <functional>

namespace {

// What the toolkit dialog showed when it was answered.
struct Seen {
    // Stays false when no dialog was answered, which tells a missing dialog from one that showed
    // nothing.
    bool shown = false;
    QStringList nameFilters;
    QString selectedFilter;
    QString title;
    QString acceptText;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString directory;
    QStringList listed;
};

// The names the dialog lists in its directory once the model has read it.
QStringList listedNames(QFileDialog* dialog)
{
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model)
        return {};
    const QModelIndex root = model->index(dialog->directory().absolutePath());
    QElapsedTimer timer;
    timer.start();
    // QFileSystemModel reads directories in the background and reports through events, so the loop
    // has to process them. A directory with nothing to list uses up the full three seconds.
    while (model->rowCount(root) == 0 && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->fileName(model->index(row, 0, root)));
    // Sorted, so that expectations do not depend on the order of the model.
    names.sort();
    return names;
}

// Arms a timer that finds the next modal file dialog, notes what it shows and
// answers it: the names typed (quoted when several) and accepted, or, with
// none, cancelled.
void answerFileDialog(const QStringList& names, Seen* seen)
{
    // The timer has no parent and deletes itself once it has met a dialog. The Seen it writes to
    // must live until then.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, names, seen] {
        // The dialog does not exist yet when the timer starts, so each tick looks again until a
        // visible modal file dialog turns up.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped first because listedNames processes events, and another tick would answer the
        // same dialog a second time. The deletion is deferred because the running lambda and its
        // captures belong to the timer's connection.
        timer->stop();
        timer->deleteLater();
        seen->shown = true;
        seen->nameFilters = dialog->nameFilters();
        seen->selectedFilter = dialog->selectedNameFilter();
        seen->title = dialog->windowTitle();
        seen->acceptText = dialog->labelText(QFileDialog::Accept);
        seen->mode = dialog->fileMode();
        seen->directory = dialog->directory().absolutePath();
        seen->listed = listedNames(dialog);
        if (names.isEmpty()) {
            dialog->reject();
            return;
        }
        // The name edit, as a user types: several names each in quotes.
        QStringList typed = names;
        if (names.size() > 1)
            for (QString& name : typed)
                name = QLatin1Char('"') + name + QLatin1Char('"');
        // The edit is found by the object name Qt gives it inside the dialog.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed.join(QLatin1Char(' ')));
        // accept() is protected: the dialog's own slot checks and takes the names.
        QMetaObject::invokeMethod(dialog, "accept");
        // A refused answer must fail the test, not hang it.
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

// Gives each test a temporary folder with four empty files: two that the C filter matches, one
// with an extension that no filter holds at first, and one without an extension. A fatal failure
// in SetUp keeps the test body from running.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"main.c", "util.h", "notes.txt", "README"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Opens one existing file the way the main window does, answering with name.
    QString open(FileDialog& dialog, const char* name, Seen* seen, const QString& dir = QString(),
                 const QString& fileName = QString())
    {
        // A null name becomes an empty list, which answerFileDialog takes as a request to cancel.
        answerFileDialog(name ? QStringList(path(name)) : QStringList(), seen);
        return dialog.getFileName(true, false, dir, fileName, QStringLiteral("Open File"), QStringLiteral("&Open"));
    }

    QTemporaryDir folder;
    QWidget parent;
};

TEST_F(FileDialogTest, FiltersAreFoundByTheirPatterns)
{
    FileDialog dialog(&parent, "files");
    EXPECT_EQ(dialog.objectName(), QStringLiteral("files"));
    // Filter numbers count from 1, with 0 for none: "All Files" is 1 and the first one added will
    // be 2. Number 2 is already current here without a filter behind it, hence the empty patterns.
    EXPECT_EQ(dialog.filterStrings(), QStringList(QStringLiteral("All Files (*)")));
    // The first filter added is preselected: nothing yet.
    EXPECT_EQ(dialog.currentFilter(), 2);
    EXPECT_EQ(dialog.currentFilterPatterns(), QString());

    dialog.addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));
    EXPECT_EQ(dialog.filterStrings().join(QStringLiteral(";;")), QStringLiteral("All Files (*);;C Files (*.c;*.h)"));
    EXPECT_EQ(dialog.currentFilterPatterns(), QStringLiteral("*.c;*.h"));
    // A pattern matches either the whole list of a filter or one member of it, with case
    // respected. "*.c;" is neither the list nor a member and gives 0, as does "*.H".
    const struct {
        const char* pattern;
        int index;
    } cases[] = {{"*.h", 2}, {"*.H", 0}, {"*", 1}, {"*.c;*.h", 2}, {"*.c;", 0}, {"", 0}, {"*.s", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(dialog.filterIndex(QString::fromLatin1(c.pattern)), c.index) << c.pattern;

    // A pattern that is not found gives 0 and leaves the current filter as it was.
    EXPECT_EQ(dialog.selectFilter(QStringLiteral("*.s")), 0);
    EXPECT_EQ(dialog.currentFilter(), 2);
    EXPECT_EQ(dialog.selectFilter(QStringLiteral("*")), 1);
    EXPECT_EQ(dialog.currentFilterPatterns(), QStringLiteral("*"));
}

TEST_F(FileDialogTest, FilterBufferHoldsWholePairsOnly)
{
    FileDialog dialog;
    // Each pair is written as text, NUL, patterns, NUL, with one more NUL at the end: 9 + 1 + 1 +
    // 1 + 1 = 13 bytes for "All Files". The capacity must be one larger than that, so 13 still
    // gives the lone closing NUL and 14 the pair. Below 2 nothing is written.
    const struct {
        int capacity;
        QByteArray written;
    } cases[] = {{0, ""},
                 {1, ""},
                 {2, QByteArray("\0", 1)},
                 {13, QByteArray("\0", 1)},
                 {14, QByteArray("All Files\0*\0\0", 13)},
                 {40, QByteArray("All Files\0*\0\0", 13)}};
    for (const auto& c : cases) {
        char buffer[64];
        // The filling shows where writing stopped: the byte behind the expected text must still be
        // an x.
        std::memset(buffer, 'x', sizeof buffer);
        dialog.writeFilterBuffer(buffer, c.capacity);
        EXPECT_EQ(QByteArray(buffer, c.written.size()), c.written) << c.capacity;
        EXPECT_EQ(buffer[c.written.size()], 'x') << c.capacity;
    }
    // A second pair goes in only with room for it and the closing NUL.
    dialog.addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));
    // The second pair adds 7 + 1 + 7 + 1 = 16 bytes to the 13, so 29 are written and a capacity of
    // 30 is needed; at 29 just the first pair goes in. The explicit length keeps the embedded
    // NULs.
    const QByteArray both("All Files\0*\0C Files\0*.c;*.h\0\0", 29);
    for (const int capacity : {29, 30}) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        dialog.writeFilterBuffer(buffer, capacity);
        const QByteArray expected = capacity == 30 ? both : QByteArray("All Files\0*\0\0", 13);
        EXPECT_EQ(QByteArray(buffer, expected.size()), expected) << capacity;
        EXPECT_EQ(buffer[expected.size()], 'x') << capacity;
    }
}

TEST_F(FileDialogTest, DialogLearnsDirectoryAndFilterFromEachChoice)
{
    FileDialog dialog(&parent, "files");
    dialog.addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));

    // First run: the C filter preselected, listing only what it matches.
    Seen seen;
    EXPECT_EQ(open(dialog, "main.c", &seen, folder.path()), path("main.c"));
    ASSERT_TRUE(seen.shown);
    // The patterns are separated by semicolons in FileDialog but by spaces in the form the toolkit
    // dialog shows.
    EXPECT_EQ(seen.nameFilters, QStringList({"All Files (*)", "C Files (*.c *.h)"}));
    EXPECT_EQ(seen.selectedFilter, QStringLiteral("C Files (*.c *.h)"));
    EXPECT_EQ(seen.listed, QStringList({"main.c", "util.h"}));
    EXPECT_EQ(seen.title, QStringLiteral("Open File"));
    EXPECT_EQ(seen.acceptText, QStringLiteral("&Open"));
    EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.directory(), folder.path());
    EXPECT_EQ(dialog.currentFilter(), 2);

    // A file no filter holds adds a filter for its extension.
    Seen second;
    EXPECT_EQ(open(dialog, "notes.txt", &second), path("notes.txt"));
    // No directory was passed this time, so the dialog opens in the one learned from the first
    // choice.
    EXPECT_EQ(second.directory, folder.path());
    EXPECT_EQ(dialog.filterStrings().value(2), QStringLiteral("txt Files (*.txt)"));
    EXPECT_EQ(dialog.currentFilter(), 3);

    Seen third;
    EXPECT_EQ(open(dialog, "README", &third), path("README"));
    EXPECT_EQ(third.selectedFilter, QStringLiteral("txt Files (*.txt)"));
    // README is not listed under the txt filter, yet the typed name is still accepted.
    EXPECT_EQ(third.listed, QStringList({"notes.txt"}));
    // No extension: no filter for the next run.
    EXPECT_EQ(dialog.currentFilter(), 0);
    EXPECT_EQ(dialog.filterStrings().size(), 3);

    // Cancelled: the dialog's own choice was shown, nothing is remembered.
    Seen cancelled;
    EXPECT_EQ(open(dialog, nullptr, &cancelled, QDir::tempPath()), QString());
    // With filter 0 current, the dialog shows its first filter.
    EXPECT_EQ(cancelled.selectedFilter, QStringLiteral("All Files (*)"));
    EXPECT_EQ(cancelled.directory, QDir::tempPath());
    EXPECT_EQ(dialog.directory(), folder.path());
    EXPECT_EQ(dialog.currentFilter(), 0);
}

TEST_F(FileDialogTest, GivenFileNameChoosesTheFilterOfItsExtension)
{
    FileDialog dialog(&parent, "files");
    dialog.addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));
    const struct {
        const char* fileName;
        const char* filter;
    } cases[] = {{"boot.h", "C Files (*.c *.h)"}, {"startup.s", "All Files (*)"}, {"Makefile", "All Files (*)"}};
    for (const auto& c : cases) {
        // Put back to the C filter for each case, so that "All Files" can only come from the given
        // file name and not from the state left by the case before.
        dialog.selectFilter(QStringLiteral("*.c"));
        Seen seen;
        open(dialog, nullptr, &seen, folder.path(), QString::fromLatin1(c.fileName));
        EXPECT_EQ(seen.selectedFilter, QString::fromLatin1(c.filter)) << c.fileName;
    }
}

TEST_F(FileDialogTest, ModesFollowTheRequest)
{
    FileDialog dialog(&parent, "files");
    Seen several;
    answerFileDialog({path("main.c"), path("util.h")}, &several);
    const QStringList chosen =
        dialog.getFileNames(true, false, folder.path(), QString(), QStringLiteral("Install Target Support Packages"),
                            QStringLiteral("&Install"));
    EXPECT_EQ(chosen, QStringList({path("main.c"), path("util.h")}));
    EXPECT_EQ(several.mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(several.acceptText, QStringLiteral("&Install"));

    // new.c does not exist in the folder, so being able to choose it depends on AnyFile. The
    // second case shows that anyName outweighs existing.
    const struct {
        bool existing;
        bool anyName;
        QFileDialog::FileMode mode;
    } cases[] = {{false, false, QFileDialog::AnyFile}, {true, true, QFileDialog::AnyFile}};
    for (const auto& c : cases) {
        Seen seen;
        answerFileDialog({path("new.c")}, &seen);
        EXPECT_EQ(dialog.getFileName(c.existing, c.anyName, folder.path(), QString(), QString(), QString()),
                  path("new.c"));
        EXPECT_EQ(seen.mode, c.mode);
    }
}

TEST(ProbeDefaults, NameTheStagedProbeLibrary)
{
    // The directory is shared by the whole process. It is put back before the checks, through a
    // made-up executable path below its bin folder, unless it was empty.
    const QString saved = rezovoDir();
    setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/qvRezovo"), 1);
    const QString directory = probeDefaultInstallDirectory();
    const QString library = probeDefaultLibraryPath();
    if (!saved.isEmpty())
        setRezovoDirFromExecutable(saved + QStringLiteral("/bin/x"), 1);

    // canonicalPath resolves symbolic links and is empty for a folder that does not exist, so the
    // staged bin folder has to be in place.
    EXPECT_EQ(directory, QDir(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin")).canonicalPath());
    EXPECT_EQ(library, directory + QStringLiteral("/libtwyrearm.so"));
    EXPECT_TRUE(QFileInfo(library).isFile()) << library.toStdString();
}

} // namespace

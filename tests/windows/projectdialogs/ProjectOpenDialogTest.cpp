// The project open dialog over real directories and a loaded solution:
// narrowing by the typed name, the preferred row, folders opened in place,
// files opened in the main window and the search text kept for the next
// dialog.
#include "tests/windows/explorer/ExplorerFixture.h"

#include "app/services/DialogService.h"
#include "app/services/Services.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "windows/projectdialogs/ProjectDialogsInstaller.h"
#include "windows/projectdialogs/ProjectOpenDialog.h"

#include <QApplication>
#include <QTimer>

#include <QPushButton>
#include <QToolButton>

namespace {

// Runs the project open dialog against a recorder that stands in for the main window, so opened
// paths can be compared without opening anything. The tests set the search text, read the visible
// rows and the selection, and call openFile() to act on the selected row. A folder row changes the
// location inside the dialog, while a file row goes to the main window and closes it. The search
// text is kept in the environment settings and carries over from one dialog to the next.
class OpeningWindow : public RecordingMainWindow {
public:
    bool openFile(const QString& path, int line) override
    {
        (void)line;
        opened << path;
        return true;
    }
    QStringList opened;
};

// Puts the recorder in place for the length of a test. The destructor body runs before the members
// are destroyed, so the base's mainWindow is back before the recorder is gone.
class ProjectOpenTest : public ExplorerTest {
protected:
    ProjectOpenTest() { setMainWindowInterface(&opening); }
    ~ProjectOpenTest() override { setMainWindowInterface(&mainWindow); }

    // The files of a small source tree.
    QString makeTree()
    {
        const QString root = dir.path() + "/tree";
        // The names differ in case and in where "main" stands, so that matching, preference and
        // case can be told apart. The drivers folder is there to be entered.
        for (const char* name :
             {"main.c", "Main.h", "mainframe.c", "domain.c", "readme.txt", "drivers/uart.c", "drivers/Makefile"})
            write(root + "/" + name, "x");
        return root;
    }

    // Rows that do not match may stay in the list as invisible items, so they are skipped. The
    // order is that of the list.
    static QStringList shownRows(ProjectOpenDialog& dialog)
    {
        QStringList rows;
        for (Q3ListViewItem* item = dialog.fileList->firstChild(); item; item = item->nextSibling())
            if (item->isVisible())
                rows << item->text(0);
        return rows;
    }
    // Gives a null string when no row is selected, which compares equal to the empty text in the
    // cases.
    static QString selectedRow(ProjectOpenDialog& dialog)
    {
        Q3ListViewItem* item = dialog.fileList->selectedItem();
        return item ? item->text(0) : QString();
    }

    OpeningWindow opening;
};

TEST_F(ProjectOpenTest, TypedNameNarrowsTheLocationAndPrefersRowsStartingWithIt)
{
    ProjectOpenDialog dialog(nullptr, QDir(makeTree()));
    // A null selected name stands for whichever row comes first in the list. For "src/Ma" only
    // "ma" counts, so domain.c is listed too, but the selection goes to Main.h, which starts with
    // it. Text with both kinds of separator matches nothing here.
    const struct {
        const char* typed;
        QStringList rows;
        const char* selected;
    } cases[] = {
        // Nothing typed: every entry, the first row in list order selected.
        {"", {"domain.c", "drivers", "Main.h", "main.c", "mainframe.c", "readme.txt"}, nullptr},
        {"src/Ma", {"domain.c", "Main.h", "main.c", "mainframe.c"}, "Main.h"},
        {"MA", {"domain.c", "Main.h", "main.c", "mainframe.c"}, "Main.h"},
        {"  main  ", {"domain.c", "Main.h", "main.c", "mainframe.c"}, "Main.h"},
        {"main.c", {"domain.c", "main.c", "mainframe.c"}, "main.c"},
        {"a\\main.H", {"Main.h"}, "Main.h"},
        {"a\\b/main", {}, ""},
        {"zzz", {}, ""},
        {"re", {"readme.txt"}, "readme.txt"},
        {"dom", {"domain.c"}, "domain.c"},
    };
    for (const auto& c : cases) {
        dialog.searchBox->lineEdit()->setText(QString::fromUtf8(c.typed));
        QStringList rows = shownRows(dialog);
        // The first row has to be read before the sort below, which would replace the list's own
        // order. value(0) gives a null string if no row is shown.
        const QString selected = c.selected ? QString::fromUtf8(c.selected) : rows.value(0);
        QStringList expected = c.rows;
        // Both lists are sorted because these cases check which rows are shown, not how the list
        // orders them.
        rows.sort(Qt::CaseInsensitive);
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(rows, expected) << c.typed;
        EXPECT_EQ(selectedRow(dialog), selected) << c.typed;
        // The button can be pressed only while there is a row to open.
        EXPECT_EQ(dialog.button(1)->isEnabled(), !c.rows.isEmpty()) << c.typed;
    }
}

TEST_F(ProjectOpenTest, FoldersOpenInPlaceFilesOpenInTheMainWindow)
{
    const QString root = makeTree();
    ProjectOpenDialog dialog(nullptr, QDir(root));
    // The dialog is really shown, so that isVisible() can tell later whether openFile() closed it.
    dialog.show();
    dialog.searchBox->lineEdit()->setText("driv");
    ASSERT_EQ(selectedRow(dialog), "drivers");
    EXPECT_FALSE(dialog.backButton->isEnabled());
    dialog.openFile();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(opening.opened.isEmpty());
    // The text is cleared to see the whole new location, which has two rows, uart.c and Makefile.
    dialog.searchBox->lineEdit()->setText("");
    EXPECT_EQ(shownRows(dialog).size(), 2);
    EXPECT_TRUE(dialog.backButton->isEnabled());

    // A file removed since it was listed is ignored.
    dialog.searchBox->lineEdit()->setText("uart");
    // The list was filled before the removal, so the row for uart.c is still there to be opened.
    QFile::remove(root + "/drivers/uart.c");
    dialog.openFile();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(opening.opened.isEmpty());

    dialog.searchBox->lineEdit()->setText("make");
    dialog.openFile();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(opening.opened, QStringList{root + "/drivers/Makefile"});
}

TEST_F(ProjectOpenTest, SolutionFilesAndTheRememberedSearchText)
{
    const QString path = dir.path() + "/S.qvProject";
    write(dir.path() + "/app/startup.s", "x");
    write(dir.path() + "/app/Main.c", "x");
    write(dir.path() + "/lib/main_helpers.c", "x");
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                "    <configuration Name=\"Common\" project_directory=\"app\"/>\n"
                "    <file file_name=\"startup.s\"/>\n    <file file_name=\"Main.c\"/>\n  </project>\n"
                "  <project Name=\"Lib\">\n    <configuration Name=\"Common\" project_directory=\"lib\"/>\n"
                "    <file file_name=\"main_helpers.c\"/>\n  </project>\n</solution>\n");
    ASSERT_TRUE(load(path));
    {
        ProjectOpenDialog dialog(nullptr, SolutionFiles);
        // The three files of both projects appear in one list, although they lie in different
        // directories.
        EXPECT_EQ(shownRows(dialog).size(), 3);
        // The part before the slash does not restrict the folder: "app/MAIN" also finds
        // main_helpers.c, which lies in lib.
        dialog.searchBox->lineEdit()->setText(" app/MAIN ");
        QStringList rows = shownRows(dialog);
        rows.sort();
        EXPECT_EQ(rows, (QStringList{"Main.c", "main_helpers.c"}));
        dialog.openFile();
        ASSERT_EQ(opening.opened.size(), 1);
        // Both names start with the typed text, so the test accepts either of them as the
        // preferred row.
        EXPECT_TRUE(opening.opened.front() == dir.path() + "/app/Main.c" ||
                    opening.opened.front() == dir.path() + "/lib/main_helpers.c");
    }
    // The trimmed text is the next dialog's starting text.
    ProjectOpenDialog next(nullptr, SolutionFiles);
    EXPECT_EQ(next.searchBox->text(), "app/MAIN");
    EXPECT_EQ(shownRows(next).size(), 2);
    const QList<QToolButton*> places = next.findChildren<QToolButton*>();
    QStringList texts;
    for (QToolButton* place : places)
        texts << place->text();
    EXPECT_TRUE(texts.contains("Files in Solution"));
    // Clearing the text keeps it from becoming the starting text of a later dialog.
    next.searchBox->lineEdit()->clear();
}

TEST_F(ProjectOpenTest, TheDialogServiceRunsTheDialogOverTheSolutionFiles)
{
    const QString path = dir.path() + "/S.qvProject";
    write(dir.path() + "/app/board.c", "x");
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                "    <configuration Name=\"Common\" project_directory=\"app\"/>\n"
                "    <file file_name=\"board.c\"/>\n  </project>\n</solution>\n");
    ASSERT_TRUE(load(path));
    installProjectDialogs(nullptr);
    QStringList seen;
    // openFromLocation() runs the dialog modally, so the steps are queued beforehand and run
    // inside its event loop. Opening the file closes the dialog and lets the call return.
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<ProjectOpenDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->searchBox->lineEdit()->setText("BOA");
        seen << shownRows(*dialog);
        dialog->openFile();
    });
    services().dialogs()->openFromLocation(nullptr, SolutionFiles);
    EXPECT_EQ(seen, QStringList{"board.c"});
    EXPECT_EQ(opening.opened, QStringList{dir.path() + "/app/board.c"});
}

TEST_F(ProjectOpenTest, SearchTextSurvivesARestart)
{
    const QString root = makeTree();
    settings->setSavingEnabled(true);
    {
        // The dialog is destroyed at the end of this block, so the saved text cannot depend on a
        // dialog that is still open.
        ProjectOpenDialog dialog(nullptr, QDir(root));
        dialog.searchBox->lineEdit()->setText("frame ");
    }
    settings->saveSettings();
    QFile saved(EnvironmentSettings::rezovoUserDir() + "/settings.xml");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("frame"));
    // A new settings store read from disk, as at the next start.
    setEnvironmentSettings(nullptr);
    settings = std::make_unique<EnvironmentSettings>(false);
    settings->setSavingEnabled(false);
    setEnvironmentSettings(settings.get());
    settings->initialize();
    ProjectOpenDialog next(nullptr, QDir(root));
    // The space typed at the end is gone after the reload, and the restored text narrows the rows
    // at once without any typing.
    EXPECT_EQ(next.searchBox->text(), "frame");
    EXPECT_EQ(shownRows(next), QStringList{"mainframe.c"});
    next.searchBox->lineEdit()->clear();
}

} // namespace

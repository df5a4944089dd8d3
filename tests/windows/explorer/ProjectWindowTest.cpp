// The explorer window over real solutions: rows of imported corpus projects
// against xmllint and find, order, titles, collapsing, the delete query,
// closing, the work queues, the name filter, the session element, saving,
// load failures and drops.

#include "ExplorerFixture.h"

#include "app/services/CodeDocument.h"
#include "base/BuildIdentity.h"
#include "base/HException.h"
#include "gui/commands/RezovoAction.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/style/IndexedColourPixmap.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "packages/core/PackageArchive.h"
#include "project/builder/BuildLogInterface.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/FlagColours.h"
#include "project/model/ProjectSystem.h"
#include "project/standard/ProjectTemplates.h"
#include "windows/explorer/ProjectTemplateChooser.h"
#include "windows/explorer/SourceControlItemStatus.h"

#include <QApplication>
#include <QDirIterator>
#include <QDomDocument>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {

// The corpus directory is fixed at build time by a macro. The tests only copy from it and run the
// importer inside the copies, so the corpus itself stays as it was.
const QString kCorpus = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + "/cdt-projects";

// The quote characters are asked of g_punctuationProvider at each call, so the expected titles
// follow whatever it returns instead of fixing one quote style.
QString quoted(const QString& text)
{
    return g_punctuationProvider.openSingleQuote() + text + g_punctuationProvider.closeSingleQuote();
}

// Mirrors a tree by cutting `from` off the front of each source path and hanging the rest below
// `to`: with "/c/K" and "/t/K", "/c/K/src/a.c" goes to "/t/K/src/a.c". Neither argument may end in
// a slash, or the cut falls one character too far. QFile::copy refuses a target that exists, so
// `to` should be new. The first file that fails ends the copy with false and leaves what was
// copied so far.
bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Without QDir::Hidden, names that start with a dot would be missing from the copy.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        // Directories are entries of their own here, so empty ones are carried over too.
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(source, target)) {
            return false;
        } else {
            // QFile::copy takes the source's permissions along, so a read-only corpus file would
            // stay read-only in the copy. Owner write is added to let the copy be changed.
            QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
        }
    }
    return true;
}

// Moves the modification time to an offset from now, so a test can make a file look newer without
// sleeping. ReadWrite opens the file without truncating it. A failed ASSERT leaves this function
// only; the calling test goes on.
void touchTime(const QString& path, int seconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
}

// A second, independent reading of a solution file to compare the window with. The expression must
// yield a number, as "count(//file)" does; output that is empty or not an integer becomes 0.
int xpathCount(const QString& file, const QString& expression)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
    xmllint.waitForFinished();
    return QString::fromLatin1(xmllint.readAllStandardOutput()).trimmed().toInt();
}

// The files find lists below a dynamic folder's directory: the filter's
// patterns match names; hidden entries and excluded names and paths below
// the directory (a leading "/" anchors them there) are pruned.
int findCount(const QString& directory, const QString& filter, bool recurse, const QString& exclude)
{
    // find builds the paths it tests from the starting point as it was written, so the -path
    // patterns below must begin with exactly this text. Cleaning first drops a trailing slash and
    // folds "..", and the cleaned form is then used in both places.
    QString top = QDir::cleanPath(directory);
    // -mindepth 1 keeps the directory itself out of the tests. Without it, a directory whose own
    // name starts with a dot or matches an exclude pattern would be pruned and nothing below it
    // listed.
    QStringList arguments{top, QStringLiteral("-mindepth"), QStringLiteral("1")};
    if (!recurse)
        arguments << QStringLiteral("-maxdepth") << QStringLiteral("1");
    // Hidden entries are never listed.
    QStringList pruned{QStringLiteral("-name"), QStringLiteral(".*")};
    // An empty exclude string yields no parts, which leaves the test for hidden names alone in the
    // group.
    for (const QString& pattern : exclude.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pruned << QStringLiteral("-o");
        // A pattern with a slash is matched against the whole path: below "/p", both "/out" and
        // "out" with something after a slash are joined to "/p/", so "/gen/tmp" becomes "-path
        // /p/gen/tmp". A pattern without a slash matches the last name at any depth.
        if (pattern.contains(QLatin1Char('/'))) {
            QString below = pattern;
            while (below.startsWith(QLatin1Char('/')))
                below.remove(0, 1);
            pruned << QStringLiteral("-path") << top + "/" + below;
        } else {
            pruned << QStringLiteral("-name") << pattern;
        }
    }
    // -prune is true for a matching entry, so the right side of -o is not tried: the entry is
    // neither printed nor entered. For the filter "*.c;*.h" and the exclude "out" the whole
    // expression is ( -name .* -o -name out ) -prune -o -type f ( -name *.c -o -name *.h ) -print.
    arguments << QStringLiteral("(") << pruned << QStringLiteral(")") << QStringLiteral("-prune")
              << QStringLiteral("-o");
    arguments << QStringLiteral("-type") << QStringLiteral("f");
    QStringList names;
    for (const QString& pattern : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!names.isEmpty())
            names << QStringLiteral("-o");
        names << QStringLiteral("-name") << pattern;
    }
    // The parentheses are needed because find's implied "and" binds tighter than -o: without them
    // only the last pattern would be joined to -print. An empty filter leaves the group out, so
    // each file that was not pruned is listed.
    if (!names.isEmpty())
        arguments << QStringLiteral("(") << names << QStringLiteral(")");
    // With no explicit action, find would print whatever makes the whole expression true, and that
    // includes the pruned entries.
    arguments << QStringLiteral("-print");
    QProcess find;
    // QProcess starts find without a shell, so the wildcards and parentheses reach it as they are
    // and need no escaping.
    find.start(QStringLiteral("find"), arguments);
    find.waitForFinished(60000);
    // find prints one path per line, so the number of line ends is the number of files.
    return find.readAllStandardOutput().count('\n');
}

// A solution of three projects: orders, starred and excluded files, a
// sub-folder and a hidden folder.
const char* const kSolution = R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="S" version="2">
  <configuration Name="Common"/>
  <configuration Name="Debug"/>
  <project Name="Domain" order="2">
    <configuration Name="Common" project_directory="domain"/>
    <file file_name="domain.c"/>
  </project>
  <project Name="App" order="1">
    <configuration Name="Common" project_directory="app"/>
    <folder Name="Src">
      <file file_name="util.c"/>
      <file file_name="src/main.c"/>
      <file file_name="MAIN.S"/>
      <file file_name="old.c">
        <configuration Name="Debug" build_exclude_from_build="Yes"/>
      </file>
      <folder Name="Inner">
        <file file_name="deep.c"/>
      </folder>
    </folder>
    <folder Name="Secret" hidden="Yes">
      <file file_name="secret.c"/>
    </folder>
  </project>
  <project Name="Zed">
    <configuration Name="Common" project_directory="zed"/>
  </project>
</solution>
)";

class ProjectWindowTest : public ExplorerTest {
protected:
    // Each call aims at the same S.qvProject in the test's directory, so a test that calls this
    // again gives the same path a new text. Variants are made by replacing parts of kSolution
    // before passing it in.
    QString writeSolution(const QByteArray& text = kSolution)
    {
        const QString path = dir.path() + "/S.qvProject";
        write(path, text);
        return path;
    }
};

// Imported corpus projects: one row per solution, project, folder and file,
// the files of dynamic folders as on disk.
TEST_F(ProjectWindowTest, CorpusSolutionRowsMatchTheFileAndTheDisk)
{
    // The folder copied, the project imported inside it and its device
    // (none: the importer's choice).
    struct Corpus {
        // Also the name of the copy below the test's directory, which is why entries with the same
        // folder share one copy.
        const char* folder;
        // Relative to the copied folder; empty means that the folder itself is imported.
        const char* project;
        const char* device;
    } corpora[] = {
        {"kinetis-K60-smartCar-using-pid", "", "MK60DN512VLQ10"},
        {"imxrt1060_lcd_arduino", "", "MIMXRT1062DVL6A"},
        {"STM32CubeF0", "Projects/STM32F0308-Discovery/Templates/SW4STM32/STM32F0308-Discovery", ""},
        {"STM32CubeF0", "Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle/SW4STM32/STM32F0308-Discovery", ""},
        {"STM32CubeF0",
         "Projects/STM32F072B-Discovery/Applications/USB_Device/HID_Standalone/SW4STM32/STM32F072B-Discovery_USB", ""},
        {"STM32CubeF0",
         "Projects/STM32F091RC-Nucleo/Applications/FreeRTOS/FreeRTOS_ThreadCreation/SW4STM32/STM32F091RC-Nucleo", ""},
        {"altshuler-Atollic", "Atollic/Mirror", ""},
        {"altshuler-Atollic", "Atollic/TMDM", ""},
    };
    for (const Corpus& corpus : corpora) {
        const QString copy = dir.path() + "/" + corpus.folder;
        // The four STM32CubeF0 entries and the two altshuler-Atollic ones import different
        // subdirectories of one copy, so only the first of each copies. A second copyTree would
        // fail on the files already there.
        if (!QFileInfo::exists(copy)) {
            ASSERT_TRUE(copyTree(kCorpus + "/" + corpus.folder, copy));
        }
        const QString project = *corpus.project ? copy + "/" + corpus.project : copy;
        QStringList arguments{project};
        if (*corpus.device)
            arguments << QStringLiteral("-device") << QLatin1String(corpus.device);
        QProcess importer;
        importer.start(QString::fromStdString(std::string(ZQ_REZOVO_DIR)) + "/bin/duvurov_import", arguments);
        // The default limit of waitForFinished is 30 seconds, which an import of a large tree may
        // exceed.
        ASSERT_TRUE(importer.waitForFinished(120000));
        const QString solution = project + "/project.qvProject";
        ASSERT_TRUE(QFileInfo::exists(solution)) << importer.readAll().toStdString();
        // Closes what the previous round loaded, so the rows counted below belong to this solution
        // alone.
        window->closeSolution();
        RezovoProjectLoadProgress progress;
        ASSERT_TRUE(load(solution, &progress)) << corpus.folder << " " << corpus.project;

        // The expected number of file rows starts with the file elements the solution lists
        // itself. The loop below adds what each dynamic folder finds on disk: 12 listed files and
        // two dynamic folders holding 30 and 5 make 47 rows.
        int files = xpathCount(solution, QStringLiteral("count(//file)"));
        QDomDocument document;
        QFile file(solution);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(document.setContent(&file));
        QDomNodeList folders = document.elementsByTagName(QStringLiteral("folder"));
        for (int i = 0; i < folders.size(); ++i) {
            const QDomElement folder = folders.at(i).toElement();
            // A folder without a path keeps its files as child elements, and "count(//file)" has
            // counted those at any depth.
            if (!folder.hasAttribute(QStringLiteral("path")))
                continue;
            // The importer writes the solution into the project's directory, so the folder's path
            // is joined to that. An absent filter or exclude attribute reads as an empty string,
            // which findCount takes as no restriction.
            files += findCount(project + "/" + folder.attribute(QStringLiteral("path")),
                               folder.attribute(QStringLiteral("filter")),
                               folder.attribute(QStringLiteral("recurse")) == QLatin1String("Yes"),
                               folder.attribute(QStringLiteral("exclude")));
        }
        int solutions = 0;
        int projects = 0;
        int fileRows = 0;
        for (ProjectItem* item : rows()) {
            // Each comparison adds 0 or 1, so one pass over the rows gives the three counts.
            solutions += item->kind() == ProjectItem::Solution;
            projects += item->kind() == ProjectItem::Project;
            fileRows += item->kind() == ProjectItem::File;
            // The link between a row and its element has to hold in both directions; an element
            // that pointed at another row would send a lookup by element to the wrong place.
            EXPECT_EQ(item->element()->explorerItem(), item);
        }
        EXPECT_EQ(solutions, 1) << corpus.folder << " " << corpus.project;
        EXPECT_EQ(projects, xpathCount(solution, QStringLiteral("count(//project)"))) << corpus.project;
        // Guards the comparison after it, which would also hold if the window and the expectation
        // both came to 0.
        EXPECT_GT(fileRows, 0) << corpus.project;
        EXPECT_EQ(fileRows, files) << corpus.folder << " " << corpus.project;
    }
}

TEST_F(ProjectWindowTest, OrderTitlesStarsAndHiddenElements)
{
    // Set before the load, so the first build of the tree already sorts with it. In Src, main.c
    // stands second in the solution text, after util.c.
    settings->environmentProjectExplorerStarredFileNames->setValue(QStringLiteral("main*"));
    ASSERT_TRUE(load(writeSolution()));
    ProjectItem* solution = static_cast<ProjectItem*>(window->listView()->firstChild());
    ASSERT_TRUE(solution);
    EXPECT_EQ(solution->text(0), QStringLiteral("Solution ") + quoted("S"));
    QStringList projects;
    for (Q3ListViewItem* item = solution->firstChild(); item; item = item->nextSibling())
        projects << static_cast<ProjectItem*>(item)->name();
    // The solution lists Domain, App, Zed. The rows follow the order attribute instead: Zed, which
    // has none, comes ahead of App with 1 and Domain with 2.
    EXPECT_EQ(projects, (QStringList{"Zed", "App", "Domain"}));
    // The sort key leaves out the quotes that the visible title puts around the name.
    EXPECT_EQ(row(QStringLiteral("Project ") + quoted("App"))->key(0, true), QStringLiteral("Project App"));
    ProjectItem* src = row(QStringLiteral("Src"));
    ASSERT_TRUE(src);
    // The starred main.c moves ahead of util.c, which precedes it in the file.
    EXPECT_EQ(src->firstChild()->text(0), QStringLiteral("main.c"));
    EXPECT_EQ(row(QStringLiteral("main.c"))->pixmap(0), favoriteIcon());
    // A hidden folder gets no row, and neither does the file inside it, although that file carries
    // no hidden attribute of its own.
    EXPECT_FALSE(row(QStringLiteral("Secret")));
    EXPECT_FALSE(row(QStringLiteral("secret.c")));
    // Excluded in the main window's configuration: grey, drawn disabled.
    ProjectItem* old = row(QStringLiteral("old.c"));
    // The exclusion of old.c is set for Debug alone, so the grey shows that the row looks the
    // property up in the main window's current configuration.
    EXPECT_EQ(old->columnBrush(0), QColor(128, 128, 128));
    EXPECT_NE(old->pixmap(0), cFileIcon());
    // A plain field of the test's main window is set here and the row is not told. The brush and
    // the icon must therefore be worked out at each call, or the old Debug look would remain.
    mainWindow.configuration = QStringLiteral("Common");
    EXPECT_NE(old->columnBrush(0), QColor(128, 128, 128));
    EXPECT_EQ(old->pixmap(0), cFileIcon());
}

// A row's title is what the tree's model shows, edits and finds; a new title
// tells the model once, the same title not at all.
TEST_F(ProjectWindowTest, TitlesReachTheTreeModel)
{
    ASSERT_TRUE(load(writeSolution()));
    Q3ListView* view = window->listView();
    QAbstractItemModel* model = view->model();
    // The tree is asked in two ways: findItems returns the items, while match further down goes
    // through the model's indexes. Both have to see the title the row reports.
    const QList<QTreeWidgetItem*> found =
        view->findItems(QStringLiteral("main.c"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    ProjectItem* file = row(QStringLiteral("main.c"));
    // The row is itself the tree's item, with no wrapper between them.
    EXPECT_EQ(found.first(), file);
    ProjectItem* project = row(QStringLiteral("Project ") + quoted("App"));
    ASSERT_TRUE(project);
    // A hit limit of -1 asks for each match and the recursive flag descends from the top row, so a
    // size of 1 also shows that no other row carries this title.
    const QModelIndexList matches =
        model->match(model->index(0, 0), Qt::DisplayRole, project->text(0), -1, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(matches.size(), 1);
    const QModelIndex index = matches.first();
    EXPECT_EQ(model->data(index, Qt::DisplayRole).toString(), QStringLiteral("Project ") + quoted("App"));
    EXPECT_EQ(model->data(index, Qt::EditRole).toString(), QStringLiteral("Project ") + quoted("App"));

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // An unchanged title must not emit dataChanged, so a caller may update titles freely without
    // causing needless work in the views.
    project->updateTitle();
    EXPECT_EQ(changed.size(), 0);
    // Renames the element and then refreshes the title. The spy counts across both calls, so the
    // two together may report the change only once.
    project->element()->setName(QStringLiteral("Main"));
    project->updateTitle();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), index);
    EXPECT_EQ(model->data(index, Qt::DisplayRole).toString(), QStringLiteral("Project ") + quoted("Main"));
    // name() gives the bare element name, whereas the model shows it inside "Project" and quotes.
    EXPECT_EQ(project->name(), QStringLiteral("Main"));
}

// The purple frame marks a file outside its project only with its setting;
// a dynamic folder shows the red link frame.
TEST_F(ProjectWindowTest, LinkOverlays)
{
    // made.c is named nowhere in the solution text; only Gen's path and its "*.c" filter lead to
    // it. The file is therefore on disk before the load.
    QDir().mkpath(dir.path() + "/app/gen");
    write(dir.path() + "/app/gen/made.c", "int m;\n");
    // The replaced strings must match kSolution to the character, since replace changes nothing
    // and reports nothing on a miss. App's directory is "app", so "../outside.c" lies one level
    // above it. That file is never written: its row comes from the element alone.
    ASSERT_TRUE(load(writeSolution(QByteArray(kSolution)
                                       .replace("<file file_name=\"util.c\"/>", "<file file_name=\"../outside.c\"/>")
                                       .replace("<folder Name=\"Inner\">",
                                                "<folder Name=\"Gen\" path=\"gen\" filter=\"*.c\" recurse=\"No\" "
                                                "exclude=\"\"/>\n<folder Name=\"Inner\">"))));
    // Whether every opaque pixel of the overlay lies in the image's
    // bottom-left corner.
    const auto framed = [](const QPixmap* image, const QPixmap* overlay) {
        // Both images are brought to the same format, so their pixels can be compared as plain
        // values.
        const QImage composed = image->toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage frame = overlay->toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                // Pixels that are not fully opaque blend with the icon beneath, so their final
                // colour says nothing about the overlay and they are left out.
                if (qAlpha(frame.pixel(x, y)) != 255)
                    continue;
                ++opaque;
                // The overlay sits at the bottom left: x is taken as it is and y is shifted by the
                // difference in height. An overlay 8 high on an image 16 high maps its row 0 to
                // row 8.
                if (composed.pixel(x, composed.height() - frame.height() + y) != frame.pixel(x, y))
                    return false;
            }
        // An overlay without a single opaque pixel would otherwise count as present in any image.
        return opaque > 0;
    };
    ProjectItem* outside = row(QStringLiteral("outside.c"));
    ASSERT_TRUE(outside);
    // With the setting still off, the file outside the project keeps the plain shared icon. Icons
    // are compared by address here, so equality means that nothing was composed.
    EXPECT_EQ(outside->pixmap(0), cFileIcon());
    settings->environmentProjectExplorerShowNonLocalOverlay->setValue(QStringLiteral("Yes"));
    EXPECT_TRUE(framed(outside->pixmap(0), nonLocalOverlayIcon()));
    // main.c lies inside its project directory, so the setting leaves its icon alone.
    EXPECT_EQ(row(QStringLiteral("main.c"))->pixmap(0), cFileIcon());
    settings->environmentProjectExplorerShowDynamicOverlay->setValue(QStringLiteral("Yes"));
    ProjectItem* gen = row(QStringLiteral("Gen"));
    ASSERT_TRUE(gen);
    EXPECT_TRUE(framed(gen->pixmap(0), linkOverlayIcon()));
    ProjectItem* made = row(QStringLiteral("made.c"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(framed(made->pixmap(0), linkOverlayIcon()));
    // Both settings are on at this point. A file found by a dynamic folder inside the project
    // takes the link frame and not the one for files outside.
    EXPECT_FALSE(framed(made->pixmap(0), nonLocalOverlayIcon()));
}

// Row icons: flag swatches of the solution and of a file, a starred file
// keeps its star over its flag, a project of another platform is drawn
// disabled, and a modifiable solution has no padlock.
TEST_F(ProjectWindowTest, FlagSwatchesAndPlatformOverlay)
{
    // The names come from flagColorNames, so the test does not depend on which colours exist. Two
    // are needed because the solution takes the first and the files the second.
    const QStringList flags = flagColorNames();
    ASSERT_GE(flags.size(), 2);
    settings->environmentProjectExplorerStarredFileNames->setValue(QStringLiteral("main*"));
    // util.c and main.c get the same flag, but main.c also matches the starred pattern, which sets
    // the star against the flag. Zed is given a Platform of its own for the disabled look.
    ASSERT_TRUE(load(writeSolution(
        QByteArray(kSolution)
            .replace("<configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>",
                     "<configuration Name=\"Common\" solution_flag=\"" + flags[0].toUtf8() +
                         "\"/>\n  <configuration Name=\"Debug\"/>")
            .replace("<file file_name=\"util.c\"/>", "<file file_name=\"util.c\"><configuration Name=\"Common\" "
                                                     "file_flag=\"" +
                                                         flags[1].toUtf8() + "\"/></file>")
            .replace("<file file_name=\"src/main.c\"/>", "<file file_name=\"src/main.c\"><configuration "
                                                         "Name=\"Common\" file_flag=\"" +
                                                             flags[1].toUtf8() + "\"/></file>")
            .replace("<configuration Name=\"Common\" project_directory=\"zed\"/>",
                     "<configuration Name=\"Common\" project_directory=\"zed\" Platform=\"Elsewhere\"/>"))));
    auto* solution = static_cast<ProjectItem*>(window->listView()->firstChild());
    // Also a comparison by address: indexedColourPixmap has to hand out the same pixmap for the
    // same colour each time it is asked.
    EXPECT_EQ(solution->pixmap(0), indexedColourPixmap(flagColorFills.value(flags[0])));
    EXPECT_EQ(row(QStringLiteral("util.c"))->pixmap(0), indexedColourPixmap(flagColorFills.value(flags[1])));
    // The star wins over the flag, although the file's element carries both.
    EXPECT_EQ(row(QStringLiteral("main.c"))->pixmap(0), favoriteIcon());
    EXPECT_NE(row(QStringLiteral("domain.c"))->pixmap(0), indexedColourPixmap(flagColorFills.value(flags[1])));
    EXPECT_EQ(row(QStringLiteral("Project ") + quoted("App"))->pixmap(0), projectIcon());
    const QPixmap* zed = row(QStringLiteral("Project ") + quoted("Zed"))->pixmap(0);
    ASSERT_TRUE(zed);
    EXPECT_NE(zed, projectIcon());
    // The contents are compared as well as the addresses, because an unaltered copy of the project
    // icon would pass the address check alone.
    EXPECT_NE(zed->toImage(), projectIcon()->toImage());
    // Without its flag the solution shows its own icon and no padlock.
    system->solution()->configurationChild(QStringLiteral("Common"))->removeProperty(QStringLiteral("solution_flag"));
    EXPECT_EQ(solution->pixmap(0), solutionIcon());
}

TEST_F(ProjectWindowTest, SummariesCountFiles)
{
    // The two settings feed the same tip text: folders show how many files they hold, and files
    // show whether they carry options of their own.
    settings->environmentProjectExplorerCountFiles->setValue(QStringLiteral("Yes"));
    settings->environmentProjectExplorerShowModifiedProperties->setValue(QStringLiteral("Yes"));
    ASSERT_TRUE(load(writeSolution()));
    // The count goes through subfolders and includes excluded files: util.c, main.c, MAIN.S and
    // old.c directly in Src, plus deep.c in Inner.
    EXPECT_EQ(row(QStringLiteral("Src"))->tipText(0, 0), QStringLiteral("5 files"));
    EXPECT_EQ(row(QStringLiteral("Inner"))->tipText(0, 0), QStringLiteral("1 file"));
    // old.c has a configuration child with a property in it, and that is what makes its options
    // count as modified.
    EXPECT_EQ(row(QStringLiteral("old.c"))->tipText(0, 0), QStringLiteral("modified options"));
    // In a solution that cannot be modified the note about options disappears, again without any
    // refresh of the row.
    system->solution()->setCanModify(false);
    EXPECT_EQ(row(QStringLiteral("old.c"))->tipText(0, 0), QString());
}

TEST_F(ProjectWindowTest, CollapseToFoldersOpensFoldersThatHoldFolders)
{
    ASSERT_TRUE(load(writeSolution()));
    // Opening everything first makes sure that collapseToFolders has rows to close as well as rows
    // to leave open.
    window->listView()->expandAll();
    window->collapseToFolders();
    // A row is open exactly when a folder lies somewhere below it.
    for (ProjectItem* item : rows()) {
        // Each folder walks up through its parents, and if it meets this row, the row has a folder
        // below it. For kSolution, Inner opens Src, App and the solution, while Inner itself and
        // the projects Domain and Zed stay closed. The walk starts at the parent, so a folder does
        // not count for itself.
        bool folderBelow = false;
        for (ProjectItem* other : rows())
            for (Q3ListViewItem* up = other->parent(); up && other->kind() == ProjectItem::Folder; up = up->parent())
                folderBelow |= up == item;
        EXPECT_EQ(item->isOpen(), folderBelow) << item->text(0).toStdString();
    }
    EXPECT_TRUE(row(QStringLiteral("Src"))->isOpen());
    EXPECT_FALSE(row(QStringLiteral("Inner"))->isOpen());
    // The current row may have been inside a closed branch, so the selection goes to the top row,
    // which stays visible.
    EXPECT_EQ(window->listView()->currentItem(), window->listView()->firstChild());
}

TEST_F(ProjectWindowTest, DeleteQueryAndClosing)
{
    ASSERT_TRUE(load(writeSolution()));
    window->listView()->setCurrentItem(window->listView()->firstChild());
    // The solution's own row cannot be deleted; a folder below it can.
    EXPECT_FALSE(window->canDelete());
    window->listView()->setCurrentItem(row(QStringLiteral("Src")));
    EXPECT_TRUE(window->canDelete());
    EXPECT_TRUE(window->canAddFolder());
    window->selectActiveProjectByName(QStringLiteral("App"));
    // The active project is the one drawn in bold.
    EXPECT_TRUE(window->activeProjectItem()->isBold());
    // The active project and both work queues refer to rows, and closing destroys the rows. Each
    // of them must be empty afterwards, or later work would reach freed items.
    window->closeSolution();
    EXPECT_FALSE(window->listView()->firstChild());
    EXPECT_EQ(window->listView()->emptyText(), QStringLiteral("No project"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Project Explorer"));
    EXPECT_FALSE(window->activeProjectItem());
    EXPECT_TRUE(window->updateQueue().isEmpty());
    EXPECT_TRUE(window->refreshQueue().isEmpty());
    EXPECT_FALSE(system->solution());
}

TEST_F(ProjectWindowTest, DockSiteAndHeader)
{
    EXPECT_EQ(window->defaultDockSite(QStringLiteral("Debug")), QStringLiteral("^DockLeftTop"));
    // The header is only there for the optional columns: it appears when either the statistics or
    // the source control setting asks for one and goes once both are off.
    EXPECT_TRUE(window->listView()->header()->isHidden());
    set(&EnvironmentSettings::environmentProjectExplorerStatisticsDisplay, QStringLiteral("Yes"));
    EXPECT_FALSE(window->listView()->header()->isHidden());
    set(&EnvironmentSettings::environmentProjectExplorerStatisticsDisplay, QStringLiteral("No"));
    EXPECT_TRUE(window->listView()->header()->isHidden());
    set(&EnvironmentSettings::environmentProjectExplorerShowSourceControlColumn, QStringLiteral("Yes"));
    EXPECT_FALSE(window->listView()->header()->isHidden());
    // Column 3 belongs to the source control setting. Column 1 stays hidden because the statistics
    // setting was switched off again two steps earlier, which shows that the settings act on
    // separate columns.
    EXPECT_FALSE(window->listView()->isColumnHidden(3));
    EXPECT_TRUE(window->listView()->isColumnHidden(1));
    set(&EnvironmentSettings::environmentProjectExplorerShowSourceControlColumn, QStringLiteral("No"));
    EXPECT_TRUE(window->listView()->header()->isHidden());
}

// Leaving the filter box with only blanks in it cancels the filter, and a
// cancel from the box gives the focus to the editor.
TEST_F(ProjectWindowTest, BlankFilterClosesOnFocusOutAndTheEditorTakesTheFocus)
{
    ASSERT_TRUE(load(writeSolution()));
    // A second window plays the part of the main window's editor area. `other` takes the focus
    // there first, so when `editor` has it later, the cancel must have put it there.
    QWidget host;
    auto* editor = new QLineEdit(&host);
    auto* other = new QLineEdit(&host);
    host.show();
    other->setFocus();
    mainWindow.editWidget = editor;
    window->show();
    // QApplication::focusWidget returns a widget only while its window is active, so the checks
    // below depend on this call.
    QApplication::setActiveWindow(window.get());
    window->startNameFiltering();
    window->searchBox()->lineEdit()->setFocus();
    window->searchBox()->lineEdit()->setText(QStringLiteral("   "));
    QApplication::processEvents();
    // If the box did not hold the focus here, moving to the list would cause no focus-out event
    // and the blank filter would never be judged.
    ASSERT_EQ(QApplication::focusWidget(), window->searchBox()->lineEdit());
    window->listView()->setFocus();
    QApplication::processEvents();
    // The second pass serves events that the handlers in the first pass have posted.
    QApplication::processEvents();
    EXPECT_TRUE(window->filterBar()->isHidden());
    EXPECT_FALSE(window->nameFilterAction()->isOn());

    window->startNameFiltering();
    window->searchBox()->lineEdit()->setFocus();
    window->searchBox()->lineEdit()->setText(QStringLiteral("main"));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window->searchBox()->lineEdit());
    // Confirms the starting point: the cancel by focus-out above has not moved the focus to the
    // editor, so the next check can only pass through cancelNameFiltering.
    ASSERT_NE(host.focusWidget(), editor);
    window->cancelNameFiltering();
    EXPECT_EQ(host.focusWidget(), editor);
    // The editor is owned by `host` and dies at the end of the test, while the main window belongs
    // to the fixture and lives on. The pointer is cleared before it dangles.
    mainWindow.editWidget = nullptr;
}

// A painted row's pending work moves from the background queue to the front
// one.
TEST_F(ProjectWindowTest, PaintingMovesARowToTheFrontQueue)
{
    ASSERT_TRUE(load(writeSolution()));
    window->show();
    ProjectItem* item = row(QStringLiteral("Project ") + quoted("App"));
    ASSERT_TRUE(item);
    // Only rows inside the viewport are painted, so the project's parent is opened and the row
    // scrolled into view before the grab.
    window->listView()->firstChild()->setOpen(true);
    window->listView()->ensureItemVisible(item);
    // Serves the work left over from loading, so both queues are empty at the start. The limit of
    // 100 runs makes a queue that never drains fail a check instead of hanging the test.
    for (int i = 0; i < 100 && (!window->updateQueue().isEmpty() || !window->refreshQueue().isEmpty()); ++i)
        window->refreshNext();
    // The pending bits say what is to be done, and the queue only says when. The row is therefore
    // marked before it is put into the background queue.
    item->pendingWork = ProjectItem::UpdateOutputs;
    window->scheduleRefresh(item);
    ASSERT_TRUE(window->refreshQueue().contains(item));
    ASSERT_FALSE(window->updateQueue().contains(item));
    // grab renders at once, so the paint has happened by the next line without waiting for the
    // event loop.
    window->listView()->viewport()->grab();
    EXPECT_TRUE(window->updateQueue().contains(item));
    EXPECT_FALSE(window->refreshQueue().contains(item));
}

// 2,000 items of 1 ms each on a clock the test moves: about 500 a run.
TEST_F(ProjectWindowTest, WorkQueuesServeInBoundedRuns)
{
    ASSERT_TRUE(load(writeSolution()));
    ProjectItem* parent = row(QStringLiteral("Inner"));
    qint64 now = 0;
    int served = 0;
    // Time advances only inside the replaced item work below. How long a run lasts then depends on
    // the number of items served and not on the speed of the machine.
    window->setClock([&now] { return now; });
    // Replaces the real work with a step that costs 1 ms of the test's clock, counts itself, and
    // hands the same bits to completeItemWork.
    window->setItemWork([&](ProjectItem* item, int bits) {
        ++now;
        ++served;
        window->completeItemWork(item, bits);
    });
    std::vector<ProjectItem*> items;
    for (int i = 0; i < 2000; ++i) {
        // These rows have no elements of their own: all 2,000 are built on Inner's element, which
        // is why its link is set again at the end.
        auto* item = new ProjectItem(parent, nullptr, parent->element());
        item->pendingWork = ProjectItem::UpdateOutputs;
        window->scheduleItemUpdate(item);
        items.push_back(item);
    }
    // Stops the window's timer, so that a run happens only where the test calls refreshNext.
    window->workTimer()->stop();
    window->refreshNext();
    // One run serves until its time is used up. At 1 ms an item, 500 items make about 500 ms, and
    // the margin of 10 either way leaves room for how the limit is checked.
    EXPECT_GE(served, 490);
    EXPECT_LE(served, 510);
    // About 1,500 items are left after the run, so the timer must have been started again to serve
    // them later.
    EXPECT_TRUE(window->workTimer()->isActive());
    // A painted item waiting for a status moves to the front queue; a
    // deleted one leaves both queues.
    ProjectItem* waiting = items.back();
    // The row was queued with its output work. It is taken out first, so the steps below start
    // from a row that is in neither queue.
    window->dequeueItem(waiting);
    waiting->pendingWork = ProjectItem::UpdateSourceControl;
    window->scheduleRefresh(waiting);
    EXPECT_TRUE(window->refreshQueue().contains(waiting));
    // A row belongs to one queue at a time: scheduling it for the front also removes it from the
    // back.
    window->scheduleItemUpdate(waiting);
    EXPECT_FALSE(window->refreshQueue().contains(waiting));
    EXPECT_TRUE(window->updateQueue().contains(waiting));
    // Destroying a row has to remove it from the queues, because the next run would otherwise work
    // on freed memory. It also leaves `items`, so the loops below do not touch it.
    delete waiting;
    items.pop_back();
    EXPECT_FALSE(window->updateQueue().contains(waiting));
    while (!window->updateQueue().isEmpty())
        window->refreshNext();
    // 2,000 rows less the one deleted before its turn; the exact number also shows that no row was
    // served twice.
    EXPECT_EQ(served, 1999);
    // Points Inner's element back at Inner's own row, since the added rows shared that element.
    for (ProjectItem* item : items)
        item->element()->setExplorerItem(parent);
    parent->element()->setExplorerItem(parent);
}

TEST_F(ProjectWindowTest, NameFilterKeepsMatchesAndTheirAncestors)
{
    ASSERT_TRUE(load(writeSolution()));
    window->startNameFiltering();
    EXPECT_FALSE(window->filterBar()->isHidden());
    window->searchBox()->lineEdit()->setText(QStringLiteral("Main"));
    // Called directly, so the test does not depend on when the window would filter by itself after
    // the text changes.
    window->processFiltering();
    QStringList shown;
    for (ProjectItem* item : rows())
        if (item->isVisible())
            shown << item->text(0);
    // This test is about which rows are visible and not about their order, so both lists are
    // sorted before the comparison.
    shown.sort();
    // "Main" matches anywhere in a name and in any case: main.c, MAIN.S, and the tail of Domain
    // and domain.c. The solution, App and Src match nothing themselves and stay as ancestors.
    // util.c, old.c, Inner and Zed are gone.
    QStringList expected{QStringLiteral("Solution ") + quoted("S"),
                         QStringLiteral("Project ") + quoted("App"),
                         "Src",
                         "main.c",
                         "MAIN.S",
                         QStringLiteral("Project ") + quoted("Domain"),
                         "domain.c"};
    expected.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(row(QStringLiteral("Src"))->isOpen());
    EXPECT_EQ(row(QStringLiteral("main.c"))->markedStart(), 0);
    // The mark is an index into the whole title, not into the name: "Project " takes 8 characters,
    // the opening quote 1 and "Do" 2, so "main" starts at 11.
    EXPECT_EQ(row(QStringLiteral("Project ") + quoted("Domain"))->markedStart(), 11);
    window->searchBox()->lineEdit()->setText(QStringLiteral("zzz"));
    window->processFiltering();
    // With no match at all there is no ancestor to keep either, so even the solution's row goes
    // and the empty text of the list is what remains.
    for (ProjectItem* item : rows())
        EXPECT_FALSE(item->isVisible()) << item->text(0).toStdString();
    EXPECT_EQ(window->listView()->emptyText(), QStringLiteral("No matches"));
    window->cancelNameFiltering();
    EXPECT_TRUE(window->filterBar()->isHidden());
    EXPECT_FALSE(window->nameFilterAction()->isOn());
    for (ProjectItem* item : rows())
        EXPECT_TRUE(item->isVisible()) << item->text(0).toStdString();
}

TEST_F(ProjectWindowTest, SessionElementRecordsOpenRows)
{
    const QString path = writeSolution();
    ASSERT_TRUE(load(path));
    // Closes everything, so the open rows are exactly the ones set below and do not depend on what
    // the load left open.
    for (ProjectItem* item : rows())
        item->setOpen(false);
    for (const char* text : {"Src", "Inner"})
        row(QLatin1String(text))->setOpen(true);
    window->listView()->firstChild()->setOpen(true);
    row(QStringLiteral("Project ") + quoted("App"))->setOpen(true);
    // Inner was opened above and is closed again, so the record must reflect the state at the time
    // of saving.
    row(QStringLiteral("Inner"))->setOpen(false);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("ProjectExplorer"));
    document.appendChild(element);
    window->saveSession(document, element, dir.path());
    QStringList paths;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        paths << child.attribute(QStringLiteral("path"));
    // One child is written for each open row. Its path joins the bare names from the solution down
    // with ";", so it says "S;App" and not the titles with their quotes.
    EXPECT_EQ(paths, (QStringList{"S", "S;App", "S;App;Src"}));

    // Closing and loading again builds new rows, so what is open afterwards comes from the load
    // and the session element and not from the old items.
    window->closeSolution();
    ASSERT_TRUE(load(path));
    window->restoreSession(document, element, dir.path());
    EXPECT_TRUE(row(QStringLiteral("Src"))->isOpen());
    EXPECT_FALSE(row(QStringLiteral("Inner"))->isOpen());

    // A renamed project no longer matches: it and its folders stay closed.
    window->closeSolution();
    // The element still holds "S", "S;App" and "S;App;Src". Only the first finds a row now,
    // because App2 breaks the path at its second step and everything below it.
    ASSERT_TRUE(load(writeSolution(QByteArray(kSolution).replace("Name=\"App\"", "Name=\"App2\""))));
    for (ProjectItem* item : rows())
        item->setOpen(false);
    window->restoreSession(document, element, dir.path());
    EXPECT_TRUE(window->listView()->firstChild()->isOpen());
    EXPECT_FALSE(row(QStringLiteral("Project ") + quoted("App2"))->isOpen());
    EXPECT_FALSE(row(QStringLiteral("Src"))->isOpen());

    // Of two sibling folders of one name, the first opens, as the name path
    // finds it.
    window->closeSolution();
    ASSERT_TRUE(load(writeSolution(QByteArray(kSolution).replace(
        "<folder Name=\"Secret\"",
        "<folder Name=\"Src\"><file file_name=\"twin.c\"/></folder><folder Name=\"Secret\""))));
    for (ProjectItem* item : rows())
        item->setOpen(false);
    window->restoreSession(document, element, dir.path());
    // Two rows answer to the path "S;App;Src". findItemByNamePath settles which of them the
    // restore should have opened, and the loop below demands that the other is closed.
    ProjectItem* first = window->findItemByNamePath(QStringLiteral("S;App;Src"));
    ASSERT_NE(first, nullptr);
    int twins = 0;
    for (ProjectItem* item : rows()) {
        if (item->text(0) != QLatin1String("Src"))
            continue;
        ++twins;
        EXPECT_EQ(item->isOpen(), item == first);
    }
    // Makes sure that the loop really compared two rows; with only one Src the checks inside it
    // would prove nothing about twins.
    EXPECT_EQ(twins, 2);
}

// Element names with ";", quotes, 10,000 characters or a lone surrogate
// show and go through the session element without harm.
TEST_F(ProjectWindowTest, HostileNamesShowAndRoundTrip)
{
    // The first half of a surrogate pair without its second half. It is legal inside a QString but
    // has no valid UTF-8 form, so writing it as XML cannot keep it as it is.
    const QString lone = QString(QChar(0xD800));
    // The semicolon is the separator in session paths, the quotes need escaping inside an
    // attribute, and the long name strains layout and storage.
    const QString names[] = {QStringLiteral("a;b"), QStringLiteral("q\"u'o"), QString(10000, QLatin1Char('n')),
                             QStringLiteral("x") + lone};
    ASSERT_TRUE(load(writeSolution()));
    ProjectItem* src = row(QStringLiteral("Src"));
    for (const QString& name : names) {
        src->element()->setName(name);
        src->updateTitle();
        EXPECT_EQ(src->text(0), src->element()->name());
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("ProjectExplorer"));
        document.appendChild(element);
        src->setOpen(true);
        window->saveSession(document, element, dir.path());
        QDomDocument reread;
        // The document goes through its text form and back, so escaping and encoding are
        // exercised; restoring from the document in memory would skip both.
        reread.setContent(document.toByteArray(1));
        QDomElement root = reread.documentElement();
        // Closed first, so the restore has something to do. What matters is that saving and
        // restoring get through each name; the resulting open state is not compared.
        src->setOpen(false);
        window->restoreSession(reread, root, dir.path());
    }
    // Src still carries the last name, the one with the lone surrogate, so painting the tree has
    // to cope with it.
    window->listView()->grab();
}

TEST_F(ProjectWindowTest, LoadProgressGroupsForTwoProjects)
{
    // Titles of groups and the "done/total" steps go into one list, which keeps their order. The
    // other overrides only satisfy the interface.
    class Log : public BuildLogInterface {
    public:
        void clear() override {}
        void beginGroup(const QString& title, int) override { lines << title; }
        void endGroup(const QString&, const QString&) override {}
        void addMessage(const QString&, int) override {}
        void addError(const QString&) override {}
        void addSuccess(const QString&, int, const QDateTime&, int) override {}
        void processOutput(const QString&, bool) override {}
        DiagnosticParser* diagnosticParser() const override { return nullptr; }
        void setDiagnosticParser(DiagnosticParser*) override {}
        bool hasGroup() const override { return true; }
        int groupTotal() const override { return total; }
        void setGroupTotal(int n) override { total = n; }
        int groupDone() const override { return 0; }
        // The total is read when the step is recorded, so a line such as "1/2" shows the total
        // known at that moment.
        void setGroupDone(int n) override { lines << QStringLiteral("%1/%2").arg(n).arg(total); }
        QStringList lines;
        int total = 0;
    } log;
    // The progress object holds a pointer to the log, so the log is declared first and is
    // destroyed last.
    RezovoProjectLoadProgress progress(&log);
    ASSERT_TRUE(load(
        writeSolution(QByteArray(kSolution).replace("<project Name=\"Zed\">", "<project Name=\"Zed\" hidden=\"Yes\">")),
        &progress));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("Preparing solution ") + quoted("S")))
        << log.lines.join('|').toStdString();
    EXPECT_TRUE(log.lines.contains(QStringLiteral("Preparing project ") + quoted("App")));
    // The hidden project gets no row and no step: the bar ends full.
    EXPECT_TRUE(log.lines.contains(QStringLiteral("1/2")));
    // The expression keeps the step lines and drops the titles. The hidden Zed is not part of the
    // total, so the last step reads "2/2"; if it were counted, the bar would stop at 2 of 3.
    EXPECT_EQ(log.lines.filter(QRegularExpression("^\\d+/\\d+$")).last(), QStringLiteral("2/2"));
}

// An open code editor that records the lines given the error mark.
class MarkRecordingDocument : public CodeDocument {
public:
    explicit MarkRecordingDocument(const QString& file) : m_path(file) {}
    QWidget* editWidget() override { return nullptr; }
    Path path() const override { return Path(m_path); }
    bool isModified() const override { return false; }
    bool save() override { return true; }
    bool close(bool) override { return true; }
    // Appends instead of remembering one line, so a missing mark and a repeated one both show up
    // in the comparison.
    void markErrorLine(int line) override { marked << line; }
    QList<int> marked;

private:
    QString m_path;
};

TEST_F(ProjectWindowTest, BrokenSolutionIsReportedAndLocated)
{
    QStringList boxes;
    // Stands in for the message box: it records what would have been shown and returns an answer
    // at once, where a real box would wait for a user.
    setMessageBoxTestHook([&boxes](const QString& heading, const QString& text) {
        boxes << heading + "|" + text;
        return 1;
    });
    const QString path = writeSolution("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\">\n"
                                       "  <project Name=\"A\">\n  </project>\n  <project Name=\"B\">\n"
                                       "  <file file_name=\"a.c\" = />\n</solution>\n");
    BuildLog log;
    // An entry from before the load. It must be gone afterwards, which the check for a single
    // top-level group proves.
    log.addMessage(0, nullptr, QStringLiteral("from an earlier build"), 0);
    mainWindow.buildLog = &log;
    MarkRecordingDocument editor(path);
    // The window finds the open editor by the path of the solution, so the entry uses exactly the
    // path that is loaded.
    mainWindow.editors.insert(path, &editor);
    EXPECT_FALSE(load(path));
    // The log and the editor are locals, while the main window belongs to the fixture. Their
    // pointers are taken out once the load is over, before either object is destroyed.
    mainWindow.editors.clear();
    mainWindow.buildLog = nullptr;
    setMessageBoxTestHook({});
    // The log holds the failure alone: a group styled 37 with one
    // completed line.
    auto* group = dynamic_cast<BuildLogItem*>(log.listView()->firstChild());
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->nextSibling());
    EXPECT_EQ(group->text(), QStringLiteral("Project load failed"));
    ASSERT_TRUE(group->gradient());
    // Only the low byte of the gradient's code is compared; the higher bits are masked off.
    EXPECT_EQ(group->gradient()->code() & 0xff, 37);
    auto* line = dynamic_cast<BuildLogItem*>(group->firstChild());
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("Reported error: "))) << line->text().toStdString();
    EXPECT_TRUE(line->isCompleted());
    ASSERT_EQ(boxes.size(), 1);
    // Only the start of the text is fixed, because the XML reader's own wording follows after the
    // last quote.
    EXPECT_TRUE(boxes.first().startsWith(
        QStringLiteral("Can't load project file|The project file '%1' is invalid.\n\nThe reported error is '")
            .arg(path)))
        << boxes.first().toStdString();
    ASSERT_EQ(mainWindow.placed.size(), 1);
    // The solution reader reports this error on line 5: the caret goes to
    // the 0-based line 4, column 0.
    EXPECT_EQ(mainWindow.placed.first(), path + ":4:0") << mainWindow.placed.first().toStdString();
    // The same line, 1-based, gets the error mark.
    EXPECT_EQ(editor.marked, QList<int>{5});
    // A load that fails leaves no half-built tree behind.
    EXPECT_FALSE(window->listView()->firstChild());
}

// A load command that fails points at its own error: cmake's "CMake Error
// at CMakeLists.txt:12" opens the solution's CMakeLists.txt at line 11, and
// dtc's parse failure opens the overlay; relative names are the solution
// directory's.
TEST_F(ProjectWindowTest, FailedLoadCommandsOpenTheFileTheyBlame)
{
    struct Case {
        const char* tool;
        // Pasted into the solution element. The names in it are relative, and the command has to
        // resolve them against the solution's directory.
        const char* attributes;
        const char* file;
        QByteArray text;
        const char* placed;
    } cases[] = {
        {"cmake", "load_command=\"cmake -S src -B build\" cmakelists_file_name=\"src/CMakeLists.txt\"",
         "src/CMakeLists.txt",
         "cmake_minimum_required(VERSION 3.13)\nproject(x NONE)\n\n\n\n\n\n\n\n\n\n"
         "message(FATAL_ERROR \"broken on purpose\")\n",
         "src/CMakeLists.txt:11:0"},
        {"dtc", "load_command=\"dtc -I dts -O dtb -o /dev/null overlay.dts\" dts_overlay_file_name=\"overlay.dts\"",
         "overlay.dts", "/dts-v1/;\n/ { node { prop = <1 2; }; };\n", "overlay.dts:-1:0"},
    };
    for (const Case& c : cases) {
        // A missing tool is recorded as a failure and the loop moves on, so the other case still
        // runs.
        if (QStandardPaths::findExecutable(QLatin1String(c.tool)).isEmpty()) {
            ADD_FAILURE() << c.tool << " is not installed";
            continue;
        }
        // A fresh directory for each case keeps cmake's build output and the solution file of one
        // case away from the next.
        QTemporaryDir solutionDir;
        write(solutionDir.path() + "/" + c.file, c.text);
        const QString path = solutionDir.path() + "/S.qvProject";
        write(path, QByteArray("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\" ") + c.attributes +
                        ">\n  <project Name=\"A\"/>\n</solution>\n");
        QStringList boxes;
        setMessageBoxTestHook([&boxes](const QString& heading, const QString&) {
            boxes << heading;
            return 1;
        });
        RezovoProjectLoadProgress progress;
        // The list belongs to the fixture's main window and still holds the caret of the previous
        // case.
        mainWindow.placed.clear();
        EXPECT_FALSE(load(path, &progress)) << c.tool;
        setMessageBoxTestHook({});
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Can't load project file")}) << c.tool;
        // On a mismatch the load's own messages are printed as well, because they are the first
        // place to look for what the tool said.
        EXPECT_EQ(mainWindow.placed, QStringList{solutionDir.path() + "/" + c.placed})
            << c.tool << ": " << mainWindow.placed.join('|').toStdString() << "\n"
            << progress.messages().join('\n').toStdString();
        EXPECT_FALSE(window->listView()->firstChild());
    }
}

// The file cannot be written (a directory stands where the new text goes,
// which also stops the superuser): Ignore, Cancel, then Overwrite once the
// way is clear again.
TEST_F(ProjectWindowTest, SavingASolutionThatCannotBeWritten)
{
    const QString path = writeSolution();
    ASSERT_TRUE(load(path));
    const auto contents = [&path] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    // The answers come in the order Ignore, Cancel, Overwrite. Ignore counts as success although
    // nothing was written, Cancel makes the save fail, and Overwrite succeeds with the new text on
    // disk.
    struct Case {
        int answer;
        bool result;
        bool written;
    } cases[] = {{7, true, false}, {2, false, false}, {13, true, true}};
    for (const Case& c : cases) {
        // The new name contains the answer, so the text to be written differs from the file in
        // each round. Comparing the file before and after then tells whether a write took place.
        system->renameElement(row(QStringLiteral("Src"))->element(), QStringLiteral("Src%1").arg(c.answer));
        QFile(path).setPermissions(QFileDevice::ReadOwner);
        // The directory gets an entry inside it because an empty one could be removed or replaced
        // by a rename; one that is not empty withstands both.
        QDir().mkpath(path + ".new/blocker");
        const QByteArray before = contents();
        QStringList headings;
        setMessageBoxTestHook([&](const QString& heading, const QString&) {
            headings << heading;
            // Clears the way inside the hook, after the first attempt has failed and just before
            // the answer is returned, so the attempt that follows the answer can succeed.
            if (c.answer == 13)
                QDir(path + ".new").removeRecursively();
            return c.answer;
        });
        QStringList messages;
        // The connected lambda refers to this round's `messages`, so it is disconnected again
        // before the list goes out of scope.
        const auto connection = QObject::connect(window.get(), &ProjectWindow::message,
                                                 [&messages](const QString& text) { messages << text; });
        EXPECT_EQ(window->saveSolution(), c.result) << c.answer;
        QObject::disconnect(connection);
        setMessageBoxTestHook({});
        // Exactly one box for each save, also when the second attempt goes through.
        EXPECT_EQ(headings, QStringList{QStringLiteral("Cannot save solution")});
        EXPECT_EQ(contents() != before, c.written) << c.answer;
        if (c.written) {
            // The file was set to owner read only at the start of the round, so a successful
            // overwrite must leave it writable again.
            EXPECT_TRUE(QFile(path).permissions() & QFileDevice::WriteOwner);
            EXPECT_EQ(messages, QStringList{QStringLiteral("S.qvProject saved")});
        } else {
            EXPECT_EQ(messages, QStringList{QStringLiteral("Can't open %1 for writing").arg(path)});
        }
    }
}

TEST_F(ProjectWindowTest, SaveAsAppendsTheSuffixAndKeepsTheActiveProject)
{
    ASSERT_TRUE(load(writeSolution()));
    window->selectActiveProjectByName(QStringLiteral("Domain"));
    // The suffix is compared with its case: ".QVPROJECT" does not count as the solution suffix, so
    // ".qvProject" is appended to it.
    EXPECT_TRUE(window->saveSolutionAs(dir.path() + "/copy.QVPROJECT"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/copy.QVPROJECT.qvProject"));
    // Saving under a new name must not lose the chosen project, which is looked up afresh after
    // the save.
    ASSERT_TRUE(window->activeProjectItem());
    EXPECT_EQ(window->activeProjectItem()->name(), QStringLiteral("Domain"));
    EXPECT_EQ(mainWindow.history, QStringList{dir.path() + "/copy.QVPROJECT.qvProject|S"})
        << mainWindow.history.join(' ').toStdString();
    // The package name is the solution's path with the ending ".qvProject" exchanged for
    // ".qvArchive"; the odd ".QVPROJECT" inside the name stays.
    EXPECT_EQ(window->defaultPackageName(), dir.path() + "/copy.QVPROJECT.qvArchive");
    // A write that fails keeps the loaded solution.
    setMessageBoxTestHook([](const QString&, const QString&) { return 1; });
    // The directory does not exist, so the write fails. The loaded solution and its active project
    // must survive that.
    EXPECT_FALSE(window->saveSolutionAs(dir.path() + "/missing/dir/x"));
    setMessageBoxTestHook({});
    EXPECT_TRUE(window->listView()->firstChild());
    EXPECT_EQ(window->activeProjectItem()->name(), QStringLiteral("Domain"));
}

TEST_F(ProjectWindowTest, OutsideChangeAsksOnceAndReloadsWithTheSameRowsOpen)
{
    const QString path = writeSolution();
    ASSERT_TRUE(load(path));
    window->selectActiveProjectByName(QStringLiteral("App"));
    for (ProjectItem* item : rows())
        item->setOpen(false);
    window->listView()->firstChild()->setOpen(true);
    row(QStringLiteral("Project ") + quoted("App"))->setOpen(true);
    row(QStringLiteral("Src"))->setOpen(true);
    QStringList asked;
    // Logs each question and answers 4 to the one about the outside change and 1 to anything else.
    // The last check of the test replaces this hook and answers 3.
    setMessageBoxTestHook([&asked](const QString& heading, const QString& text) {
        asked << text;
        return heading == QLatin1String("Project modified externally") ? 4 : 1;
    });
    QFile::remove(path);
    write(path, QByteArray(kSolution).replace("util.c", "tool.c"));
    // A time 10 seconds ahead makes the change visible even where file times are coarse. The later
    // steps use 15 and 20, so each counts as a new change.
    touchTime(path, 10);
    window->checkProjectChanged();
    // The file time has not moved since the call before, so this check must stay silent; `asked`
    // holds a single entry for the two calls.
    window->checkProjectChanged();
    // Unsaved changes of the loaded solution are named in the question.
    row(QStringLiteral("Src"))->element()->setModified(true);
    touchTime(path, 15);
    window->checkProjectChanged();
    EXPECT_EQ(asked,
              QStringList(
                  {QStringLiteral("The project file been modified externally.\n\nDo you want to re-load the project?"),
                   QStringLiteral("The project file been modified within %1 and has also been modified "
                                  "externally.\n\nDo you want to re-load the project?")
                       .arg(QString::fromUtf8(ideName()))}));
    // Another new time is needed, because the change at 15 seconds has already been asked about.
    touchTime(path, 20);
    setMessageBoxTestHook([](const QString&, const QString&) { return 3; });
    window->checkProjectChanged();
    setMessageBoxTestHook({});
    // tool.c exists only in the rewritten file, so its row proves that the reload took place.
    EXPECT_TRUE(row(QStringLiteral("tool.c")));
    // The reload replaces the rows, so the open state and the active project have to be carried
    // over to the new ones.
    EXPECT_TRUE(row(QStringLiteral("Src"))->isOpen());
    ASSERT_TRUE(window->activeProjectItem());
    EXPECT_EQ(window->activeProjectItem()->name(), QStringLiteral("App"));
}

// Records what a load says in its progress.
class MessageProgress : public ProjectLoadProgressInterface {
public:
    void beginStep(const QString&, int) override {}
    void endStep() override {}
    // Keeps the messages only; the steps are dropped because the tests that use this class look at
    // the lines alone.
    void addMessage(const QString& text) override { lines << text; }
    int depth() override { return 0; }
    void setProgress(int, int) override {}
    void processEvents() override {}
    QStringList messages() override { return lines; }
    QStringList lines;
};

// A file that cannot be opened reads as "<missing>", which tells it apart from one that exists and
// is empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A packaged solution made by the project system unpacks into the chosen
// directory: members dated as their files are left alone without a
// question, a file dated later is overwritten only when the user agrees,
// unsafe member names are skipped and logged, several solution files ask
// which one, and a cancelled question loads nothing.
TEST_F(ProjectWindowTest, PackagedSolutionsUnpackIntoTheChosenDirectory)
{
    registerPackageArchiveFactory();
    const QString source = dir.path() + "/source";
    QDir().mkpath(source);
    const QByteArray solution = R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="S" version="2">
  <configuration Name="Common"/>
  <project Name="App">
    <configuration Name="Common" project_directory="app"/>
    <file file_name="util.c"/>
    <file file_name="src/main.c"/>
  </project>
</solution>
)";
    // With "app" as the project's directory, the files lie at app/util.c and app/src/main.c. The
    // same relative paths are the names of the archive's members.
    write(source + "/S.qvProject", solution);
    write(source + "/app/util.c", "int util;\n");
    write(source + "/app/src/main.c", "int main(void) { return 0; }\n");
    const QString package = dir.path() + "/S.qvArchive";
    {
        // loadSolution takes the name by reference and may change it, so it needs a variable of
        // its own.
        QString name = source + "/S.qvProject";
        ASSERT_TRUE(window->loadSolution(name, nullptr));
        try {
            g_projectSystem->packageSolution(g_projectSystem->solution(), package, QString());
        } catch (const HException& e) {
            FAIL() << e.message;
        }
        // Closed before unpacking starts, so that a solution found loaded later must have come
        // from the archive.
        window->closeSolution();
    }
    ASSERT_TRUE(PackageArchive::isArchive(package));
    QDateTime memberTime;
    {
        // The time is read from the archive and not from the source file, so the tests below set
        // exactly the time that is stored with the member. The inner scope ends the use of the
        // archive before the window opens it.
        PackageArchive archive(package);
        const PackageArchiveFile* member = archive.findFile(QStringLiteral("app/util.c"));
        ASSERT_TRUE(member);
        memberTime = member->lastModified();
    }

    const QString target = dir.path() + "/unpacked";
    QDir().mkpath(target);
    QStringList asked;
    // Captured by reference in the overwrite question, so each round below can change the answer
    // without installing the questions again.
    int overwriteAnswer = QMessageBox::No;
    ProjectWindow::PackageQuestions questions;
    questions.directory = [&](QWidget*, const QString& start) {
        asked << "directory:" + start;
        return target;
    };
    questions.overwrite = [&](QWidget*, const QString& file) {
        asked << "overwrite:" + file;
        return overwriteAnswer;
    };
    questions.solution = [&](QWidget*, const QString& directory) {
        asked << "solution:" + directory;
        // An empty answer means that the user cancelled the choice.
        return QString();
    };
    // The questions are set for the class and not for one window, so they would outlast this test
    // if they were not reset.
    ProjectWindow::setPackageQuestions(questions);
    struct Reset {
        // Runs on each way out of the test, including an early return from a failed ASSERT. It is
        // declared after the variables the questions refer to, so it removes the questions before
        // those variables die.
        ~Reset() { ProjectWindow::setPackageQuestions({}); }
    } reset;
    // One complete attempt: it forgets earlier questions, loads the archive, and closes again, so
    // the next attempt starts with nothing loaded.
    const auto open = [&](const QString& archive) {
        asked.clear();
        QString name = archive;
        const bool loaded = window->loadSolution(name, nullptr);
        if (loaded) {
            // After a successful load the name no longer refers to the archive but to the solution
            // file that was unpacked.
            EXPECT_EQ(name, target + "/S.qvProject");
        }
        window->closeSolution();
        return loaded;
    };
    // Unlike touchTime, this takes an absolute time, because the tests need the file to match the
    // member's date exactly.
    const auto setTime = [](const QString& path, const QDateTime& time) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };

    // Into an empty directory: everything, no question but the directory.
    ASSERT_TRUE(open(package));
    // The directory question starts at the place where the archive lies.
    EXPECT_EQ(asked, QStringList{"directory:" + dir.path()});
    EXPECT_EQ(contents(target + "/app/util.c"), "int util;\n");
    EXPECT_EQ(contents(target + "/app/src/main.c"), contents(source + "/app/src/main.c"));
    EXPECT_EQ(contents(target + "/S.qvProject"), contents(source + "/S.qvProject"));

    // A file dated as its member is not extracted again.
    write(target + "/app/util.c", "local\n");
    // The time is set after the write, since writing the new text has just changed it.
    setTime(target + "/app/util.c", memberTime);
    ASSERT_TRUE(open(package));
    EXPECT_EQ(asked, QStringList{"directory:" + dir.path()});
    // The local text survives, which shows that the decision rests on the date and not on the
    // contents.
    EXPECT_EQ(contents(target + "/app/util.c"), "local\n");

    // A later one asks: No keeps it, Yes overwrites it, Cancel ends the load.
    const struct {
        int answer;
        bool loaded;
        QByteArray after;
    } answers[] = {{QMessageBox::No, true, "local\n"},
                   {QMessageBox::Cancel, false, "local\n"},
                   {QMessageBox::Yes, true, "int util;\n"}};
    // The order matters: No and Cancel leave the local text for the next round, and Yes comes last
    // because it replaces that text.
    for (const auto& c : answers) {
        // Dates the file 100 seconds after its member, and does so again in each round because the
        // load before may have touched it.
        setTime(target + "/app/util.c", memberTime.addSecs(100));
        overwriteAnswer = c.answer;
        EXPECT_EQ(open(package), c.loaded) << c.answer;
        // Only util.c is asked about. The other files were unpacked by the first load and still
        // match the dates of their members.
        EXPECT_EQ(asked, QStringList({"directory:" + dir.path(), "overwrite:" + target + "/app/util.c"})) << c.answer;
        EXPECT_EQ(contents(target + "/app/util.c"), c.after) << c.answer;
    }

    // Unsafe names are skipped with a line each; two solutions ask which.
    const QString hostile = dir.path() + "/hostile.qvArchive";
    // The place where "../escaped.txt" would land when joined to the target, which lies directly
    // below the test's directory.
    const QString outside = dir.path() + "/escaped.txt";
    const QString absolute = dir.path() + "/absolute.txt";
    {
        PackageArchive archive;
        const QDateTime now = QDateTime::currentDateTime();
        // Two solution files at the top of the archive bring up the question of which one to load.
        archive.addData(solution, now, 0644, QStringLiteral("S.qvProject"));
        archive.addData(solution, now, 0644, QStringLiteral("Other.qvProject"));
        archive.addData("out\n", now, 0644, QStringLiteral("../escaped.txt"));
        archive.addData("abs\n", now, 0644, absolute);
        try {
            archive.write(hostile, -1);
        } catch (const HException& e) {
            FAIL() << e.message;
        }
    }
    // Starts from an empty target, so files left by the earlier loads cannot raise overwrite
    // questions here.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    asked.clear();
    MessageProgress progress;
    QString name = hostile;
    QStringList boxes;
    setMessageBoxTestHook([&boxes](const QString& heading, const QString&) {
        boxes << heading;
        return 1;
    });
    EXPECT_FALSE(window->loadSolution(name, &progress));
    setMessageBoxTestHook({});
    // Cancelling the choice of a solution is not an error, and neither is a skipped member, so no
    // box may appear.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    // The order shows that unpacking comes before the choice: the solution question is asked about
    // the target directory once it holds the files.
    EXPECT_EQ(asked.join('|').toStdString(), ("directory:" + dir.path() + "|solution:" + target).toStdString());
    EXPECT_TRUE(progress.lines.contains("Skipped unsafe archive entry ../escaped.txt"))
        << progress.lines.join('|').toStdString();
    EXPECT_TRUE(progress.lines.contains("Skipped unsafe archive entry " + absolute));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(absolute));
    // The acceptable members stay on disk although the load was cancelled afterwards.
    EXPECT_TRUE(QFileInfo::exists(target + "/Other.qvProject"));
    EXPECT_FALSE(g_projectSystem->solution());
    EXPECT_FALSE(window->listView()->firstChild());

    // A cancelled directory unpacks and loads nothing.
    questions.directory = [&](QWidget*, const QString&) { return QString(); };
    // Installs the changed set, in which the directory question now answers with an empty string.
    ProjectWindow::setPackageQuestions(questions);
    // The target is removed first, so its absence after the load shows that the cancel came before
    // anything was created.
    QDir(target).removeRecursively();
    name = package;
    EXPECT_FALSE(window->loadSolution(name, nullptr));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(g_projectSystem->solution());
}

TEST_F(ProjectWindowTest, DroppedSolutionsOpenTheFirst)
{
    QMimeData data;
    // The first URL is deliberately not the first in alphabetical order, so the expected "b" shows
    // that the order of the drop decides. None of the files is written: the handler passes a path
    // on to the main window, which records it.
    data.setUrls({QUrl::fromLocalFile(dir.path() + "/b.qvProject"), QUrl::fromLocalFile(dir.path() + "/a.qvProject"),
                  QUrl::fromLocalFile(dir.path() + "/x.QVPROJECT")});
    // The event is built by hand and given straight to the list's handler, so no real drag is
    // needed.
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    window->listView()->listViewDropEvent(&event);
    EXPECT_EQ(mainWindow.solutionsOpened, QStringList{dir.path() + "/b.qvProject"});
}

TEST(SourceControlStatus, ImagesAndPaths)
{
    SourceControlItemStatus status;
    // A status that has not been filled in counts as not controlled, and the list shows no icon
    // for it.
    EXPECT_EQ(status.statusIcon(), scNotControlledIcon());
    EXPECT_EQ(status.listIcon(), nullptr);
    status.state = SourceControlItemStatus::Controlled;
    // With several flags set, one icon has to win: a conflict comes before a local modification,
    // and for the list an available update does too.
    status.flags = SourceControlConflict | SourceControlModified;
    EXPECT_EQ(status.statusIcon(), scConflictIcon());
    status.flags = SourceControlUpdateAvailable | SourceControlModified;
    EXPECT_EQ(status.listIcon(), sourceControlUpdateAvailableIcon());
    struct Case {
        // A trailing slash on the root and a doubled one in the path are tolerated. "/repository"
        // begins with the text "/repo" but is not below it, so whole path steps must be compared.
        // The root itself is accepted and gives an empty relative path.
        QString root, path;
        bool ok;
        QString relative;
    } cases[] = {{"/repo/", "/repo//src/a.c", true, "src/a.c"},
                 {"/repo", "/repository/a.c", false, "unchanged"},
                 {"/repo", "/repo/", true, ""}};
    for (Case c : cases) {
        // A marker value that shows whether a refused path leaves the output argument untouched.
        QString relative = QStringLiteral("unchanged");
        EXPECT_EQ(relativeToRoot(c.root, c.path, relative), c.ok);
        EXPECT_EQ(relative, c.relative);
    }
    status.relativePath = QStringLiteral("src/a.c");
    // With an empty second argument, the file's relative path is joined directly to the repository
    // address with one slash.
    EXPECT_EQ(repositoryPathOf(QStringLiteral("svn://h/r"), QString(), status), QStringLiteral("svn://h/r/src/a.c"));
    EXPECT_EQ(branchRelativePathOf(QStringLiteral("trunk"), QStringLiteral("a.c")), QStringLiteral("trunk/a.c"));
}

TEST(SourceControlStatus, JoinedImageCopiesOpaquePixels)
{
    // Fully transparent except for one opaque red pixel and one half-transparent green one beside
    // it, so the test can tell which of the two is carried over.
    QImage left(3, 4, QImage::Format_ARGB32);
    left.fill(Qt::transparent);
    left.setPixel(0, 0, qRgba(255, 0, 0, 255));
    left.setPixel(1, 0, qRgba(0, 255, 0, 128));
    QImage right(5, 8, QImage::Format_ARGB32);
    right.fill(qRgba(0, 0, 255, 255));
    const QImage joined = joinStatusImage(QPixmap::fromImage(left), QPixmap::fromImage(right), 2, 2, 1)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    // The widths add up to 13: margins and gap of 2, 2 and 1, plus 3 for the left image and 5 for
    // the right. Columns 0 and 1 are empty, 2 to 4 hold the left image, 5 and 6 the gap, 7 to 11
    // the right image, and 12 is empty. The height is that of the taller image.
    EXPECT_EQ(joined.size(), QSize(1 + 2 + 2 + 3 + 5, 8));
    // Left bottom-aligned at x 2: its top row lands on y 4.
    EXPECT_EQ(joined.pixel(2, 4), qRgba(255, 0, 0, 255));
    // The green pixel from (1, 0) would land here. With an alpha of 128 it is not opaque, so it is
    // dropped and not blended.
    EXPECT_EQ(qAlpha(joined.pixel(3, 4)), 0);
    EXPECT_EQ(joined.pixel(2 + 2 + 3, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(joined.pixel(0, 7)), 0);
    // Column 11 is the last one of the right image and 12 is the margin after it, so the two
    // checks pin down its right edge.
    EXPECT_EQ(qAlpha(joined.pixel(11, 7)), 255);
    EXPECT_EQ(qAlpha(joined.pixel(12, 7)), 0);
}

} // namespace

namespace {

class TemplateChooserTest : public ExplorerTest {
protected:
    // The fixture's base is constructed first, so its directory exists when the template file is
    // written here. In each of the two templates, the word searched for below occurs only in the
    // description.
    TemplateChooserTest()
    {
        const QString file = dir.path() + "/templates.xml";
        write(file, "<!DOCTYPE Project_Templates_File>\n<projects>\n"
                    "  <project template_name=\"Alpha\" description=\"Blinky for boards\"/>\n"
                    "  <project template_name=\"Beta\" description=\"A library\"/>\n</projects>\n");
        templates = std::make_unique<ProjectTemplates>(file);
    }
    std::unique_ptr<ProjectTemplates> templates;
};

TEST_F(TemplateChooserTest, EntriesMatchNameOrDescription)
{
    const QStringList names = templates->templateNames();
    ASSERT_EQ(names, (QStringList{"Alpha", "Beta"}));
    // The iterator is given a pointer to the names, so the list has to live as long as the
    // iterator does.
    TemplateMatchIterator iterator(templates.get(), &names);
    const QString dash = g_punctuationProvider.dash();
    QList<MatchEntry> all = iterator.match(QString());
    // An empty search text matches each template.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].text, "Alpha " + dash + " Blinky for boards");
    EXPECT_EQ(all[0].value, QStringLiteral("Alpha"));
    // "blinky" is found in the description "Blinky for boards", so the search ignores case and
    // covers more than the name.
    const QList<MatchEntry> described = iterator.match(QStringLiteral("blinky"));
    ASSERT_EQ(described.size(), 1);
    // The match is given as a position in the combined text of name, dash and description, which
    // is what the chooser displays, and not in the description alone.
    EXPECT_EQ(described[0].matchStart, described[0].text.indexOf(QStringLiteral("Blinky")));
    EXPECT_EQ(described[0].matchLength, 6);
    const PunctuationProvider plain(0);
    EXPECT_EQ(plain.dash(), QStringLiteral("--"));
}

// Cancel asks again for the next project; a ticked box answers the rest of
// the load without a question.
TEST_F(TemplateChooserTest, AnswersForTheRestOfTheLoad)
{
    ProjectWindowTemplateNotFoundErrorHandler handler;
    int asked = 0;
    QStringList searchTexts;
    // One decision is used up by each dialog: the first is rejected, the second accepted.
    QList<bool> decisions = {false, true};
    const auto answer = [&] {
        // chooseTemplate blocks in the dialog's own event loop. The timer is set beforehand and
        // fires inside that loop, when the dialog is the active modal widget. Each call that is
        // expected to open a dialog therefore needs answer() first.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ProjectTemplateChooserDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            ++asked;
            searchTexts << dialog->chooser()->searchBox()->text();
            if (!decisions.takeFirst()) {
                dialog->reject();
                return;
            }
            // "library" occurs only in Beta's description, which leaves Beta as the entry to
            // accept.
            dialog->chooser()->searchBox()->lineEdit()->setText(QStringLiteral("library"));
            // Brings the list up to date at once, so the accept below does not act on the entries
            // for the previous text.
            dialog->chooser()->updateMatches(false);
            dialog->accept();
        });
    };
    QString chosen;
    answer();
    EXPECT_FALSE(handler.chooseTemplate(templates.get(), QStringLiteral("P1"), chosen));
    answer();
    EXPECT_TRUE(handler.chooseTemplate(templates.get(), QStringLiteral("P2"), chosen));
    EXPECT_EQ(chosen, QStringLiteral("Beta"));
    // Emptied, so that the name found after the next call must have been written by that call.
    chosen.clear();
    // No answer() precedes this call: it must return from the remembered choice without opening a
    // dialog, and `asked` stays at 2.
    EXPECT_TRUE(handler.chooseTemplate(templates.get(), QStringLiteral("P3"), chosen));
    EXPECT_EQ(chosen, QStringLiteral("Beta"));
    EXPECT_EQ(asked, 2);
    // The search box starts empty both times, so neither the project's name nor an earlier text is
    // filled in.
    EXPECT_EQ(searchTexts, (QStringList{QString(), QString()}));
}

} // namespace

namespace {

class GeneratedRowsTest : public ExplorerTest {};

// The section-placement role: the switch first, then the file's stored
// name; the project's option rows show both, "Common" before the others.
TEST_F(GeneratedRowsTest, FileRoleAndOptionRows)
{
    settings->environmentProjectExplorerPropertiesDisplay->setValue(QStringLiteral("All"));
    settings->environmentProjectExplorerCommonPropertiesDisplay->setValue(QStringLiteral("Yes"));
    const QString path = dir.path() + "/S.qvProject";
    write(path, kSolution);
    ASSERT_TRUE(load(path));
    ProjectItem* main = row(QStringLiteral("main.c"));
    ASSERT_TRUE(main);
    // Forgets earlier changes, so the size checked below counts only what useForSectionPlacement
    // does.
    system->clearChangeHistory();
    window->listView()->setCurrentItem(main);
    window->useForSectionPlacement();
    ASSERT_EQ(system->changeHistory.size(), 2);
    // The newest change is at index 0, so the switch at index 1 was set before the file name at
    // index 0.
    EXPECT_EQ(system->changeHistory[1]->property->name(), QStringLiteral("link_use_linker_script_file"));
    EXPECT_EQ(system->changeHistory[0]->property->name(), QStringLiteral("linker_section_placement_file"));
    ProjectElement* app = ProjectSystem::enclosingProject(main->element());
    // The stored value is the file name as the solution has it, "src/main.c", and not the title
    // "main.c" of the row.
    EXPECT_EQ(
        system->propertyValueByName(app, QStringLiteral("linker_section_placement_file"), QStringLiteral("Debug")),
        QStringLiteral("src/main.c"));
    EXPECT_EQ(system->propertyValueByName(app, QStringLiteral("link_use_linker_script_file"), QStringLiteral("Debug")),
              QStringLiteral("No"));

    ProjectItem* project = app->explorerItem();
    window->listView()->setCurrentItem(project);
    ProjectItem* options = ProjectWindow::findChildRowByText(project, QStringLiteral("Project Options"));
    ASSERT_TRUE(options);
    QStringList groups;
    for (Q3ListViewItem* child = options->firstChild(); child; child = child->nextSibling())
        groups << child->text(0);
    EXPECT_EQ(groups, (QStringList{"Common", "Debug"}));
    ProjectItem* debug = ProjectWindow::findChildRowByText(options, QStringLiteral("Debug"));
    QStringList rowsShown;
    for (Q3ListViewItem* child = debug->firstChild(); child; child = child->nextSibling())
        rowsShown << child->text(0);
    // One row for each of the two properties that the section placement has just set.
    EXPECT_EQ(rowsShown.size(), 2) << rowsShown.join('|').toStdString();
    // Groups open before a rebuild stay open.
    options->setOpen(true);
    debug->setOpen(true);
    window->updateOptionRows(project);
    // A rebuild replaces the option rows, so the old pointers must not be used any more; the group
    // rows are looked up again by their text.
    options = ProjectWindow::findChildRowByText(project, QStringLiteral("Project Options"));
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->isOpen());
    EXPECT_TRUE(ProjectWindow::findChildRowByText(options, QStringLiteral("Debug"))->isOpen());
    // Shows that the open state is restored group by group and that the rebuild does not simply
    // open them all.
    EXPECT_FALSE(ProjectWindow::findChildRowByText(options, QStringLiteral("Common"))->isOpen());
    // No option rows in a solution that cannot be modified.
    system->solution()->setCanModify(false);
    window->updateOptionRows(project);
    EXPECT_TRUE(ProjectWindow::findChildRowByText(project, QStringLiteral("Project Options")));
    window->clearGeneratedRows(system->solution(), true);
}

// New configurations: the main window's choice is set again and every
// element row builds its option rows anew.
TEST_F(GeneratedRowsTest, ChangedConfigurationsRebuildEveryElementsOptionRows)
{
    settings->environmentProjectExplorerPropertiesDisplay->setValue(QStringLiteral("All"));
    const QString path = dir.path() + "/S.qvProject";
    write(path, kSolution);
    ASSERT_TRUE(load(path));
    // Opens everything and paints once, so the visible rows get their pending work scheduled; the
    // bounded loop then serves it.
    for (ProjectItem* item : rows())
        item->setOpen(true);
    window->listView()->viewport()->grab();
    for (int i = 0; i < 100 && !window->updateQueue().isEmpty(); ++i)
        window->refreshNext();
    ASSERT_TRUE(window->updateQueue().isEmpty());
    int elementRows = 0;
    for (ProjectItem* item : rows())
        if (item->element() && item->kind() <= ProjectItem::File) {
            // Kinds up to File stand for elements of the solution. Generated rows such as the
            // option rows have later kinds and are left out of the count.
            ++elementRows;
            EXPECT_FALSE(item->pendingWork & ProjectItem::UpdateProperties) << item->text(0).toStdString();
        }
    // Clears the choice recorded during the load, so that only the one caused by the signal is
    // compared.
    mainWindow.configurationsSet.clear();
    // The test raises the signal itself and changes no configuration, so what follows is purely
    // the window's reaction to it.
    emit system->configurationsChanged(system->solution());
    EXPECT_EQ(mainWindow.configurationsSet, QStringList{"Debug"});
    int marked = 0;
    for (ProjectItem* item : rows())
        if (item->element() && item->kind() <= ProjectItem::File && (item->pendingWork & ProjectItem::UpdateProperties))
            ++marked;
    EXPECT_EQ(marked, elementRows);
    // The queue holds exactly as many entries as there are element rows, so each was queued once
    // and no generated row was queued with them.
    EXPECT_EQ(window->updateQueue().size(), elementRows);
}

} // namespace

// The file-system location entry: folder matches as the user types, the keys
// of the entry, browsing, and the macro form of project option paths on a
// real solution in a temporary directory.

#include "PropertyTestSolution.h"
#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "project/environment/UserDirectory.h"
#include "project/macros/MacroTable.h"
#include "project/options/PropertyValue.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

// Opening for writing creates the file, or empties it if it exists, and the QFile destructor
// closes it. The parent folder has to exist already. A failed ASSERT returns from this helper
// only, so the calling test runs on with the failure recorded.
void touchFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The matcher's order is kept, so comparing the result with a list checks the sorting as well as
// the set of matches.
QStringList matchTexts(FileMatcher& matcher, const QString& text)
{
    QStringList texts;
    for (const MatchEntry& entry : matcher.match(text))
        texts.append(entry.text);
    return texts;
}

// Chooses the path in the next "Browse" dialog, or cancels it for an empty path.
void answerBrowse(const QString& path)
{
    // Call this before browse(): the zero timer fires only once an event loop runs, and that is
    // the nested loop of the modal dialog. Asking for the active modal widget any earlier would
    // find no dialog.
    QTimer::singleShot(0, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Browse"));
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(QFileInfo(path).absolutePath());
        dialog->selectFile(path);
        // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// A plain value the test owns.
class OwnedValue : public SimplePropertyValue {
public:
    // The definition is only pointed to, so it has to outlive the value.
    OwnedValue(PropertyClass* definition, const QString& text) : SimplePropertyValue(definition, text)
    {
        // The test keeps this object in automatic storage, so its scope ends its life and nothing
        // else may delete it.
        m_ownedByList = false;
    }
};

} // namespace

TEST(FileMatcher, ListsEntriesOfTheTypedFolder)
{
    QTemporaryDir dir;
    // Matches come back under the real path, as the link case below shows. If the temporary path
    // itself ran through a link, expectations built from the unresolved path would not compare
    // equal.
    const QString root = QDir(dir.path()).canonicalPath();
    // The names share first letters so that prefixes overlap, and .hidden is there to be absent
    // from every expected list.
    for (const char* name : {"main.c", "main.h", "makefile", "my", "fine.txt", "final", ".hidden", "readme"})
        touchFile(root + QLatin1Char('/') + QLatin1String(name));
    for (const char* name : {"src", "scripts", "fish"})
        ASSERT_TRUE(QDir(root).mkdir(QLatin1String(name)));
    // A link to a folder counts as a folder: it is expected from the matcher that offers
    // directories only as well.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/src"), root + QStringLiteral("/link")));

    FileMatcher all(0);
    FileMatcher folders(FileMatcher::directoriesOnly);
    const QString p = root + QLatin1Char('/');
    // The text after the last slash filters the folder before it. A space separates alternatives:
    // "my fi" gives my plus the three names that begin with fi, and with folders only just fish
    // remains. "main.c" also brings main.h, so the ending does not narrow the list. A missing
    // folder gives an empty list, not an error. Files and folders are sorted together by name.
    const struct {
        FileMatcher* matcher;
        QString text;
        QStringList expected;
    } cases[] = {
        {&all,
         p,
         {"final", "fine.txt", "fish", "link", "main.c", "main.h", "makefile", "my", "readme", "scripts", "src"}},
        {&all, p + "s", {"scripts", "src"}},
        {&all, p + "main.c", {"main.c", "main.h"}},
        {&all, p + "my fi", {"final", "fine.txt", "fish", "my"}},
        {&folders, p + "my fi", {"fish"}},
        {&folders, p, {"fish", "link", "scripts", "src"}},
        {&folders, p + "m", {}},
        {&all, p + "absent/", {}},
        {&all, p + "absent/x", {}},
        {&all, p + "link/../s", {"scripts", "src"}},
    };
    // The table holds bare names; the matcher returns full paths, so the folder is put in front of
    // each before comparing.
    for (const auto& c : cases) {
        QStringList expected;
        for (const QString& name : c.expected)
            expected.append(p + name);
        EXPECT_EQ(matchTexts(*c.matcher, c.text), expected) << c.text.toStdString();
    }
    // A folder reached through a link is listed under its real path.
    touchFile(root + QStringLiteral("/src/a.c"));
    EXPECT_EQ(matchTexts(all, p + "link/"), QStringList{p + "src/a.c"});
    // Names are not lower-cased: upper-case names are found as typed.
    touchFile(root + QStringLiteral("/Upper.c"));
    // The file was made after this folder had been listed above, so a listing kept from those
    // calls would miss it.
    EXPECT_EQ(matchTexts(all, p + "Up"), QStringList{p + "Upper.c"});
    // Empty text names no folder and gives nothing, rather than the contents of the current
    // folder.
    EXPECT_TRUE(matchTexts(all, QString()).isEmpty());
}

TEST(FileMatcher, HugeFolderIsCut)
{
    QTemporaryDir dir;
    // Twenty files more than the limit, all beginning with f, so every one fits the typed text and
    // only the limit can bring the count down.
    for (int i = 0; i < FileMatcher::maximumMatches + 20; ++i)
        touchFile(dir.filePath(QStringLiteral("f%1").arg(i)));
    FileMatcher matcher(0);
    EXPECT_EQ(matcher.match(dir.path() + QStringLiteral("/f")).size(), FileMatcher::maximumMatches);
}

TEST(FileSelector, TypingKeysAndBrowsing)
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    for (const char* name : {"alpha.c", "alpine.c", "beta.c"})
        touchFile(root + QLatin1Char('/') + QLatin1String(name));

    // The window is declared before its child selector. Locals are destroyed in reverse order, so
    // the selector leaves its parent first and the window does not delete an object on the stack.
    QWidget window;
    window.resize(400, 100);
    FileSelectorComboBox selector(FileSelectorComboBox::OpenFile, &window, "file-selector:flat");
    selector.setGeometry(10, 10, 300, 24);
    window.show();
    EXPECT_EQ(selector.lineEdit()->badgeText(), QStringLiteral("Browse"));
    EXPECT_EQ(selector.lineEdit()->badgeFill().code(), 33);
    EXPECT_EQ(selector.lineEdit()->badgeHoverFill().code(), 50);
    // Focus given to the selector goes on to the line edit, which is where the keys below are
    // sent.
    EXPECT_EQ(selector.focusProxy(), selector.lineEdit());
    EXPECT_FALSE(selector.matchList()->isVisible());
    // Being a window of its own, the list is not clipped to the 24-pixel-high selector.
    EXPECT_TRUE(selector.matchList()->isWindow());

    // Setting the name starts no search and is no edit.
    selector.setFileName(root + QStringLiteral("/al"));
    EXPECT_FALSE(selector.isEdited());
    EXPECT_FALSE(selector.matchList()->isVisible());
    EXPECT_EQ(selector.matchList()->count(), 0u);

    QSignalSpy selected(&selector, &FileSelectorComboBox::fileSelected);
    selector.lineEdit()->setFocus();
    // The cursor goes to the end with nothing selected, so the typed letters extend "/al" to
    // "/alpi", which only alpine.c matches.
    selector.lineEdit()->end(false);
    QTest::keyClicks(selector.lineEdit(), QStringLiteral("pi"));
    EXPECT_TRUE(selector.isEdited());
    ASSERT_EQ(selector.matchList()->count(), 1u);
    EXPECT_TRUE(selector.matchList()->isVisible());
    // This leaves "/alp", which both alpha.c and alpine.c begin with.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Backspace);
    ASSERT_EQ(selector.matchList()->count(), 2u);
    // Tab and Shift+Tab walk the matches, wrapping; highlighting copies.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(selector.matchList()->currentItem(), 0);
    EXPECT_EQ(selector.fileName(), root + QStringLiteral("/alpha.c"));
    // The list still holds both matches although the entry now reads alpha.c in full. Copying a
    // highlighted match must not start a new search, or the list would shrink under the user and
    // the second Tab could not reach row 1.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(selector.matchList()->currentItem(), 1);
    QTest::keyClick(selector.lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(selector.matchList()->currentItem(), 0);
    // From row 0, one step back wraps to the last row, 1.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(selector.matchList()->currentItem(), 1);
    EXPECT_EQ(selector.fileName(), root + QStringLiteral("/alpine.c"));
    EXPECT_TRUE(selector.matchList()->isVisible());
    // Return confirms the highlighted match: one signal for the whole walk, the list closes and
    // the name stays.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_FALSE(selector.matchList()->isVisible());
    EXPECT_EQ(selector.fileName(), root + QStringLiteral("/alpine.c"));

    // Escape hides the list; a click takes a match.
    selector.lineEdit()->setText(root + QStringLiteral("/b"));
    EXPECT_TRUE(selector.matchList()->isVisible());
    QTest::keyClick(selector.lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(selector.matchList()->isVisible());
    selector.lineEdit()->setText(root + QStringLiteral("/"));
    ASSERT_EQ(selector.matchList()->count(), 3u);
    // The bare folder lists all three files by name, so item 2 is beta.c. The handler is called
    // directly, without a mouse event.
    selector.itemClicked(selector.matchList()->item(2));
    EXPECT_EQ(selector.fileName(), root + QStringLiteral("/beta.c"));
    EXPECT_FALSE(selector.matchList()->isVisible());
    // Row 7 lies outside the list of three. Such an index has to be ignored and the name left
    // alone.
    selector.matchActivated(7);
    EXPECT_EQ(selector.fileName(), root + QStringLiteral("/beta.c"));

    // Browsing: a cancel changes nothing, a choice is taken.
    answerBrowse(QString());
    selector.browse();
    EXPECT_EQ(selector.fileName(), root + QStringLiteral("/beta.c"));
    answerBrowse(root + QStringLiteral("/alpha.c"));
    selector.browse();
    EXPECT_EQ(selector.fileName(), root + QStringLiteral("/alpha.c"));
    // Taking the chosen file changes the text without opening the match list.
    EXPECT_FALSE(selector.matchList()->isVisible());
}

TEST(FileSelector, ModesOfOptionTypes)
{
    EXPECT_EQ(FileSystemLocationSelectorComboBox::modeForType(PropertyClass::DirPath), FileSelectorComboBox::Directory);
    EXPECT_EQ(FileSystemLocationSelectorComboBox::modeForType(PropertyClass::OutputFileName),
              FileSelectorComboBox::SaveFile);
    // Types without a mode of their own fall back to opening a file, and that includes plain
    // strings and even lists of directories.
    for (unsigned type :
         {PropertyClass::FileName, PropertyClass::ProjFileName, PropertyClass::String, PropertyClass::DirPathList})
        EXPECT_EQ(FileSystemLocationSelectorComboBox::modeForType(type), FileSelectorComboBox::OpenFile);
    // A directory selector offers folders only.
    PropertyClass folder(QStringLiteral("dir"), PropertyClass::DirPath, QStringLiteral("Code"), QString(),
                         QStringLiteral("Dir"), QString(), QString(), 0);
    // Definition, value and selector are declared in this order so that each is destroyed before
    // the one it points to.
    OwnedValue value(&folder, QString());
    FileSystemLocationSelectorComboBox selector(&value, nullptr);
    EXPECT_EQ(selector.mode(), FileSelectorComboBox::Directory);
    EXPECT_EQ(selector.matcher()->mode, FileMatcher::directoriesOnly);
    // A path past a line edit's default length is kept whole.
    const QString longPath = QStringLiteral("/") + QString(70000, QLatin1Char('d'));
    selector.setFileName(longPath);
    EXPECT_EQ(selector.fileName(), longPath);
    // With no value bound there is no option to work from, so the path passes through untouched
    // and even the ".." stays.
    FileSystemLocationSelectorComboBox unbound(nullptr, nullptr);
    unbound.setFileName(QStringLiteral("/a/../b"));
    EXPECT_EQ(unbound.fileName(), QStringLiteral("/a/../b"));
}

namespace {

// Points the process-wide state (user directory, GUI builder, settings, system macros) at test
// data for each test and puts it back afterwards. Whatever SetUp replaces, TearDown has to
// restore, or later tests in the same process would see it.
class LocationSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        savedRoot = cachedRootUserDir();
        // The function returns a reference, so this replaces the cached directory itself. It comes
        // before the settings are made, so that whatever asks for the user directory from here on
        // gets the temporary one.
        cachedRootUserDir() = root.path();
        savedBuilder = currentGUIBuilder;
        // The staged definition gives the settings their pages, so that they
        // are found by name.
        ASSERT_TRUE(
            builder.loadMessageScheme(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml")));
        currentGUIBuilder = &builder;
        settings = publishedSettingsStore();
        // The table belongs to the whole process and stays after the test; only its two maps are
        // saved and put back.
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        savedSystem = systemMacroTable->systemMacros;
        savedGlobal = systemMacroTable->globalMacros;
        // A fixed value the tests can expand by hand, $(RezovoDir)/lib to /opt/rezovo/lib. The
        // folder need not exist.
        systemMacroTable->systemMacros.insert(QStringLiteral("RezovoDir"), QStringLiteral("/opt/rezovo"));
        fileOption = solution.define(QStringLiteral("location_file"), PropertyClass::FileName, QStringLiteral("Files"),
                                     QStringLiteral("File"));
        dirOption = solution.define(QStringLiteral("location_dir"), PropertyClass::DirPath, QStringLiteral("Files"),
                                    QStringLiteral("Dir"));
        projectDir = solution.project()->directory();
    }
    void TearDown() override
    {
        systemMacroTable->systemMacros = savedSystem;
        systemMacroTable->globalMacros = savedGlobal;
        // The published pointer is cleared before the settings are deleted, so it does not dangle
        // in between.
        setEnvironmentSettings(nullptr);
        settings.reset();
        // The builder is a member of the fixture and is destroyed after TearDown, so the global
        // pointer has to leave it here.
        currentGUIBuilder = savedBuilder;
        cachedRootUserDir() = savedRoot;
    }

    // Gives the text the entry displays for a path. It reads the line edit because fileName()
    // expands the macros again and would hide the form under test. Each call uses a fresh
    // selector, so no state passes between cases.
    QString shown(PropertyClass* option, const QString& text)
    {
        FileSystemLocationSelectorComboBox selector(solution.value(option, QStringLiteral("Debug"), solution.file()),
                                                    nullptr);
        selector.setFileName(text);
        return selector.lineEdit()->text();
    }

    // Declared first and so destroyed last: the directory is removed only after the other members
    // are gone.
    QTemporaryDir root;
    QString savedRoot;
    GUIBuilder builder;
    GUIBuilder* savedBuilder = nullptr;
    std::unique_ptr<EnvironmentSettings> settings;
    MacroMap savedSystem;
    MacroMap savedGlobal;
    PropertyTestSolution solution;
    PropertyClass* fileOption = nullptr;
    PropertyClass* dirOption = nullptr;
    QString projectDir;
};

} // namespace

TEST_F(LocationSelectorTest, ProjectPathsTakeTheMacroForm)
{
    const QString p = projectDir;
    ASSERT_TRUE(QDir::isAbsolutePath(p)) << p.toStdString();
    const QString name = QFileInfo(p).fileName();
    // A sibling of the project folder: for a project in /t/App this is /t/other/x.c, close by but
    // not inside.
    const QString outside = QFileInfo(p).path() + QStringLiteral("/other/x.c");
    // Paths are tidied before they are compared with the project folder: with a project in /t/App,
    // /t/App/../App/inc/a.h becomes $(ProjectDir)/inc/a.h. The project folder itself stays
    // absolute and only loses a trailing slash; the macro appears once something follows it. A
    // relative name is taken as lying in the project. Text with a macro, even an unclosed one, is
    // kept as typed, and empty text stays empty rather than becoming the project folder.
    const struct {
        PropertyClass* option;
        QString text;
        QString expected;
    } cases[] = {
        {fileOption, p + "/src/main.c", "$(ProjectDir)/src/main.c"},
        {fileOption, p + "/main.c", "$(ProjectDir)/main.c"},
        {fileOption, p + "/../" + name + "/inc/a.h", "$(ProjectDir)/inc/a.h"},
        {fileOption, p + "/./src//b.c", "$(ProjectDir)/src/b.c"},
        {fileOption, outside, outside},
        {fileOption, p + "/../other/../other/x.c", outside},
        {dirOption, p, p},
        {dirOption, p + "/", p},
        {dirOption, p + "/inc", "$(ProjectDir)/inc"},
        {fileOption, "main.c", "$(ProjectDir)/main.c"},
        {fileOption, "$(RezovoDir)/lib", "$(RezovoDir)/lib"},
        {fileOption, "/x/$(Odd", "/x/$(Odd"},
        {fileOption, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.option, c.text), c.expected) << c.text.toStdString();

    // Read back with the macros expanded; an unknown macro is left in place.
    FileSystemLocationSelectorComboBox selector(solution.value(fileOption, QStringLiteral("Debug"), solution.file()),
                                                nullptr);
    selector.setFileName(QStringLiteral("$(RezovoDir)/lib"));
    EXPECT_EQ(selector.fileName(), QStringLiteral("/opt/rezovo/lib"));
    // A round trip: the entry shows $(ProjectDir)/src/main.c, yet the caller gets back the
    // absolute path it set.
    selector.setFileName(p + QStringLiteral("/src/main.c"));
    EXPECT_EQ(selector.fileName(), p + QStringLiteral("/src/main.c"));
    selector.setFileName(QStringLiteral("/plain/path"));
    EXPECT_EQ(selector.fileName(), QStringLiteral("/plain/path"));
}

TEST_F(LocationSelectorTest, ReplaceMacrosOfTheSetting)
{
    const QString parent = QFileInfo(projectDir).path();
    // Work names the folder above the project, so a project file lies under both Work and
    // ProjectDir and the setting has to decide between them.
    systemMacroTable->globalMacros.insert(QStringLiteral("Work"), parent);
    // The setting is looked up by its page path, which works only because SetUp loaded the GUI
    // definition.
    EnvironmentPropertyValue* setting =
        settings->setting(QStringLiteral("Environment/Project Explorer/Filename Replace Macros"));
    ASSERT_NE(setting, nullptr);

    // The first candidate that holds the file wins over ProjectDir.
    setting->setValue(QStringLiteral("Work"));
    // For a project in /t/App, Work is /t and /t/App/src/main.c shows as $(Work)/App/src/main.c,
    // although ProjectDir would give the shorter form.
    EXPECT_EQ(shown(fileOption, projectDir + QStringLiteral("/src/main.c")),
              QStringLiteral("$(Work)/") + QFileInfo(projectDir).fileName() + QStringLiteral("/src/main.c"));
    EXPECT_EQ(shown(fileOption, parent + QStringLiteral("/top.c")), QStringLiteral("$(Work)/top.c"));

    // A name that is no macro has no directory: it never takes a path, not
    // even one under the current folder.
    setting->setValue(QStringLiteral("Nowhere;;ProjectDir"));
    const QString savedCurrent = QDir::currentPath();
    QTemporaryDir current;
    // An empty directory name means the current folder to QDir. Moving there puts x.c exactly
    // where a careless lookup of Nowhere would claim it.
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    const QString underCurrent = QDir(current.path()).canonicalPath() + QStringLiteral("/x.c");
    EXPECT_EQ(shown(fileOption, underCurrent), underCurrent);
    EXPECT_EQ(shown(fileOption, projectDir + QStringLiteral("/a.c")), QStringLiteral("$(ProjectDir)/a.c"));
    // The current folder is shared by the process, so it is set back before the temporary one is
    // removed at the end of the scope.
    QDir::setCurrent(savedCurrent);
}

TEST_F(LocationSelectorTest, BrowsingShowsTheMacroFormSettingsStayAsChosen)
{
    // The dialog has to select a real file, so the folder and the file are made before browsing.
    ASSERT_TRUE(QDir().mkpath(projectDir + QStringLiteral("/src")));
    touchFile(projectDir + QStringLiteral("/src/main.c"));
    FileSystemLocationSelectorComboBox selector(solution.value(fileOption, QStringLiteral("Debug"), solution.file()),
                                                nullptr);
    answerBrowse(projectDir + QStringLiteral("/src/main.c"));
    selector.browse();
    EXPECT_TRUE(selector.isEdited());
    // The chosen path is absolute; the entry shows its macro form, while fileName() below still
    // gives the full path.
    EXPECT_EQ(selector.lineEdit()->text(), QStringLiteral("$(ProjectDir)/src/main.c"));
    EXPECT_EQ(selector.fileName(), projectDir + QStringLiteral("/src/main.c"));

    // An environment setting is not a project option: no macro form.
    EnvironmentPropertyValue* setting = settings->setting(QStringLiteral("Environment/External Web Browser"));
    ASSERT_NE(setting, nullptr);
    FileSystemLocationSelectorComboBox plain(setting, nullptr);
    answerBrowse(projectDir + QStringLiteral("/src/main.c"));
    plain.browse();
    EXPECT_EQ(plain.fileName(), projectDir + QStringLiteral("/src/main.c"));
    // For a setting the path is not even tidied: the "src/.." stays, where a project option would
    // show $(ProjectDir)/src/main.c.
    plain.setFileName(projectDir + QStringLiteral("/src/../src/main.c"));
    EXPECT_EQ(plain.fileName(), projectDir + QStringLiteral("/src/../src/main.c"));
}

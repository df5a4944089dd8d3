// Data tips, symbol loading, the search-path dialog's results and the
// active project's object file.

#include "DebugTestSupport.h"

#include "app/services/ToolWindowRoles.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include <gtest/gtest.h>

using namespace debugtest;

namespace {

// Renders every expression as "5", or reports failure or a parse error.
class TipViews : public DebugViewsService {
public:
    // The expression text alone picks the outcome: "nothing" returns false, one with an opening
    // parenthesis throws, and the rest give "5" with whatever the test has put in rows.
    bool renderDataTip(DebuggerCallFrame* frame, const Path& file, int line, const QString& expression, QString& text,
                       QString& formatRows) override
    {
        // Logged before the outcome is decided, so asked also counts requests that fail or throw.
        // An empty list therefore proves the window never reached the service.
        asked.append(QStringLiteral("%1 %2:%3").arg(expression, file.fileName()).arg(line));
        scopeFrame = frame;
        if (expression == QLatin1String("nothing"))
            return false;
        if (expression.contains(QLatin1Char('(')))
            throw ParserException(QStringLiteral("Syntax error"));
        text = QStringLiteral("5");
        formatRows = rows;
        return true;
    }
    // Records the incoming lists before overwriting them, since the same references carry the old
    // values in and the new ones out. A refusal leaves all four arguments untouched.
    bool runDebugSearchPathDialog(QWidget*, QStringList& globalPaths, QStringList& sessionPaths, QStringList& fileMap,
                                  bool& matchingRoots) override
    {
        shownGlobal = globalPaths;
        shownSession = sessionPaths;
        if (!accept)
            return false;
        globalPaths = QStringList{QStringLiteral("/global")};
        sessionPaths = QStringList{QStringLiteral("/session")};
        fileMap = QStringList{QStringLiteral("/build/a.c"), QStringLiteral("/src/a.c")};
        // The opposite of the window's starting value, which lets a test see that the result was
        // taken over.
        matchingRoots = false;
        return true;
    }
    bool runDebugLocateDialog(QWidget*) override { return accept; }
    // Stands in for a refresh of the debug views: a test compares the count before and after an
    // action. The counter is mutable because the method is const.
    QStringList callStackDescription() const override
    {
        ++descriptions;
        return {};
    }

    QStringList asked;
    QString rows;
    DebuggerCallFrame* scopeFrame = nullptr;
    QStringList shownGlobal;
    QStringList shownSession;
    bool accept = true;
    mutable int descriptions = 0;
};

// The two hooks below are free functions without access to the fixture, so their answers live at
// namespace scope. They keep their values from one test to the next, so a test has to set them
// before relying on them.
QString symbolFile;
QString loadAddress;
bool addressGiven = true;

QString chooseSymbolFile(QWidget*, const QString& caption, const QString&, const QString&)
{
    // Answers only the dialog with this caption; a chooser opened under another one gets an empty
    // name.
    return caption == QLatin1String("Load Symbols") ? symbolFile : QString();
}

// Hands back the text even when it reports a cancel, so a caller that ignores ok would load at an
// address the user never confirmed.
QString askLoadAddress(bool* ok)
{
    *ok = addressGiven;
    return loadAddress;
}

class SymbolsAndTipsTest : public windowtest::MainWindowTest {
protected:
    // The window factory has to be set before makeWindow, because the unchecked cast to
    // EditionWindow holds only if that factory built the window.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new EditionWindow; });
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), &documents);
        services().setDebugViews(&views);
        makeWindow(true);
        edition = static_cast<EditionWindow*>(window.get());
        edition->debuggerDouble = &debuggerDouble;
        window->setState(RezovoWindow::Idle);
        RezovoWindow::setSymbolFileChooser(chooseSymbolFile);
        RezovoWindow::setLoadAddressQuestion(askLoadAddress);
        editor = new DebugDocument(window.get());
        editor->filePath = QStringLiteral("/src/main.c");
    }
    // The window goes first, while the document factory is still registered and the base fixture
    // is still set up.
    void TearDown() override
    {
        RezovoWindow::setSymbolFileChooser(nullptr);
        RezovoWindow::setLoadAddressQuestion(nullptr);
        window.reset();
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), nullptr);
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    // Sets two frames before the state changes, so they are already there when the window handles
    // the stop. Passing through Running makes it a real transition from running to stopped.
    void stop()
    {
        debuggerDouble.setFrames({0x100, 0x200});
        window->setState(RezovoWindow::Running);
        window->setState(RezovoWindow::Stopped);
    }

    // These doubles are lent out by address. They are destroyed with the fixture, after TearDown
    // has already deleted the window that uses them.
    DebugDocumentFactory documents;
    TipViews views;
    DebuggerDouble debuggerDouble;
    EditionWindow* edition = nullptr;
    DebugDocument* editor = nullptr;
};

TEST_F(SymbolsAndTipsTest, TipsShowOnlyForASelectedFrameOfARunningOrStoppedTarget)
{
    // Two requests that must not reach the service: one while idle, one while running with a frame
    // present but none selected.
    window->dataTipRequested(editor, 4, QStringLiteral("x"));
    debuggerDouble.setFrames({0x100});
    window->setState(RezovoWindow::Running);
    window->dataTipRequested(editor, 4, QStringLiteral("x"));
    EXPECT_TRUE(views.asked.isEmpty());
    EXPECT_TRUE(editor->dataTip.isEmpty());

    stop();
    // Picks the second frame rather than the top one, so the scopeFrame check shows that the
    // selected frame is the one passed on.
    window->setCurrentFrame(1);
    window->dataTipRequested(editor, 4, QStringLiteral("x"));
    // The window adds one to the editor's line: 4 in the request arrives as 5.
    EXPECT_EQ(views.asked, QStringList{QStringLiteral("x main.c:5")});
    EXPECT_EQ(views.scopeFrame, debuggerDouble.frame(1));
    EXPECT_EQ(editor->dataTip, QStringLiteral("  x = 5  "));

    setting("Environment/Debugger/Show Data Tips")->setBoolValue(false);
    window->dataTipRequested(editor, 4, QStringLiteral("y"));
    // Still the single request from before, so the setting stops the tip ahead of the service and
    // not just its display.
    EXPECT_EQ(views.asked.size(), 1);
}

TEST_F(SymbolsAndTipsTest, TipTextsAreJoinedAndFailuresAddNothing)
{
    stop();
    window->dataTipRequested(editor, 0, QStringLiteral("nothing"));
    // The service throws for this expression; the window has to absorb the ParserException, or the
    // test would end here.
    window->dataTipRequested(editor, 0, QStringLiteral("f("));
    EXPECT_TRUE(editor->dataTip.isEmpty());

    window->dataTipRequested(editor, 0, QStringLiteral("a"));
    // With rows present the tip changes from the plain "b = 5" form to a heading with a table.
    views.rows = QStringLiteral("<tr><td>Hexadecimal:&nbsp;</td><td>0x5</td></tr>");
    window->dataTipRequested(editor, 0, QStringLiteral("b"));
    // Drops the tips gathered so far, leaving only the next expression to be searched for its
    // escaped form.
    editor->dataTip.clear();
    window->dataTipRequested(editor, 0, QStringLiteral("i<n"));
    // The expression is placed inside markup, so its less-than sign must be escaped or it could be
    // read as the start of a tag.
    EXPECT_TRUE(editor->dataTip.contains(QStringLiteral("<u>i&lt;n</u>"))) << editor->dataTip.toStdString();
    // A known first tip makes the join exact: the old text stays as it is, then a newline, then
    // the new tip.
    editor->dataTip = QStringLiteral("  a = 5  ");
    window->dataTipRequested(editor, 0, QStringLiteral("b"));
    EXPECT_EQ(editor->dataTip,
              QStringLiteral("  a = 5  \n<center><b>&nbsp;&nbsp;&nbsp;<u>b</u>&nbsp;&nbsp;&nbsp;</b></center><p><table "
                             "border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr><td>Hexadecimal:&nbsp;</td><td>0x5</"
                             "td></tr></table></p><p></p>"));
}

TEST_F(SymbolsAndTipsTest, SymbolsLoadAtTheEnteredAddressUnlessTheQuestionIsCancelled)
{
    stop();
    // A null loaded means no load may happen. In the second row 0x123456789 needs more than 32
    // bits and only the low 32 are kept, which gives 23456789. The last three rows are a cancelled
    // question, no chosen file and text that is not a number.
    const struct {
        const char* file;
        const char* address;
        bool given;
        const char* loaded;
    } rows[] = {
        {"/fw/boot.elf", "0x8000", true, "/fw/boot.elf@8000"},
        {"/fw/boot.elf", "0x123456789", true, "/fw/boot.elf@23456789"},
        {"/fw/boot.elf", "0x8000", false, nullptr},
        {"", "0x8000", true, nullptr},
        {"/fw/boot.elf", "no address", true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " " + row.address);
        debuggerDouble.loads.clear();
        symbolFile = QString::fromLatin1(row.file);
        loadAddress = QString::fromLatin1(row.address);
        addressGiven = row.given;
        window->debugLoadSymbols();
        EXPECT_EQ(debuggerDouble.loads, row.loaded ? QStringList{QString::fromLatin1(row.loaded)} : QStringList());
    }
    // The address answer is still "no address" from the last row, so this also shows that
    // unloading does not depend on a valid address.
    symbolFile = QStringLiteral("/fw/boot.elf");
    debuggerDouble.loads.clear();
    window->debugUnLoadSymbols();
    EXPECT_EQ(debuggerDouble.loads, QStringList{QStringLiteral("unload /fw/boot.elf")});
}

TEST_F(SymbolsAndTipsTest, AnAcceptedSearchPathDialogReplacesTheThreeSettings)
{
    window->setDebugSearchPath({QStringLiteral("/old")});
    // A cancelled dialog is shown the current session paths but stores nothing.
    views.accept = false;
    window->debugEditSearchPaths();
    EXPECT_EQ(views.shownSession, QStringList{QStringLiteral("/old")});
    EXPECT_EQ(window->debugSearchPath(), QStringList{QStringLiteral("/old")});
    EXPECT_TRUE(window->useMatchingRoots());

    views.accept = true;
    window->debugEditSearchPaths();
    // The accepted list replaces the old one: "/old" is gone, not kept beside "/session".
    EXPECT_EQ(window->debugSearchPath(), QStringList{QStringLiteral("/session")});
    // Global paths go to the environment setting, while the session paths are read back from the
    // window.
    EXPECT_EQ(setting("Environment/Debugger/Source Path")->valueOrDefault(false),
              QStringList{QStringLiteral("/global")});
    EXPECT_EQ(window->debugSearchFileMap(), (QStringList{QStringLiteral("/build/a.c"), QStringLiteral("/src/a.c")}));
    EXPECT_FALSE(window->useMatchingRoots());
}

TEST_F(SymbolsAndTipsTest, AnAcceptedLocateDialogRefreshesTheDebugViews)
{
    stop();
    // Stopping may already have asked for descriptions, so the checks count from here instead of
    // from zero.
    const int before = views.descriptions;
    views.accept = false;
    window->locateToAddress();
    EXPECT_EQ(views.descriptions, before);
    views.accept = true;
    window->locateToAddress();
    EXPECT_EQ(views.descriptions, before + 1);
}

TEST_F(SymbolsAndTipsTest, TheObjectFileLoadsOnceAndAgainOnlyForTheFlagItLacked)
{
    TempDir dir("zq-object-file");
    // The literal is split because E is a hexadecimal digit: written in one piece, the escape
    // would run on and take it in as well.
    edition->outputFile = QString::fromStdString(dir.write("blinky.elf", "\x7f"
                                                                         "ELF"));
    ObjectFileInterface* first = window->activeObjectFile(false);
    ASSERT_NE(first, nullptr);
    // An object loaded without the flag serves both kinds of request, so the list below holds one
    // load, recorded with 0.
    EXPECT_EQ(window->activeObjectFile(true), first);
    EXPECT_EQ(window->activeObjectFile(false), first);
    EXPECT_EQ(edition->loadsOfObjects, QStringList{edition->outputFile + QStringLiteral(" 0")});

    // Empties the cache; otherwise the object loaded without the flag would answer the next
    // request too.
    window->releaseCachedObjectFile();
    ObjectFileInterface* withFlag = window->activeObjectFile(true);
    EXPECT_EQ(window->activeObjectFile(true), withFlag);
    EXPECT_EQ(edition->loadsOfObjects.size(), 2);
    // Asked without the flag after a load with it: loaded again, the old
    // one released.
    EXPECT_NE(window->activeObjectFile(false), withFlag);
    EXPECT_EQ(edition->loadsOfObjects.size(), 3);
    EXPECT_TRUE(edition->released.contains(withFlag));

    edition->outputFile = QString::fromStdString(dir.path("missing.elf"));
    // Without this release the cached object could hide that the new path does not exist.
    window->releaseCachedObjectFile();
    EXPECT_EQ(window->activeObjectFile(true), nullptr);
}

} // namespace

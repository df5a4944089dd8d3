// The language services on a real project: the corpus's GPIO example
// imported with duvurov_import, opened in the project system under the real
// main window, and libclang 14 through the staged code-index server.
#include "ExplorerDouble.h"
#include "MainWindowTestSupport.h"
#include "ProcessRun.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "editor/CodeEdit.h"
#include "editor/CodeEditorInstaller.h"
#include "editor/clang/ClangServer.h"
#include "editor/language/LanguageSupport.h"
#include "editor/language/SuggestionPopup.h"
#include "gui/output/BuildLog.h"
#include "gui/output/Tool.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/TextIconLabel.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"

#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolTip>

#include <functional>
#include <utility>

namespace {

using windowtest::MainWindowTest;
using P = CodeBufferPosition;

// The leading slash lets the same string follow both the corpus root and the temporary root, so
// the copied project keeps its place relative to Drivers.
const char* const exampleFolder = "/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle";

// One imported copy of the example and its drivers for the whole suite.
class LanguageWindowTest : public MainWindowTest {
protected:
    // Runs once, before the suite's first test. The importer's exit status is kept rather than
    // asserted here, and SetUp checks it before each test.
    static void SetUpTestSuite()
    {
        tree = new QTemporaryDir;
        const QString root = tree->path();
        const QString cube = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + "/cdt-projects/STM32CubeF0";
        // cp does not create missing parents, and with this folder already there it places
        // GPIO_IOToggle inside it under its own name.
        QDir().mkpath(root + "/Projects/STM32F0308-Discovery/Examples/GPIO");
        run("cp", {"-r", cube + exampleFolder, root + "/Projects/STM32F0308-Discovery/Examples/GPIO/"});
        run("cp", {"-r", cube + "/Drivers", root + "/"});
        // Copies of read-only files come out read-only, yet the importer has to write into the
        // tree and the formatting test rewrites main.c.
        run("chmod", {"-R", "u+w", root});
        imported = run(QString::fromStdString(std::string(ZQ_REZOVO_DIR)) + "/bin/duvurov_import", {projectDir()});
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes its directory from disk, so this has to wait
        // until the last test has closed the project.
        delete tree;
        tree = nullptr;
    }
    static int run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        return runProcess(process, program, arguments, 240000).status;
    }
    // Has no trailing slash; the command line test compares "-working-directory=" plus this string
    // exactly. It reads tree, so it is valid only between suite set-up and tear-down.
    static QString projectDir()
    {
        return tree->path() + exampleFolder + QStringLiteral("/SW4STM32/STM32F0308-Discovery");
    }
    // Plain concatenation, so relative must begin with a slash.
    static QString source(const QString& relative) { return tree->path() + relative; }

    // Gives each test a new window, an opened solution and a new clang interface over the shared
    // files. A failed assertion here makes GoogleTest skip the test body but still run TearDown.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_EQ(imported, 0);
        makeWindow(true);
        window->setState(RezovoWindow::Idle);
        // Both installers take the window, so they come after makeWindow and are repeated for each
        // test's window.
        installCodeEditor(window.get());
        installLanguageSupport(window.get());
        g_projectSystem->openSolution(projectDir() + QStringLiteral("/project.qvProject"), nullptr, nullptr, nullptr);
        ASSERT_TRUE(g_projectSystem->hasSolution());
        // Emptying the box first makes Debug item 0, the one selected below.
        window->buildConfigurationBox()->clear();
        window->buildConfigurationBox()->insertItem(QStringLiteral("Debug"));
        window->buildConfigurationBox()->setCurrentItem(0);
        rezovoConfiguration()->load(rezovoDir());
        setClangConfigurationFromInstallation();
        g_clangInterface = createClangInterface();
        // The tests call through this pointer without checking it, so a null one has to stop the
        // test here.
        ASSERT_NE(g_clangInterface, nullptr);
    }
    // Takes things down from the user inwards: popup, editor, clang interface, solution, and the
    // base class last, so the editor is destroyed while what it works with still exists.
    void TearDown() override
    {
        CodeEdit::closeSuggestions();
        // No event loop runs between tests, so objects handed to deleteLater would linger. This
        // call destroys them now, before the editor goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        edit.reset();
        // Deleting null does nothing, so this also works when createClangInterface returned none.
        // Clearing the pointer keeps later code from reaching the deleted object.
        delete g_clangInterface;
        g_clangInterface = nullptr;
        setClangConfiguration(false, QString());
        g_projectSystem->closeSolution();
        MainWindowTest::TearDown();
    }

    void open(const QString& relative)
    {
        edit = std::make_unique<CodeEdit>(window.get());
        // A fixed size gives the hover test a known viewport for its pixel position.
        edit->resize(900, 700);
        ASSERT_TRUE(edit->load(Path(source(relative))));
        edit->show();
    }
    // Runs the event loop until done or the time is up.
    static bool waitFor(const std::function<bool()>& done, int ms = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the first round, so one that already holds returns at
        // once. It is called repeatedly, so it must not change what it tests.
        while (!done() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asks once more, so a condition that came true during the last round of events still
        // counts as success.
        return done();
    }
    // Returns null when there is no popup or when it is of another class. The tests call this
    // afresh each time instead of keeping the pointer, since the popup can come and go while
    // events run.
    SuggestionPopup* popup() const { return qobject_cast<SuggestionPopup*>(CodeEdit::currentSuggestionPopup.data()); }

    // Static because GoogleTest builds a new fixture object for each test, while the copied tree
    // and the import result serve the whole suite.
    static QTemporaryDir* tree;
    static int imported;
    std::unique_ptr<CodeEdit> edit;
};

QTemporaryDir* LanguageWindowTest::tree = nullptr;
// Starts as a failure value, so SetUp's check passes only after an import that really ran and
// returned 0.
int LanguageWindowTest::imported = -1;

// Types one character, waits for the skipped ranges to arrive, then compares them with a fixed
// list and with what c-index-test reports for the same file and arguments.
TEST_F(LanguageWindowTest, InactiveCodeIsFetchedASecondAfterTyping)
{
    open(QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_rcc.c"));
    ASSERT_FALSE(edit->clangCommandLine().isEmpty());
    edit->setCaretPosition(P(0, 0));
    // A space is enough of an edit to start the timer, and it adds no line, so the ranges still
    // match the file on disk that c-index-test reads.
    edit->typeText(QStringLiteral(" "));
    EXPECT_TRUE(edit->skippedRangesTimer.isActive());
    ASSERT_TRUE(waitFor([&] { return !edit->skippedLineRanges().isEmpty(); }));
    QList<QPair<int, int>> ranges;
    for (const CodeEditLineRange& r : edit->skippedLineRanges())
        ranges.append({r.first, r.last});
    EXPECT_EQ(
        ranges,
        (QList<QPair<int, int>>{
            {604, 659}, {846, 856}, {929, 992}, {1123, 1129}, {1132, 1135}, {1143, 1149}, {1201, 1203}, {1268, 1271}}));

    // c-index-test's "Skipping" lines over the same command line, 1-based.
    const QString file = edit->path().toString();
    // The range runs from 1:1 to the first column of the line after the last, so the whole file is
    // annotated: with 1300 lines it ends at 1301:1.
    QStringList arguments{QStringLiteral("-test-annotate-tokens=%1:1:1:%2:1").arg(file).arg(edit->lineCount() + 1)};
    arguments << edit->clangCommandLine();
    QProcess peer;
    peer.start(QStringLiteral("c-index-test"), arguments);
    ASSERT_TRUE(peer.waitForFinished(120000));
    QList<QPair<int, int>> skipping;
    // MultilineOption lets ^ match at the start of each output line rather than only at the start
    // of the whole text. Only the two line numbers are captured, not the columns.
    const QRegularExpression line(QStringLiteral("^Skipping: \\[(\\d+):\\d+ - (\\d+):\\d+\\]"),
                                  QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator found = line.globalMatch(QString::fromUtf8(peer.readAllStandardOutput()));
    while (found.hasNext()) {
        const QRegularExpressionMatch m = found.next();
        // Turns 1-based lines into the editor's 0-based ones: "[605:2 - 660:2]" becomes {604,
        // 659}.
        skipping.append({m.captured(1).toInt() - 1, m.captured(2).toInt() - 1});
    }
    EXPECT_EQ(ranges, skipping) << "the editor's ranges are c-index-test's, counted from 0";
}

// A project file's command line is complete for the compiler; a file outside
// the solution takes the active project's options, that project's directory
// and then its own path; a project that inhibits indexing gives none.
TEST_F(LanguageWindowTest, TheCommandLineIsTheProjectsOptionsThenItsDirectoryThenTheFile)
{
    open(QString::fromLatin1(exampleFolder) + QStringLiteral("/Src/main.c"));
    const QString mainPath = edit->path().toString();
    const QStringList line = edit->clangCommandLine();
    ProjectElement* file = findFileElement(edit->path());
    ASSERT_NE(file, nullptr);
    // Guards the indexing below, which reads the last two entries.
    ASSERT_GE(line.size(), 4);
    EXPECT_EQ(line.last(), mainPath);
    EXPECT_EQ(line.at(line.size() - 2), QStringLiteral("-working-directory=") + projectDir());
    EXPECT_TRUE(line.contains(QStringLiteral("-DSTM32F030x8"))) << line.join(' ').toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("-DUSE_HAL_DRIVER")));
    // The option and its directory are separate arguments, so the directory is the entry after
    // this index. Finding stddef.h there shows that it holds the compiler's own headers.
    const int resource = line.indexOf(QStringLiteral("-resource-dir"));
    ASSERT_GE(resource, 0);
    EXPECT_TRUE(QFileInfo::exists(line.value(resource + 1) + QStringLiteral("/include/stddef.h")));
    // The compiler's front end finds every header with it.
    QProcess peer;
    // c-index-test writes diagnostics to standard error, so the channels are merged for the search
    // for "error:" to see them.
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QStringLiteral("c-index-test"),
               QStringList{QStringLiteral("-test-load-source"), QStringLiteral("local")} << line);
    ASSERT_TRUE(peer.waitForFinished(120000));
    const QString loaded = QString::fromUtf8(peer.readAll());
    EXPECT_FALSE(loaded.contains(QStringLiteral("error:"))) << loaded.left(2000).toStdString();

    QTemporaryDir elsewhere;
    const QString outsidePath = elsewhere.filePath(QStringLiteral("outside.c"));
    {
        QFile text(outsidePath);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("#include \"main.h\"\n");
    }
    CodeEdit outside(window.get());
    ASSERT_TRUE(outside.load(Path(outsidePath)));
    // Must be checked before the explorer is set below: a file outside the solution has only the
    // active project to take options from.
    EXPECT_TRUE(outside.clangCommandLine().isEmpty()) << "no active project";
    ExplorerDouble explorer;
    services().setProjectExplorer(&explorer);
    explorer.active = explorer.project(QString());
    ASSERT_NE(explorer.active, nullptr);
    const QStringList outsideLine = outside.clangCommandLine();
    // The project's options lack the source's language ("-x c -std=gnu99"),
    // which main.c takes from its own kind.
    QStringList projectOptions = line.mid(0, line.size() - 2);
    // With the directory and file already cut off, removing the three language arguments should
    // leave exactly what the outside file gets: from "A -x c -std=gnu99 B" remains "A B", and the
    // outside line then has 2 + 2 entries.
    const int language = int(projectOptions.indexOf(QStringLiteral("-x")));
    ASSERT_GE(language, 0);
    EXPECT_EQ(projectOptions.mid(language, 3),
              (QStringList{QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("-std=gnu99")}));
    projectOptions.erase(projectOptions.begin() + language, projectOptions.begin() + language + 3);
    ASSERT_EQ(outsideLine.size(), projectOptions.size() + 2) << outsideLine.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(outsideLine.mid(0, projectOptions.size()), projectOptions);
    // The directory is that of the active project, not the folder the outside file lies in.
    EXPECT_EQ(outsideLine.at(projectOptions.size()),
              QStringLiteral("-working-directory=") + g_projectSystem->owningProjectDirectory(explorer.active));
    EXPECT_EQ(outsideLine.last(), outsidePath);

    // The same two editors are asked again without reloading, so the property has to take effect
    // on the next call. Setting it back must give the identical line.
    g_projectSystem->setProperty(explorer.active, QStringLiteral("project_inhibit_indexing"), QStringLiteral("Common"),
                                 QStringLiteral("Yes"));
    EXPECT_TRUE(edit->clangCommandLine().isEmpty());
    EXPECT_TRUE(outside.clangCommandLine().isEmpty());
    g_projectSystem->setProperty(explorer.active, QStringLiteral("project_inhibit_indexing"), QStringLiteral("Common"),
                                 QStringLiteral("No"));
    EXPECT_EQ(edit->clangCommandLine(), line);
    // The explorer is a local object, so the services must let go of it before the test returns
    // and TearDown closes the solution.
    explorer.active = nullptr;
    services().setProjectExplorer(nullptr);
}

// Through the real code-index server on the project's command line: main.c
// calls a function that only the unsaved text of main.h declares, so the
// call is undeclared unless both editors' texts go along.
TEST_F(LanguageWindowTest, UnsavedTextsOfTwoEditorsReachLibclangOnTheProjectsCommandLine)
{
    open(QString::fromLatin1(exampleFolder) + QStringLiteral("/Src/main.c"));
    CodeEdit header(window.get());
    ASSERT_TRUE(header.load(Path(source(QString::fromLatin1(exampleFolder) + QStringLiteral("/Inc/main.h")))));
    // Matches the whole line, and indexOf gives -1 when there is none. With the brace on the next
    // line, mainLine + 2 is the first line of the body.
    const int mainLine = int(edit->textLines().indexOf(QStringLiteral("int main(void)")));
    ASSERT_GE(mainLine, 0);
    ASSERT_EQ(edit->document.lineText(mainLine + 1), QStringLiteral("{"));
    edit->insertTextAt(P(mainLine + 2, 0), QStringLiteral("  addedInHeader();\n"), true);
    int endif = header.lineCount() - 1;
    while (endif > 0 && !header.document.lineText(endif).startsWith(QLatin1String("#endif")))
        --endif;
    ASSERT_GT(endif, 0);
    header.insertTextAt(P(endif, 0), QStringLiteral("void addedInHeader(void);\n"), true);

    const QStringList arguments = edit->clangCommandLine();
    ASSERT_FALSE(arguments.isEmpty());
    // Parses with the given unsaved texts and counts the diagnostics that name the function. A
    // failed parse gives -1, so it cannot pass for a clean result of 0.
    auto mentions = [&](const CXUnsavedFile* files, unsigned count) {
        CXTranslationUnit unit = g_clangInterface->parseTranslationUnit(files, count, arguments, false, false, true);
        if (!unit)
            return -1;
        int found = 0;
        const int n = g_clangInterface->diagnosticCount(unit);
        for (int i = 0; i < n; ++i) {
            // Each call hands out the following diagnostic, so the loop asks exactly as often as
            // diagnosticCount said.
            const ClangDiagnostic* d = g_clangInterface->nextDiagnostic();
            if (d && d->message.contains(QLatin1String("addedInHeader")))
                ++found;
        }
        g_clangInterface->disposeTranslationUnit(unit);
        return found;
    };
    CodeEditUnsavedFiles files(edit.get());
    ASSERT_EQ(files.count(), 2u);
    // The order matters: the check below passes a count of 1 to send main.c's text without the
    // header's.
    EXPECT_EQ(QString::fromUtf8(files.data()[0].Filename), edit->path().toString());
    EXPECT_EQ(mentions(files.data(), files.count()), 0) << "declared in the unsaved header";
    // Shows that the 0 above is owed to the header's unsaved text, since the same call without it
    // yields one diagnostic.
    EXPECT_EQ(mentions(files.data(), 1), 1) << "main.c's text alone: the call is undeclared";
    EXPECT_EQ(mentions(nullptr, 0), 0) << "the files on disk do not call it at all";
}

// Opens a new line in main.c, asks for the members behind a pointer, compares the full list of
// rows and then accepts the first one with Return.
TEST_F(LanguageWindowTest, MemberCompletionListsTheRegistersAndReturnInsertsOne)
{
    open(QString::fromLatin1(exampleFolder) + QStringLiteral("/Src/main.c"));
    edit->setCaretPosition(P(84, edit->document.lineLength(84)));
    edit->enter();
    // Going to the end of the new line puts the text after any indentation that enter() may have
    // added.
    edit->setCaretPosition(P(85, edit->document.lineLength(85)));
    edit->typeText(QStringLiteral("GPIOA->"));
    edit->showSuggestions();
    // popup() is tested first because it is null until the suggestions arrive, and an existing
    // popup may still have an empty list.
    ASSERT_TRUE(waitFor([&] { return popup() && popup()->suggestionList()->count() > 0; }));
    QStringList rows;
    for (int i = 0; i < popup()->suggestionList()->count(); ++i)
        rows.append(popup()->suggestionList()->text(i));
    // The rows carry two leading spaces, which the inserted text must not have: "  AFR" ends up as
    // "GPIOA->AFR".
    EXPECT_EQ(rows, (QStringList{"  AFR", "  BRR", "  BSRR", "  IDR", "  LCKR", "  MODER", "  ODR", "  OSPEEDR",
                                 "  OTYPER", "  PUPDR"}));
    // Moves to the first row, so Return is known to insert AFR.
    popup()->home();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The key goes to the editor and not to the popup, as the editor is what has to route it to
    // the open list.
    QApplication::sendEvent(edit.get(), &enter);
    EXPECT_TRUE(edit->document.lineText(85).endsWith(QLatin1String("GPIOA->AFR")))
        << edit->document.lineText(85).toStdString();
}

TEST_F(LanguageWindowTest, ACallShowsItsSignatureWithTheCurrentParameterBold)
{
    open(QString::fromLatin1(exampleFolder) + QStringLiteral("/Src/main.c"));
    edit->setCaretPosition(P(84, edit->document.lineLength(84)));
    edit->enter();
    edit->setCaretPosition(P(85, edit->document.lineLength(85)));
    // The comma puts the caret in the second argument, which is why GPIO_Pin and not GPIOx is
    // expected in bold.
    edit->typeText(QStringLiteral("HAL_GPIO_TogglePin(GPIOA, "));
    edit->findSuggestions();
    ASSERT_TRUE(waitFor([&] { return popup() != nullptr; }));
    EXPECT_TRUE(popup()->suggestionList()->isHidden()) << "signatures only";
    QStringList segments;
    // Unused slots have empty text and are skipped, so six is the number of filled segments. The
    // slot index, not the position in segments, is what the checks on slot 4 use.
    for (int i = 0; i < TextIconLabel::kSlots; ++i) {
        if (!popup()->signatureLabel->text(i).isEmpty())
            segments.append(popup()->signatureLabel->text(i));
    }
    EXPECT_EQ(segments.size(), 6) << segments.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(popup()->signatureLabel->text(4), QStringLiteral("uint16_t GPIO_Pin"));
    EXPECT_TRUE(popup()->signatureLabel->isBold(4));
}

TEST_F(LanguageWindowTest, HoveringShowsTheDeclarationAndMainCChecksThroughTheCompiler)
{
    open(QString::fromLatin1(exampleFolder) + QStringLiteral("/Src/main.c"));
    // Three columns past the start lies inside the identifier, so the hover does not depend on how
    // its edges are treated.
    const int column = edit->document.lineText(76).indexOf(QLatin1String("HAL_GPIO_Init")) + 3;
    edit->setTopLine(70);
    // columnX does not include the gutter, so its width is added. The extra 2 and 3 pixels move
    // the point off the cell's edge.
    const QPoint at(edit->gutterWidth() + int(edit->columnX(P(76, column))) + 2, edit->lineY(76) + 3);
    QHelpEvent help(QEvent::ToolTip, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit.get(), &help);
    // sendEvent returns only after the editor has handled the event, so the tooltip is read
    // without waiting. The spaces between tokens and the one at the end belong to the expected
    // text.
    EXPECT_EQ(QToolTip::text(),
              QStringLiteral("void HAL_GPIO_Init ( GPIO_TypeDef * GPIOx , GPIO_InitTypeDef * GPIO_Init ) "));

    // Check Syntax compiles the saved file with the real cross compiler.
    ASSERT_TRUE(edit->canCheckSyntax());
    auto* log = dynamic_cast<BuildLog*>(window->mainBuildLog());
    ASSERT_NE(log, nullptr);
    edit->checkSyntax();
    // A std::function, because the lambda calls itself by name. It searches siblings and their
    // children depth first, and a null item ends the search with false, so an empty log is no
    // special case.
    std::function<bool(Q3ListViewItem*)> found = [&](Q3ListViewItem* item) {
        for (; item; item = item->nextSibling()) {
            // The group names the file element as the project shows it.
            const QString text = item->text(0);
            if ((text.startsWith(QLatin1String("Checking Syntax ")) && text.endsWith(QLatin1String("main.c"))) ||
                found(item->firstChild()))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return found(log->listView()->firstChild()); }, 120000));
}

TEST_F(LanguageWindowTest, FormattingUsesTheClangFormatFileInTheProjectDirectory)
{
    const QString relative = QString::fromLatin1(exampleFolder) + QStringLiteral("/Src/main.c");
    QFile original(source(relative));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The original bytes are read before sourceFormat saves the edited buffer over them.
    const QByteArray kept = original.readAll();
    original.close();
    QFile style(QFileInfo(source(relative)).absolutePath() + QStringLiteral("/.clang-format"));
    // The suite's tests share the tree: the saved text and the style go again.
    const auto restore = qScopeGuard([&] {
        // Runs on every way out, including a failed assertion. The files it captures by reference
        // are declared earlier and so outlive it.
        style.remove();
        QFile back(source(relative));
        if (back.open(QIODevice::WriteOnly))
            back.write(kept);
    });
    ASSERT_TRUE(style.open(QIODevice::WriteOnly));
    style.write("BasedOnStyle: Mozilla\nIndentWidth: 3\n");
    style.close();
    settings->textEditorUseDotClangFormatFile->setValue(QStringLiteral("Yes"));
    settings->textEditorExtraFormattingLinesAtEOF->setValue(QStringLiteral("0"));
    open(relative);
    bool range = true;
    EXPECT_EQ(edit->sourceFormatArguments(&range),
              (QStringList{rezovoDir() + QStringLiteral("/llvm/bin/clang-format"), QStringLiteral("-style=file"),
                           QFileInfo(source(relative)).absoluteFilePath()}));
    // Canonical paths make the comparison independent of symbolic links in the temporary
    // directory's path.
    EXPECT_EQ(QDir(edit->sourceFormatWorkingDirectory()).canonicalPath(), QDir(projectDir()).canonicalPath());
    edit->setCaretPosition(P(20, 0));
    // The odd spacing shows whether this line was formatted: "int   unsaved ;" has to become "int
    // unsaved;".
    edit->typeText(QStringLiteral("int   unsaved ;"));
    edit->sourceFormat();
    QProcess peer;
    // Reads the file from disk, so it has to run after sourceFormat has saved the typed line
    // there.
    peer.start(QStringLiteral("clang-format-14"), {QStringLiteral("-style=file"), source(relative)});
    ASSERT_TRUE(peer.waitForFinished(60000));
    QString expected = QString::fromUtf8(peer.readAllStandardOutput());
    // Joined lines have no newline after the last one, so the output's final newline is dropped:
    // "a\nb\n" is compared as "a\nb".
    expected.chop(1);
    EXPECT_EQ(edit->textLines().join(QLatin1Char('\n')), expected);
    EXPECT_TRUE(expected.contains(QLatin1String("int unsaved;"))) << "the file was saved first";
}

TEST_F(LanguageWindowTest, FormatterErrorsGoToTheCodeFormatterLogAndLeaveTheBuffer)
{
    settings->textEditorAdditionalFormattingStyles->setValue(QStringLiteral("Bogus: 1"));
    open(QString::fromLatin1(exampleFolder) + QStringLiteral("/Src/main.c"));
    const QStringList before = edit->textLines();
    edit->sourceFormat();
    EXPECT_EQ(edit->textLines(), before);
    BuildLog* log = nullptr;
    for (Tool* tool : window->builtinTools()) {
        if (tool->objectName() == QLatin1String("Tool.CodeFormatter"))
            log = dynamic_cast<BuildLog*>(tool->log());
    }
    ASSERT_NE(log, nullptr) << "the main window made the tool's output pane";
    QStringList rows;
    for (Q3ListViewItem* item = log->listView()->firstChild(); item; item = item->nextSibling())
        rows.append(item->text(0));
    EXPECT_TRUE(rows.join(QLatin1Char('\n')).contains(QLatin1String("Bogus"))) << rows.join('\n').toStdString();
    // Collects the kind of each log entry whose title contains the text. It reads the log anew on
    // each call, as later runs add entries.
    auto kindsOf = [&](const QString& text) {
        QList<int> kinds;
        for (int i = 0; i < log->entryCount(); ++i)
            if (log->entry(i).title.contains(text))
                kinds << log->entry(i).kind;
        return kinds;
    };
    // The loop below checks nothing when the list is empty, so this has to come first.
    EXPECT_FALSE(kindsOf(QStringLiteral("Bogus")).isEmpty());
    for (int kind : kindsOf(QStringLiteral("Bogus")))
        EXPECT_EQ(kind, 4) << "an error";

    // A formatter that fails without a word, or crashes, is reported the same way.
    settings->textEditorAdditionalFormattingStyles->setValue(QString());
    QTemporaryDir install;
    QDir().mkpath(install.filePath(QStringLiteral("llvm/bin")));
    QDir().mkpath(install.filePath(QStringLiteral("bin")));
    const QString program = install.filePath(QStringLiteral("llvm/bin/clang-format"));
    // Remembered because the loop redirects the installation directory for the whole process.
    const QString saved = rezovoDir();
    for (const auto& script : {std::make_pair("#!/bin/sh\nexit 3\n", "exited with status 3"),
                               std::make_pair("#!/bin/sh\nkill -SEGV $$\n", "crashed")}) {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.first);
        // Closing flushes the script, and the system refuses to execute a file that is still open
        // for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Given "<dir>/bin/x" and 1, the installation directory becomes <dir>. The test never
        // creates x; only its path counts.
        setRezovoDirFromExecutable(install.filePath(QStringLiteral("bin/x")), 1);
        edit->sourceFormat();
        EXPECT_EQ(edit->textLines(), before) << script.first;
        // The log keeps the entries of earlier runs, so each script has its own text to look for,
        // and exactly one entry of the error kind must carry it.
        EXPECT_EQ(kindsOf(QLatin1String(script.second)), QList<int>({4})) << script.first;
    }
    // Undoes the redirection by the same rule: saved + "/bin/x" leads back to saved, from which
    // the next SetUp loads its configuration.
    setRezovoDirFromExecutable(saved + QStringLiteral("/bin/x"), 1);
}

} // namespace

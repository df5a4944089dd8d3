// Opening files by type, the editor lists, locating bookmarks, reporting
// errors, new documents and the editors' save notification.

#include "DocumentTestSupport.h"
#include "GuiTestSupport.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "project/model/ProjectSystem.h"
#include "tests/project/TestProjectSystem.h"

#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace doctest {
namespace {

// Answers the next message box and keeps its heading; gives up after about
// five seconds.
QString answerBox(const std::function<void()>& action)
{
    QString heading;
    // The action does not return while the box is open, so the answer has to come from a timer
    // started beforehand, which fires inside the box's event loop. If no box appears, the heading
    // stays empty.
    QTimer poll;
    int rounds = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (++rounds > 250)
            poll.stop();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<RezovoMessageBox*>(top);
            if (box && box->isVisible()) {
                heading = box->headingLabel()->text();
                box->done(0);
                poll.stop();
            }
        }
    });
    poll.start(20);
    action();
    return heading;
}

class OpeningTest : public DocumentWindowTest {};

// A file open in one kind of editor is refused to the other with a box and a null result. The two
// directions differ in focus: text over binary moves it to the open binary editor, binary over
// text leaves it where it was.
TEST_F(OpeningTest, AFileOfTheOtherEditorKindIsNotOpenedTwice)
{
    const QString data = writeFile(QStringLiteral("image.dat"), QByteArray("\x01\x02", 2));
    Edit* binary = window->openBinaryFile(Path(data), Edit::Editable);
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(window->openBinaryFile(Path(data), Edit::Editable), binary);

    // Text over binary: the box, and the binary editor gets the focus.
    const QString source = writeFile(QStringLiteral("main.c"), "int main;\n");
    TextDocument* text = open(source);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), text);
    CodeDocument* refused = nullptr;
    EXPECT_EQ(answerBox([&] { refused = window->openTextFile(Path(data), Edit::Editable); }).toStdString(),
              "Cannot open image.dat");
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(window->focusWidget(), binary->editWidget());

    // Binary over text: the box, and the focus stays.
    Edit* other = nullptr;
    EXPECT_EQ(answerBox([&] { other = window->openBinaryFile(Path(source), Edit::Editable); }).toStdString(),
              "Cannot open main.c");
    EXPECT_EQ(other, nullptr);
    // The focus is still on the binary editor from the step before, not on the open editor of
    // main.c.
    EXPECT_EQ(window->focusWidget(), binary->editWidget());
    EXPECT_EQ(window->findCodeEditByPath(source), static_cast<Edit*>(text));
    EXPECT_EQ(window->findCodeEditByPath(data), binary);
}

TEST_F(OpeningTest, AnOpenEditorIsReusedUnlessItIsClosing)
{
    const QString source = writeFile(QStringLiteral("a.c"), "a\n");
    TextDocument* first = open(source);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(open(source), first);
    EXPECT_EQ(textFactory.created.size(), 1);
    EXPECT_TRUE(window->fileTypes().types.contains(QStringLiteral("c")));

    // A closing editor no longer counts as open, so the same path gets a new one instead of an
    // editor that is about to go.
    first->closing = true;
    TextDocument* second = open(source);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(textFactory.created.size(), 2);

    // A file that cannot be read leaves no editor behind.
    EXPECT_EQ(open(folder.path() + QStringLiteral("/missing.c")), nullptr);
    // Deletions put off with deleteLater wait for an event loop, so they are delivered by hand
    // here; the entry in created reads null once its editor is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(textFactory.created.last(), nullptr);
}

TEST_F(OpeningTest, FileTypesAndEditorChoicesPickTheEditor)
{
    const QString page = writeFile(QStringLiteral("page.html"), "<p>x</p>\n");
    Edit* opened = window->openFile(Path(page));
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(dynamic_cast<CodeDocument*>(opened), nullptr);
    EXPECT_TRUE(help.urls.isEmpty());
    FileType* html = window->lookupFileType(Path(page));
    ASSERT_NE(html, nullptr);
    EXPECT_TRUE(html->view(Path(page), nullptr));
    EXPECT_EQ(help.urls, QStringList{page});

    // "Default" and unknown choices behave as openFile(Path); the named
    // editors open their kind.
    struct Row {
        const char* choice;
        const char* name;
        bool binary;
    };
    // The suffixes are set against the choices: a named editor wins over the file type, while an
    // empty choice leaves u.bin to its type and so to the binary editor.
    const Row rows[] = {{"Default", "d.c", false},
                        {"Nonsense", "n.c", false},
                        {"Text Editor", "t.bin", false},
                        {"Binary Editor", "b.c", true},
                        {"", "u.bin", true}};
    for (const Row& row : rows) {
        // Each row has a file of its own, since an open file would keep its first editor.
        const QString path = writeFile(QString::fromLatin1(row.name), "x\n");
        window->openFile(Path(path), QString::fromLatin1(row.choice));
        Edit* edit = window->findCodeEditByPath(path);
        ASSERT_NE(edit, nullptr) << row.choice;
        EXPECT_EQ(edit->editWidget()->inherits("BinaryEdit"), row.binary) << row.choice;
    }
}

// The suffix counts from the first dot, so archive.tar.gz has the type tar.gz, for which no editor
// opens. Capitals in the solution's suffix make no difference.
TEST_F(OpeningTest, SecondInstanceMessagesOpenByCompleteSuffix)
{
    const QString solution = writeFile(QStringLiteral("SOLUTION.QVPROJECT"), "<solution/>\n");
    const QString archive = writeFile(QStringLiteral("archive.tar.gz"), "x");
    const QString untyped = writeFile(QStringLiteral("notes.zzz"), "x");
    const QString header = writeFile(QStringLiteral("a.h"), "x\n");
    for (const QString& path : {solution, archive, untyped, header}) {
        // Minimised anew for each path, because the window has to come back up even when the
        // message opens nothing.
        window->showMinimized();
        window->handleMessage(path);
        EXPECT_FALSE(window->windowState() & Qt::WindowMinimized) << path.toStdString();
    }
    EXPECT_EQ(explorer.solutions, QStringList{solution});
    EXPECT_EQ(window->findCodeEditByPath(archive), nullptr);
    EXPECT_EQ(window->findCodeEditByPath(untyped), nullptr);
    EXPECT_NE(window->findCodeEditByPath(header), nullptr);
}

TEST_F(OpeningTest, ScriptsAndExternalProgramsStartWithoutAShell)
{
    QSignalSpy messages(window.get(), &RezovoWindow::message);
    window->runScript(Path(QStringLiteral("/tmp/x.JS")), QStringLiteral("1"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString().toStdString(), "No script engine registered for this file");

    // Blanks alone count as no editor set, so the open is refused.
    setting("Environment/Project Explorer/External Editor")->setValue(QStringLiteral("   "));
    EXPECT_FALSE(window->externalEditorSpecified());
    EXPECT_FALSE(window->openWithExternalEditor(Path(QStringLiteral("/tmp/x.c"))));

    // The recording editor gets the name as one argument, quotes and all.
    const QString record = folder.path() + QStringLiteral("/arguments.txt");
    // The script writes each argument followed by a bar, so a name split in two would show as an
    // extra bar. Its own path contains a space as well, so the program name has to be kept whole
    // too.
    const QString script = writeFile(QStringLiteral("record editor.sh"),
                                     QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(record).toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setting("Environment/Project Explorer/External Editor")->setValue(script);
    EXPECT_TRUE(window->externalEditorSpecified());
    // Space, semicolon, dollar sign and quote each mean something to a shell; passed directly,
    // they reach the script as they are.
    const QString odd = folder.path() + QStringLiteral("/a b;$(touch pwned)'.c");
    EXPECT_TRUE(window->openWithExternalEditor(Path(odd)));
    QFile recorded(record);
    // The editor is a separate process, so the test waits up to 2 seconds for its record, 100
    // rounds of 20 ms. The shell creates the file before printf fills it, hence the further 50 ms.
    for (int i = 0; i < 100 && !recorded.exists(); ++i)
        QTest::qWait(20);
    QTest::qWait(50);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()).toStdString(), (odd + QStringLiteral("|")).toStdString());
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/pwned")));
}

TEST_F(OpeningTest, TextFilesAreTheFilesWithoutControlBytes)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        bool text;
    };
    // Tab, line feed, vertical tab, form feed, carriage return and 0x1a are allowed; a zero byte,
    // 0x07 or a byte above 127 makes the file not text. The length of the nul.txt bytes is given
    // because the zero byte would otherwise end the literal.
    const Row rows[] = {
        {"crlf.txt", QByteArray("line\r\nend\x1a", 10), true}, {"tab.txt", QByteArray("\tx\f\v\n"), true},
        {"nul.txt", QByteArray("ab\0cd", 5), false},           {"bell.txt", QByteArray("a\x07"), false},
        {"high.txt", QByteArray("\xc3\xa9"), false},           {"empty.txt", QByteArray(), true}};
    for (const Row& row : rows)
        EXPECT_EQ(RezovoWindow::isTextFile(Path(writeFile(QString::fromLatin1(row.name), row.bytes))), row.text)
            << row.name;
    // A file that does not exist counts as text too.
    EXPECT_TRUE(RezovoWindow::isTextFile(Path(folder.path() + QStringLiteral("/missing"))));
}

// On every file of a real project, text exactly when file(1) finds no binary
// encoding. Bytes above 127 are not text in the C locale; file(1) may call
// such files text, so the corpus files are compared only where both can agree.
TEST_F(OpeningTest, TextFilesAgreeWithFileMimeEncodingOnACorpusProject)
{
    const QString corpus = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects");
    if (!QFileInfo(corpus).isDir())
        GTEST_SKIP() << "no corpus";
    QDirIterator projects(corpus, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_TRUE(projects.hasNext());
    const QString project = projects.next();
    QDirIterator files(project, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext()) {
        const QString path = files.next();
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // char may be signed, and 0xc3 would then be negative and not exceed 127; the cast makes
        // this a comparison of byte values.
        if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 127; }))
            paths.append(path);
    }
    QProcess file;
    // The paths go to a single run. With -b the output is one encoding per line without the name,
    // so only the order links a line to its path, and the counts are compared before pairing.
    file.start(QStringLiteral("file"), QStringList{QStringLiteral("-b"), QStringLiteral("--mime-encoding")} + paths);
    ASSERT_TRUE(file.waitForFinished(60000));
    const QList<QByteArray> encodings = file.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(encodings.size(), paths.size());
    int compared = 0;
    for (int i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(RezovoWindow::isTextFile(Path(paths[i])), encodings[i] != "binary") << paths[i].toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 5);
}

TEST_F(OpeningTest, BookmarksGoToTheLineOrTheStatusBar)
{
    QString lines;
    for (int i = 1; i <= 20; ++i)
        lines += QStringLiteral("    num = %1;\n").arg(i);
    const QString source = writeFile(QStringLiteral("error.c"), lines.toUtf8());
    // Four spaces put num at offsets 4 to 6 of the line, and the column given lies within it. The
    // whole word is selected, not just the caret placed.
    Bookmark error(source, 12, 5, QStringLiteral("error: bad"), 4, 0, 0, QString(), 3);
    window->locateBookmark(error);
    TextDocument* text = textOf(window->findCodeEditByPath(source)->editWidget());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->caretLine(), 12);
    EXPECT_EQ(text->textCursor().selectionStart() - text->textCursor().block().position(), 4);
    EXPECT_EQ(text->textCursor().selectedText().toStdString(), "num");

    struct Row {
        const char* name;
        bool create;
        int line;
        int kind;
        bool editor;
        bool web;
    };
    windowSetting(QStringLiteral("Environment/External Web Browser"))->setPropertyValue(QStringLiteral("/bin/true"));
    const Row rows[] = {
        {"program.elf", true, 3, 4, false, false}, {"gone.c", false, 3, 1, false, false},
        {"page.html", true, 0, 0, false, true},    {"page2.html", true, 7, 0, true, false},
        {"PAGE.HTML", true, 0, 0, true, false},    {"http://example.com/x.c", false, 3, 0, false, false},
        {"lib.a", true, 1, 3, false, false},
    };
    for (const Row& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        // A name with a colon is a full address and is used as it stands; the others become paths
        // in the test folder, written only where the row says so.
        const QString path = name.contains(QLatin1Char(':')) ? name
                             : row.create                    ? writeFile(name, "a\nb\nc\nd\ne\nf\ng\nh\n")
                                                             : folder.path() + QLatin1Char('/') + name;
        help.urls.clear();
        Bookmark mark(path, row.line, 0, QStringLiteral("title of ") + name, row.kind, 0, 0, QString(), 0);
        window->locateBookmark(mark);
        Edit* edit = window->findCodeEditByPath(path);
        EXPECT_EQ(edit != nullptr, row.editor) << row.name;
        EXPECT_EQ(help.urls == QStringList{path}, row.web) << row.name;
        // A web address goes to the external browser, here a program that does nothing.
        if (!row.editor && !row.web && !name.startsWith(QLatin1String("http"))) {
            EXPECT_EQ(window->rezovoStatusBar()->currentMessage(), mark.title) << row.name;
        }
        if (row.line == 7 && edit) {
            EXPECT_EQ(textOf(edit->editWidget())->caretLine(), 7);
        }
    }

    // A solution file in capitals opens as a solution.
    const QString solution = writeFile(QStringLiteral("S.QVPROJECT"), "<x/>");
    window->locateBookmark(Bookmark(solution, 0, 0, QString(), 0, 0, 0, QString(), 0));
    EXPECT_EQ(explorer.solutions, QStringList{solution});
}

TEST_F(OpeningTest, LocateTextEditorChoosesTheColumnOnlyWhenGiven)
{
    const QString source = writeFile(QStringLiteral("l.c"), "0123456789\n0123456789\n0123456789\n");
    CodeDocument* code = window->locateTextEditor(Path(source), 0, 0);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->caretLine(), 1);
    code->moveCaretTo(1, 6);
    window->locateTextEditor(Path(source), 0, 3);
    EXPECT_EQ(code->caretLine(), 3);
    EXPECT_EQ(code->caretColumn(), 6);
    window->locateTextEditor(Path(source), 2, 2);
    EXPECT_EQ(code->caretLine(), 2);
    EXPECT_EQ(code->caretColumn(), 2);
}

// What a failed solution load or a browser row asks for: the file's text
// editor with the caret on the 0-based line at the column, or left where
// it is for line -1.
TEST_F(OpeningTest, OpeningAtTheCaretPutsItOnTheZeroBasedLine)
{
    const QString source = writeFile(QStringLiteral("c.c"), "0123456789\n0123456789\n0123456789\n");
    ASSERT_TRUE(window->openFileAtCaret(source, 2, 4));
    auto* code = dynamic_cast<CodeDocument*>(window->findCodeEditByPath(source));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->caretLine(), 3);
    EXPECT_EQ(code->caretColumn(), 4);
    // Line -1 leaves the column alone as well, although 0 is passed for it.
    ASSERT_TRUE(window->openFileAtCaret(source, -1, 0));
    EXPECT_EQ(code->caretLine(), 3);
    EXPECT_EQ(code->caretColumn(), 4);
    ASSERT_TRUE(window->openFileAtCaret(source, 0, 0));
    EXPECT_EQ(code->caretLine(), 1);
    EXPECT_EQ(code->caretColumn(), 0);
    EXPECT_FALSE(window->openFileAtCaret(source + ".missing", 0, 0));
}

TEST_F(OpeningTest, ErrorsGoToTheStatusBarOrTheBox)
{
    setting("Environment/Error Display Mode")->setValue(1);
    // The status bar gets plain text on one line, so the paragraph tag turns into a space.
    window->displayError(QStringLiteral("first<p>second"));
    EXPECT_EQ(window->rezovoStatusBar()->currentMessage().toStdString(), "first second");

    setting("Environment/Error Display Mode")->setValue(0);
    EXPECT_EQ(answerBox([&] { window->displayError(QStringLiteral("boxed")); }).toStdString(), "Error reported");
}

TEST_F(OpeningTest, NewDocumentsShareTheirCounters)
{
    CodeDocument* first = window->newTextEditor(QStringLiteral("File%1.txt"));
    CodeDocument* report = window->newTextEditor(QStringLiteral("Report%1.txt"));
    CodeDocument* second = window->newTextEditor(QStringLiteral("File%1.txt"));
    ASSERT_TRUE(first && report && second);
    // The counter's start is not assumed, so the first name gives the base: mid(4) drops File, and
    // the part up to the dot is n. After File5.txt come Report6.txt and File7.txt, one counter for
    // both patterns.
    const int n = first->path().fileName().mid(4).section(QLatin1Char('.'), 0, 0).toInt();
    EXPECT_EQ(report->path().fileName(), QStringLiteral("Report%1.txt").arg(n + 1));
    EXPECT_EQ(second->path().fileName(), QStringLiteral("File%1.txt").arg(n + 2));
    EXPECT_EQ(window->findCodeEdit(second->path(), CodeDocument::SourceEditor), second);
    EXPECT_EQ(window->findCodeEdit(second->path(), CodeDocument::DisassemblyEditor), nullptr);

    QStringList binaries;
    for (int i = 0; i < 3; ++i) {
        QWidget* binary = window->newBinaryDocument();
        ASSERT_NE(binary, nullptr);
        binaries.append(binary->windowTitle());
    }
    // The binary names are checked in the same way, from b to b + 2; mid(6) drops the word Binary.
    const int b = binaries.first().mid(6).section(QLatin1Char('.'), 0, 0).toInt();
    EXPECT_EQ(binaries.last(), QStringLiteral("Binary%1.bin").arg(b + 2));
}

TEST_F(OpeningTest, PastedTextIsOneStepWithLineFeedsOnly)
{
    TextDocument* text = textOf(window->newTextEditor(QStringLiteral("File%1.txt"))->editWidget());
    ASSERT_NE(text, nullptr);
    text->setFocus();
    window->pasteText(QStringLiteral("one\r\ntwo\r\nthree"));
    EXPECT_EQ(text->toPlainText().toStdString(), "one\ntwo\nthree");
    // The paste is a single undo step; with one step per line, one undo would leave text behind.
    EXPECT_EQ(text->undoNames().size(), 1);
    text->undo();
    EXPECT_TRUE(text->toPlainText().isEmpty());
}

TEST_F(OpeningTest, SavingTheSolutionFileWhileIdleChecksTheProject)
{
    TestProjectSystem system;
    ProjectElement* root = system.createSolution(QStringLiteral("S"), folder.path());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(system.hasSolution());
    QSignalSpy saves(window.get(), &RezovoWindow::fileSaved);
    // A local object with the window as its parent: it is destroyed before the window and then
    // takes itself off the parent's list of children, so it is not deleted twice.
    TextDocument solutionFile(window.get());
    solutionFile.filePath = folder.path() + QStringLiteral("/S.qvProject");
    // While idle, saving the solution file leads to a project check instead of the fileSaved
    // signal. The check is looked for after the pending events have run.
    window->editorSaved(&solutionFile);
    EXPECT_EQ(saves.size(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(explorer.checks, 1);

    window->setState(RezovoWindow::Building);
    window->editorSaved(&solutionFile);
    EXPECT_EQ(saves.size(), 1);
    TextDocument other(window.get());
    other.filePath = folder.path() + QStringLiteral("/x.c");
    // Idle again, so the signal for x.c is owed to its path and not to the state.
    window->setState(RezovoWindow::Idle);
    window->editorSaved(&other);
    EXPECT_EQ(saves.size(), 2);
}

} // namespace
} // namespace doctest

// The outline window on the real main window with real code editors: the
// builder chosen by extension, rows and their texts, the row that follows
// the caret, navigation, rebuilds on save and on request, the register data
// sheet in the preview view, the HTML preview pane, and what an outside page
// in a preview may load.
#include "MainWindowTestSupport.h"

#include "editor/CodeEdit.h"
#include "editor/CodeEditorInstaller.h"
#include "gui/lists/RezovoListView.h"
#include "help/HelpView.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/q3/Q3WidgetStack.h"
#include "windows/debug/registers/DatasheetPane.h"
#include "windows/outline/XMLOutlineListViewItem.h"
#include "windows/search/outline/CodeOutlineListViewItem.h"
#include "windows/search/outline/HTMLPreviewPane.h"
#include "windows/search/outline/OutlineWindow.h"
#include "windows/search/outline/OutlineWindowInstaller.h"
#include "windows/search/outline/PreviewWebGuard.h"

#include "app/services/ToolWindowRoles.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebFrame>

using windowtest::MainWindowTest;

namespace outlinewindowtest {

// Writes small documents into a temporary folder, opens them in real code editors and reads back
// the outline rows, the data sheet and the rendered pages. outlineOf carries a document from file
// to editor to updateOutline, after which top() gives the first row. setCaretLine moves the caret
// and reports the end of editing, which makes the selection follow. Rows count lines from 0 and
// the editor from 1, so numbers shift by one between them. Web pages load asynchronously, so the
// page tests wait for loadFinished before they read text.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Lists one level only, from the given row through its later siblings. A null row gives an empty
// list, which is what an element without children passes in.
QStringList texts(Q3ListViewItem* first)
{
    QStringList list;
    for (Q3ListViewItem* row = first; row; row = row->nextSibling())
        list << row->text(0);
    return list;
}

// Compares cache keys, which copies of one pixmap share. A missing pixmap never matches, not even
// another missing one, so two nulls cannot pass as the same icon.
bool samePixmap(const QPixmap* shown, const QPixmap* expected)
{
    return shown && expected && shown->cacheKey() == expected->cacheKey();
}

class OutlineWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow(true);
        installCodeEditor(window.get());
        installOutlineWindow(window.get());
        outline = qobject_cast<OutlineWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::Outline)));
        ASSERT_TRUE(outline);
        window->show();
        outline->show();
        // isVisible needs all parents shown as well, which is why the main window is shown first.
        // The check matters because a hidden outline window drops its document and leaves the tree
        // empty.
        ASSERT_TRUE(outline->isVisible());
    }

    CodeEdit* open(const QString& name, const QByteArray& text)
    {
        const QString path = directory.filePath(name);
        // A fatal failure inside writeFile returns from that helper only, so the load below still
        // runs and reports its own failure.
        writeFile(path, text);
        auto* editor = new CodeEdit(window.get());
        EXPECT_TRUE(editor->load(Path(path)));
        window->addEditor(editor);
        return editor;
    }
    // Opens the document and shows its outline.
    CodeEdit* outlineOf(const QString& name, const QByteArray& text)
    {
        CodeEdit* editor = open(name, text);
        outline->updateOutline(editor->path(), false);
        return editor;
    }
    Q3ListViewItem* top() const { return outline->tree()->firstChild(); }
    OutlineListViewItem* selected() const
    {
        // Null both when nothing is selected and when the selected row is of another class.
        return dynamic_cast<OutlineListViewItem*>(outline->tree()->selectedItem());
    }
    // Takes lines counted from 0, as rows do, and adds 1 for the editor. Calling editingFinished
    // directly makes the outline follow at once, without waiting for a timer.
    void setCaretLine(CodeEdit* editor, int line)
    {
        editor->moveCaretTo(line + 1, 0);
        outline->editingFinished();
    }

    QTemporaryDir directory;
    OutlineWindow* outline = nullptr;
};

const QByteArray xmlText = "<?xml version=\"1.0\"?>\n"           // 0
                           "<root>\n"                            // 1
                           "  <!-- a note -->\n"                 // 2
                           "  <reg b=\"2\" a=\"1\">text</reg>\n" // 3
                           "  <H1>t</H1>\n"                      // 4
                           "\n"                                  // 5
                           "  <p/>\n"                            // 6
                           "</root>\n";

TEST_F(OutlineWindowTest, XmlRowsTextsIconsAndColours)
{
    outlineOf(QStringLiteral("a.xml"), xmlText);
    auto* root = dynamic_cast<XMLOutlineListViewItem*>(top());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->line, 1);
    EXPECT_EQ(outline->tree()->childCount(), 1);
    // An element's text depends on its state. Closed, it adds its attributes and text to the name,
    // and an element with neither ends in a blank, as "p " does. Open, it shows the bare name,
    // because its content then has rows of its own.
    root->setOpen(true);
    EXPECT_EQ(root->text(0), QStringLiteral("root"));
    EXPECT_EQ(texts(root->firstChild()), QStringList({"a note", "reg b=\"2\" a=\"1\" text", "H1 t", "p "}));

    auto* comment = dynamic_cast<XMLOutlineListViewItem*>(root->firstChild());
    auto* reg = dynamic_cast<XMLOutlineListViewItem*>(comment->nextSibling());
    auto* h1 = dynamic_cast<XMLOutlineListViewItem*>(reg->nextSibling());
    EXPECT_EQ(comment->columnBrush(0), QColor(128, 128, 128));
    EXPECT_TRUE(samePixmap(comment->pixmap(0), greenDotIcon()));
    reg->setOpen(true);
    EXPECT_EQ(reg->text(0), QStringLiteral("reg"));
    // The attribute rows are sorted by name, a before b, although the file has b first. The closed
    // form above keeps the order of the file.
    EXPECT_EQ(texts(reg->firstChild()), QStringList({"a=1", "b=2", "text"}));
    // The marked part is the name at the start of the row: three characters for "reg" and one for
    // the attribute "a".
    EXPECT_EQ(reg->markedLength(), 3);
    EXPECT_EQ(reg->markedColour(), QColor(Qt::red));
    auto* attribute = dynamic_cast<XMLOutlineListViewItem*>(reg->firstChild());
    EXPECT_EQ(attribute->markedLength(), 1);
    EXPECT_EQ(attribute->markedColour(), QColor(0, 128, 0));
    EXPECT_EQ(attribute->pixmap(0), nullptr);
    // Names are matched case-sensitively: "H1" is no heading.
    EXPECT_TRUE(samePixmap(h1->pixmap(0), markupIcon()));
    EXPECT_TRUE(samePixmap(dynamic_cast<XMLOutlineListViewItem*>(h1->nextSibling())->pixmap(0), pilcrowIcon()));

    // The editor's text is read as UTF-8, so text outside Latin-1 stays.
    outlineOf(QStringLiteral("u.xml"), QStringLiteral("<r n=\"Ж\">温度 °C</r>\n").toUtf8());
    EXPECT_EQ(top()->text(0), QStringLiteral("r n=\"Ж\" 温度 °C"));
}

TEST_F(OutlineWindowTest, SelectionFollowsTheCaretAndTheSamePathKeepsTheTree)
{
    CodeEdit* editor = outlineOf(QStringLiteral("a.xml"), xmlText);
    struct Case {
        int caret;
        int selectedLine;
        QString selectedText;
    } cases[] = {
        {3, 3, QStringLiteral("reg b=\"2\" a=\"1\" text")}, // a row on the line
        {5, 4, QStringLiteral("t")},                        // the last row above
        {0, 1, QStringLiteral("root")},                     // above the first row (opened before)
    };
    for (const Case& c : cases) {
        setCaretLine(editor, c.caret);
        OutlineListViewItem* row = selected();
        ASSERT_TRUE(row) << c.caret;
        EXPECT_EQ(row->line, c.selectedLine) << c.caret;
        EXPECT_EQ(row->text(0), c.selectedText) << c.caret;
        EXPECT_TRUE(row->isBold()) << c.caret;
    }

    Q3ListViewItem* root = top();
    setCaretLine(editor, 3);
    Q3ListViewItem* reg = outline->tree()->selectedItem();
    reg->setOpen(true);
    // Not forced and for the same path, so the rows must be the very same objects: the pointers
    // taken before still match and reg stays open.
    outline->updateOutline(editor->path(), false);
    EXPECT_EQ(top(), root);
    EXPECT_TRUE(reg->isOpen());
    EXPECT_EQ(outline->tree()->selectedItem(), reg);

    // Forced, the tree is built again: the element is closed.
    QMetaObject::invokeMethod(outline, "refresh");
    // root and reg point to rows from before the rebuild, so the selection is fetched anew and
    // known by its text. The attributes in that text show that the element is closed.
    ASSERT_TRUE(outline->tree()->selectedItem());
    EXPECT_EQ(outline->tree()->selectedItem()->text(0), QStringLiteral("reg b=\"2\" a=\"1\" text"));
}

TEST_F(OutlineWindowTest, PressingARowMovesTheCaretToItsText)
{
    CodeEdit* editor = outlineOf(QStringLiteral("a.xml"), xmlText);
    Q3ListViewItem* reg = top()->firstChild()->nextSibling();
    // The slot is called by name, so the argument types have to be spelled as in its signature.
    // The last argument is the column.
    QMetaObject::invokeMethod(outline, "itemPressed", Q_ARG(Q3ListViewItem*, reg), Q_ARG(QPoint, QPoint()),
                              Q_ARG(int, 0));
    EXPECT_EQ(editor->caretLine(), 4);
    EXPECT_EQ(editor->caretColumn(), 3);
    // Another column does nothing; return navigates.
    editor->moveCaretTo(1, 0);
    QMetaObject::invokeMethod(outline, "itemPressed", Q_ARG(Q3ListViewItem*, reg), Q_ARG(QPoint, QPoint()),
                              Q_ARG(int, 1));
    EXPECT_EQ(editor->caretLine(), 1);
    emit outline->tree()->returnPressed(top());
    EXPECT_EQ(editor->caretLine(), 2);
}

TEST_F(OutlineWindowTest, BuilderIsChosenByTheCaseOfTheExtension)
{
    // The xml extension counts only in lower case, so b.XML has no rows, while d.QVPROJECT and
    // e.Wqp are recognised in other spellings.
    struct Case {
        const char* name;
        bool rows;
    } cases[] = {
        {"a.xml", true}, {"b.XML", false}, {"c.html", true}, {"d.QVPROJECT", true}, {"e.Wqp", true}, {"f.txt", false},
    };
    for (const Case& c : cases) {
        // The content is the same for each name, so only the extension can make the difference.
        // Where no rows are expected, those of the document before must be gone too.
        outlineOf(QString::fromLatin1(c.name), "<root><x/></root>\n");
        EXPECT_EQ(top() != nullptr, c.rows) << c.name;
    }
    // A C source named in capitals gets no outline either (no code index
    // is asked).
    outlineOf(QStringLiteral("g.C"), "int f(void) { return 0; }\n");
    EXPECT_EQ(top(), nullptr);
}

TEST_F(OutlineWindowTest, SavingRebuildsOnlyInRefreshOnSaveMode)
{
    CodeEdit* editor = outlineOf(QStringLiteral("a.xml"), "<root/>\n");
    CodeEdit* other = open(QStringLiteral("b.xml"), "<other/>\n");
    EnvironmentPropertyValue* mode = settings->windowsOutlinePreviewRefreshMode;
    ASSERT_TRUE(mode);
    // Changes the text in the editor but not the file on disk. The row "changed " at the end
    // therefore shows that a rebuild reads the editor.
    editor->setText(QStringLiteral("<changed/>\n"));

    // In mode 0 a save leaves the tree alone. In mode 1 it rebuilds, but only when the saved
    // editor is the one outlined, so saving b.xml has no effect.
    mode->setValue(0);
    outline->editorSaved(editor);
    EXPECT_EQ(top()->text(0), QStringLiteral("root "));
    mode->setValue(1);
    outline->editorSaved(other);
    EXPECT_EQ(top()->text(0), QStringLiteral("root "));
    outline->editorSaved(editor);
    EXPECT_EQ(top()->text(0), QStringLiteral("changed "));
}

TEST_F(OutlineWindowTest, RegisterDescriptionShowsTheDataSheetAndAPlainFileAnEmptyPage)
{
    action("OutlineWindowPreviewView")->setOn(true);
    const QByteArray registers = "<Processor name=\"CPU\">\n"
                                 " <RegisterGroup name=\"SCB\">\n"
                                 "  <Register name=\"CPUID\" size=\"4\" access=\"read-only\" address=\"0xE000ED00\">\n"
                                 "   <BitField name=\"REVISION\" start=\"0\" size=\"4\"/>\n"
                                 "  </Register>\n"
                                 " </RegisterGroup>\n"
                                 "</Processor>\n";
    CodeEdit* editor = outlineOf(QStringLiteral("cpu.xml"), registers);
    EXPECT_EQ(outline->pageStack()->visibleWidget(), outline->datasheetPane());
    ASSERT_EQ(outline->datasheetPane()->registerEntries().size(), 1);
    EXPECT_EQ(outline->datasheetPane()->registerEntries()[0].title, QStringLiteral("CPUID"));
    // Attributes have rows of their own ahead of the child elements. Each step down therefore
    // lands on a name attribute, and nextSibling moves past it: first to RegisterGroup, then to
    // Register.
    auto* cpuid =
        dynamic_cast<XMLOutlineListViewItem*>(top()->firstChild()->nextSibling()->firstChild()->nextSibling());
    ASSERT_TRUE(cpuid);
    EXPECT_EQ(cpuid->elementName(), QStringLiteral("Register"));
    EXPECT_EQ(cpuid->address(), 0xE000ED00u);
    // The position is used in the scroll check below, which needs the register to have a place in
    // the sheet.
    EXPECT_GE(cpuid->sheetPosition(), 0);
    // The caret on the bit field scrolls the sheet to its register.
    setCaretLine(editor, 3);
    // The sheet stops 10 units above the register, within the range of the scroll bar. A position
    // of 4 would give -6 and become 0, and a sheet too short to scroll that far stops at its
    // maximum.
    EXPECT_EQ(outline->datasheetPane()->verticalScrollBar()->value(),
              qBound(0, cpuid->sheetPosition() - 10, outline->datasheetPane()->verticalScrollBar()->maximum()));

    // The sheet of the document before must be emptied as well as hidden, so both the visible page
    // and the entries are checked.
    outlineOf(QStringLiteral("plain.xml"), "<plain/>\n");
    EXPECT_EQ(outline->pageStack()->visibleWidget(), outline->htmlView());
    EXPECT_TRUE(outline->htmlView()->htmlView()->page()->mainFrame()->toPlainText().isEmpty());
    EXPECT_TRUE(outline->datasheetPane()->registerEntries().isEmpty());
}

// A CMSIS-SVD file's outline is the register tree the debugger reads from
// it, core peripherals included, and its data sheet the preview; a file
// that is no device description gets no rows.
TEST_F(OutlineWindowTest, DeviceDescriptionShowsItsRegistersDataSheet)
{
    action("OutlineWindowPreviewView")->setOn(true);
    QFile svd(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/ARM_SAMPLE/CMSDK_CM3.svd"));
    ASSERT_TRUE(svd.open(QIODevice::ReadOnly));
    // Copied under a name with a capital extension, so this also shows that SVD files are
    // recognised in upper case.
    outlineOf(QStringLiteral("CMSDK_CM3.SVD"), svd.readAll());
    EXPECT_EQ(outline->pageStack()->visibleWidget(), outline->datasheetPane());
    auto* processor = dynamic_cast<XMLOutlineListViewItem*>(top());
    ASSERT_TRUE(processor);
    // The root element of an SVD file is device. A Processor row shows that the tree comes from
    // the register description made out of the file, not from its own elements.
    EXPECT_EQ(processor->elementName(), QStringLiteral("Processor"));
    QStringList titles;
    for (const DatasheetRegister& entry : outline->datasheetPane()->registerEntries())
        titles << entry.title;
    // xmllint counts the file's own registers; the core groups come on top.
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--xpath"), QStringLiteral("count(//register)"), svd.fileName()});
    // xmllint may not be installed. waitForFinished is then false and the count is left out, while
    // the checks on names below still run.
    if (xmllint.waitForFinished(30000) && xmllint.exitCode() == 0) {
        // Strictly greater, because the core registers are added to those of the file.
        EXPECT_GT(titles.size(), QString::fromLatin1(xmllint.readAllStandardOutput()).trimmed().toInt());
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("RELOAD")) && titles.contains(QStringLiteral("CPUID")))
        << titles.join(QLatin1Char(',')).toStdString();

    for (const char* broken : {"<device><peripherals>\n", "not xml at all"}) {
        // The hash gives each broken text a file name of its own. The same path again, unforced,
        // would keep the tree already there and test nothing.
        outlineOf(QString::number(qHash(QByteArray(broken))) + QStringLiteral(".svd"), broken);
        EXPECT_EQ(top(), nullptr) << broken;
        EXPECT_TRUE(outline->datasheetPane()->registerEntries().isEmpty()) << broken;
        EXPECT_EQ(outline->pageStack()->visibleWidget(), outline->htmlView()) << broken;
    }
}

TEST_F(OutlineWindowTest, DeviceTreeAndDocumentationMarkupRows)
{
    outlineOf(QStringLiteral("board.dts_compiled"), "/dts-v1/;\n\n/ {\n\tmodel = \"a {b}\";\n\tH1 {\n\t};\n};\n");
    Q3ListViewItem* slash = top();
    ASSERT_TRUE(slash);
    slash->setOpen(true);
    // The braces inside the quoted value open no node, so model stays one row with its text whole
    // and H1 is its sibling.
    EXPECT_EQ(texts(slash->firstChild()), QStringList({"model=\"a {b}\"", "H1 "}));
    EXPECT_TRUE(samePixmap(slash->firstChild()->nextSibling()->pixmap(0), bracesIcon()));

    outlineOf(QStringLiteral("guide.dg"), "\\split\n\\title Start\n\\section One\n\\task Two\n");
    auto* chapter = dynamic_cast<DocGenOutlineListViewItem2*>(top());
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->text(0), QStringLiteral("Start"));
    EXPECT_EQ(chapter->line, 1);
    EXPECT_TRUE(samePixmap(chapter->pixmap(0), largeNavySquareIcon()));
    EXPECT_EQ(texts(chapter->firstChild()), QStringList({"One", "Two"}));
}

TEST_F(OutlineWindowTest, AHiddenWindowForgetsItsDocument)
{
    CodeEdit* editor = outlineOf(QStringLiteral("a.xml"), xmlText);
    outline->hide();
    outline->updateOutline(editor->path(), false);
    EXPECT_EQ(top(), nullptr);
    EXPECT_TRUE(outline->currentDocument().isEmpty());
    outline->show();
    // Unforced, this builds rows only because hiding cleared the remembered path. Had the path
    // been kept, the window would take the document as already shown and stay empty.
    outline->updateOutline(editor->path(), false);
    EXPECT_NE(top(), nullptr);
}

// What an outside page may reach: a listener on loopback sees no request,
// scripts do not run, and only files of the document's folder may load.
TEST_F(OutlineWindowTest, OutsideHtmlLoadsNothingAndRunsNoScript)
{
    // Listens on a free port chosen by the system and never accepts a connection, so one that is
    // made stays pending until the check.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    // The page tries a stylesheet, an image and a frame from the listener, and a script that would
    // change the title.
    const QByteArray page = "<html><head><title>page</title><link rel=\"stylesheet\" href=\"" + url +
                            "/s.css\"></head><body><img src=\"" + url + "/i.png\"><iframe src=\"" + url +
                            "/f.html\"></iframe><script>document.title = 'ran';</script><p>shown</p></body></html>";
    // Set up before the document is opened, so a load that finishes early is still counted.
    QSignalSpy loaded(outline->htmlView()->htmlView(), &QWebView::loadFinished);
    outlineOf(QStringLiteral("page.html"), page);
    // wait only notices signals that come after it starts, so it is skipped when the load has
    // already finished.
    if (loaded.count() == 0)
        loaded.wait(3000);
    QElapsedTimer timer;
    timer.start();
    // A late request would become visible only while events are processed, so the loop runs for
    // 1.5 seconds before the absence of connections is accepted as a result.
    while (timer.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_GT(loaded.count(), 0);
    QWebFrame* frame = outline->htmlView()->htmlView()->page()->mainFrame();
    EXPECT_TRUE(frame->toPlainText().contains(QStringLiteral("shown")));
    // The title is still the one from the markup; had the script run, it would be "ran".
    EXPECT_EQ(frame->title(), QStringLiteral("page"));

    PreviewNetworkAccessManager guard(nullptr);
    guard.setAllowedDirectory(directory.path());
    writeFile(directory.filePath(QStringLiteral("inside.png")), "x");
    EXPECT_TRUE(guard.allows(QUrl::fromLocalFile(directory.filePath(QStringLiteral("inside.png")))));
    // As text, this path begins with the allowed folder. It is refused only if the parent steps
    // are resolved before the comparison.
    EXPECT_FALSE(guard.allows(QUrl::fromLocalFile(directory.filePath(QStringLiteral("../../etc/hostname")))));
    EXPECT_FALSE(guard.allows(QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))));
    EXPECT_FALSE(guard.allows(QUrl(QString::fromLatin1(url))));
}

// Adds a preview pane of its own beside the outline window. The pane has no parent, so the
// unique_ptr alone owns it, and it is released before the base class tears down the window whose
// editors it follows. It is shown because a hidden pane renders nothing.
class HTMLPreviewPaneTest : public OutlineWindowTest {
protected:
    void SetUp() override
    {
        OutlineWindowTest::SetUp();
        pane = std::make_unique<HTMLPreviewPane>(nullptr, "preview");
        pane->resize(300, 200);
        pane->show();
    }
    void TearDown() override
    {
        pane.reset();
        OutlineWindowTest::TearDown();
    }
    std::unique_ptr<HTMLPreviewPane> pane;
};

TEST_F(HTMLPreviewPaneTest, EditsWithinHalfASecondRenderOnceAfterTheLast)
{
    CodeEdit* editor = open(QStringLiteral("page.html"), "<p>one</p>");
    QWebView* view = pane->htmlView()->htmlView();
    QSignalSpy finished(view, &QWebView::loadFinished);
    pane->setCodeEdit(editor);
    EXPECT_EQ(pane->followedEditor(), editor);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(3000));
    // The number of loads so far is the base for the later checks, which count only what edits
    // add.
    const int first = finished.count();
    const auto shown = [view] { return view->page()->mainFrame()->toPlainText(); };
    EXPECT_EQ(shown(), QStringLiteral("one"));

    editor->setText(QStringLiteral("<p>two</p>"));
    // Calls come at 0, 100 and 200 ms and the loop ends at 300. Each call must start the half
    // second anew: counted from the first call, the page would render at 500 ms, before the check
    // at about 600 ms.
    for (int i = 0; i < 3; ++i) {
        pane->editingFinished();
        QTest::qWait(100);
    }
    // 400 ms after the last call nothing has been rendered; 800 ms after
    // it, once.
    QTest::qWait(300);
    EXPECT_EQ(finished.count(), first);
    EXPECT_EQ(shown(), QStringLiteral("one"));
    QTest::qWait(400);
    // One more load for three calls, and it shows the text the editor held when the timer fired.
    EXPECT_EQ(finished.count(), first + 1);
    EXPECT_EQ(shown(), QStringLiteral("two"));

    // A text file leaves the page in place; two dots before "html" is no
    // HTML file.
    pane->setCodeEdit(open(QStringLiteral("notes.txt"), "text"));
    pane->setCodeEdit(open(QStringLiteral("a.b.html"), "<p>dotted</p>"));
    EXPECT_EQ(pane->followedEditor(), editor);

    // Hidden, a timer that fires renders nothing.
    editor->setText(QStringLiteral("<p>three</p>"));
    // Called while the pane is still visible, so the timer is already running when the pane is
    // hidden. The 800 ms wait outlasts its half second.
    pane->editingFinished();
    pane->hide();
    QTest::qWait(800);
    EXPECT_EQ(finished.count(), first + 1);
    EXPECT_EQ(shown(), QStringLiteral("two"));
    pane->setCodeEdit(editor);
    // A hidden pane follows no editor: handing it an HTML document clears the one it had.
    EXPECT_EQ(pane->followedEditor(), nullptr);
}

} // namespace outlinewindowtest

// The debugger's disassembly view and the disassembly window on the real
// main window, over a debugger whose listing, cache and widening are the
// debugger's own; and the listing's colouring parser.

#include "ListingDebugger.h"

#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/breakpoints/BreakpointsInstaller.h"
#include "windows/debug/disassembly/DisassemblyCodeEdit.h"
#include "windows/debug/disassembly/DisassemblyCodeEditParser.h"
#include "windows/debug/disassembly/DisassemblyWindow.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoScrollBar.h"
#include "gui/widgets/SearchBox.h"

#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <random>

using windowtest::MainWindowTest;

namespace {

class DisassemblyViewTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new ListingWindow; });
        makeWindow(true);
        target = static_cast<ListingWindow*>(window.get());
        target->setState(RezovoWindow::Stopped);
        installBreakpointWindow(target);
        disassembly = new DisassemblyWindow(QStringLiteral("Disassembly"), QIcon(), QStringLiteral("Disassembly"),
                                            target, "Disassembly", 0);
        view = disassembly->disassemblyCodeEdit();
        disassembly->resize(500, 300);
        target->show();
        disassembly->show();
    }
    void TearDown() override
    {
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }

    ListingDebugger& listing() { return target->listing; }
    quint32 caretAddress() { return view->lineAddress(view->caretLine() - 1); }
    QStringList debuggerLines()
    {
        QStringList lines;
        listing().disassemblyLines(lines);
        return lines;
    }
    // The texts of the context menu's items at the point of the view; empty
    // when no menu opened.
    QStringList contextMenuTexts()
    {
        QStringList texts;
        QTimer::singleShot(0, [&texts] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    texts << action->text();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 10), view->mapToGlobal(QPoint(40, 10)));
        QApplication::sendEvent(view, &event);
        return texts;
    }

    ListingWindow* target = nullptr;
    DisassemblyWindow* disassembly = nullptr;
    DisassemblyCodeEdit* view = nullptr;
};

} // namespace

TEST_F(DisassemblyViewTest, LocatingShowsTheDebuggersListingAndMarksTheExecutionLine)
{
    view->locateAddress(0x2000, true);
    EXPECT_EQ(view->textLines(), debuggerLines());
    const int line = listing().lineOfAddress(0x2000);
    ASSERT_GT(line, 1);
    EXPECT_EQ(view->caretLine(), line);
    EXPECT_EQ(view->highlightedLine(), line - 1);
    EXPECT_EQ(view->caretColumn(), 0);
    // The label above the instruction has no address.
    EXPECT_EQ(view->textLines().at(line - 2), QStringLiteral("<main>"));
    EXPECT_EQ(view->lineAddress(line - 2), 0xFFFFFFFFu);
    EXPECT_EQ(view->lineAddress(line - 1), 0x2000u);

    // The same listing again: the text stays (its line marks survive), only
    // the caret and the mark move.
    view->setLineBookmark(0, 1);
    view->locateAddress(0x2010, false);
    EXPECT_TRUE(view->document.lineRecord(0)->flags & CodeEditLine::Bookmark);
    EXPECT_EQ(caretAddress(), 0x2010u);
    EXPECT_EQ(view->highlightedLine(), -1);
}

TEST_F(DisassemblyViewTest, MovingPastEitherEndWidensTheListing)
{
    view->locateAddress(0x2000, false);
    view->gotoLine(1, 1);
    view->setTopLine(0);
    const int before = view->lineCount();
    // Caret up on the first line: 256 more bytes above, the caret one line
    // above the instruction it was on.
    view->lineUp();
    EXPECT_EQ(view->lineCount(), before + 128);
    EXPECT_EQ(caretAddress(), 0x1F00u - 2);

    // The scroll bar's up arrow in the same place keeps the caret on its
    // instruction.
    view->gotoLine(1, 1);
    view->setTopLine(0);
    emit view->verticalScrollBar->moveUp();
    EXPECT_EQ(view->lineCount(), before + 256);
    EXPECT_EQ(caretAddress(), 0x1E00u);

    // The wheel at the bottom moves one line down and widens at the end.
    const int count = view->lineCount();
    view->gotoLine(count, 1);
    view->setTopLine(count);
    ASSERT_TRUE(view->isAtBottom());
    const quint32 last = caretAddress();
    view->scrollWindow(1);
    EXPECT_EQ(view->lineCount(), count + 128);
    EXPECT_EQ(caretAddress(), last + 2);
}

TEST_F(DisassemblyViewTest, HiddenViewCatchesUpWithTheLastLocationWhenShown)
{
    disassembly->hide();
    for (quint32 address : {0x1100u, 0x2000u, 0x3000u})
        view->locateAddress(address, true);
    EXPECT_EQ(view->textLines(), QStringList());
    EXPECT_TRUE(view->refreshPending());
    disassembly->show();
    EXPECT_FALSE(view->refreshPending());
    EXPECT_EQ(caretAddress(), 0x3000u);
    EXPECT_EQ(view->textLines(), debuggerLines());
}

TEST_F(DisassemblyViewTest, OnlyTheListingSettingsRebuildTheListing)
{
    view->locateAddress(0x2000, false);
    const int clears = listing().cacheClears;
    emit settings->settingChanged(QStringLiteral("Environment/Debugger/Disassembly Show Source"));
    EXPECT_EQ(listing().cacheClears, clears + 1);
    EXPECT_EQ(view->textLines(), debuggerLines());
    emit settings->settingChanged(QStringLiteral("Environment/Debugger/Show Data Tips"));
    EXPECT_EQ(listing().cacheClears, clears + 1);
}

TEST_F(DisassemblyViewTest, BreakpointsAreAddressBreakpointsOfTheBreakpointWindow)
{
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    ASSERT_NE(breakpoints, nullptr);
    view->locateAddress(0x800, false);
    const int line = view->caretLine() - 1;
    ASSERT_EQ(view->lineAddress(line), 0x800u);
    bool trace = true;
    // A row text with leading zeros is another breakpoint.
    breakpoints->setBreakpoint(Path(QStringLiteral("disassembly")), -1, QStringLiteral("0x0800"), BreakpointEnabled);
    EXPECT_EQ(view->breakpointState(line, nullptr, &trace), BreakpointRemoved);
    EXPECT_FALSE(trace);
    view->setLineBreakpoint(line, BreakpointEnabled);
    ASSERT_NE(breakpoints->findBreakpointByText(QStringLiteral("0x800")), nullptr);
    EXPECT_EQ(view->breakpointState(line, nullptr, &trace), BreakpointEnabled);
    // The editor's own toggle goes the same way.
    view->toggleBreakpoint();
    EXPECT_EQ(view->breakpointState(line, nullptr, &trace), BreakpointRemoved);

    target->active = false;
    EXPECT_EQ(view->breakpointState(line, nullptr, &trace), BreakpointRemoved);
    EXPECT_EQ(view->lineAddress(line), 0xFFFFFFFFu);
}

// Counts the paint events of a widget and its children.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget)
    {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// A breakpoint changed elsewhere (a file's listing, the breakpoints window)
// redraws the view's marks, also when the breakpoint window came after the
// view, as it does in the application.
TEST_F(DisassemblyViewTest, BreakpointsChangedElsewhereRedrawTheMarks)
{
    BreakpointWindow* later = installBreakpointWindow(target);
    ASSERT_EQ(BreakpointWindow::instance(), later);
    disassembly->hide();
    disassembly->show();
    view->locateAddress(0x800, false);
    QApplication::processEvents();
    PaintCounter counter(view);
    for (const int state : {int(BreakpointEnabled), int(BreakpointDisabled), int(BreakpointRemoved)}) {
        counter.paints = 0;
        later->setBreakpoint(0x800u, state);
        QApplication::processEvents();
        EXPECT_GT(counter.paints, 0) << "state " << state;
    }
}

TEST_F(DisassemblyViewTest, RunToCursorAndSetNextStatementTakeTheCaretLinesAddress)
{
    view->locateAddress(0x2000, false);
    EXPECT_TRUE(view->runToCursor());
    EXPECT_TRUE(view->setNextStatement());
    EXPECT_EQ(listing().breakpointExpressions, QStringList{QStringLiteral("0x2000")});
    EXPECT_EQ(listing().nextStatements, QList<quint32>{0x2000});
    // The label line has no address.
    view->gotoLine(view->caretLine() - 1, 1);
    EXPECT_FALSE(view->runToCursor());
    EXPECT_FALSE(view->setNextStatement());
    EXPECT_EQ(listing().nextStatements.size(), 1);
}

TEST_F(DisassemblyViewTest, ContextMenuFollowsTheSession)
{
    view->locateAddress(0x2000, false);
    const QStringList stopped = contextMenuTexts();
    ASSERT_FALSE(stopped.isEmpty());
    EXPECT_EQ(stopped.last(), QStringLiteral("Refresh"));
    EXPECT_EQ(stopped.size(), 4);
    EXPECT_FALSE(stopped.contains(QStringLiteral("Disassembl&y Mode")));

    target->setState(RezovoWindow::Running);
    listing().modes = QStringList{QStringLiteral("Thumb"), QStringLiteral("ARM")};
    const QStringList running = contextMenuTexts();
    EXPECT_EQ(running.size(), 3);
    EXPECT_TRUE(running.contains(QStringLiteral("Disassembl&y Mode")));

    target->active = false;
    EXPECT_TRUE(contextMenuTexts().isEmpty());
}

TEST_F(DisassemblyViewTest, LocateFieldEvaluatesAndDescribesTheCaret)
{
    SearchBox* field = disassembly->locateEdit();
    const quint32 start = view->locatedAddress();
    struct Case {
        const char* typed;
        quint32 located;
    };
    // A malformed text and one that yields no value locate nothing.
    for (const Case& c : {Case{"1 +", start}, Case{"void", start}, Case{"  main  ", 0x2000}, Case{"0x800", 0x800}}) {
        field->lineEdit()->setText(QString::fromLatin1(c.typed));
        emit field->lineEdit()->returnPressed();
        EXPECT_EQ(view->locatedAddress(), c.located) << c.typed;
        EXPECT_TRUE(field->text().isEmpty());
    }
    EXPECT_EQ(listing().evaluated.at(2), QStringLiteral("main"));
    EXPECT_EQ(field->lineEdit()->description(), QStringLiteral("0x800"));

    view->locateAddress(0x2000, false);
    view->gotoLine(view->caretLine() - 1, 1);
    EXPECT_EQ(field->lineEdit()->description(), QStringLiteral("main"));
    view->gotoLine(view->caretLine() + 3, 1);
    EXPECT_EQ(field->lineEdit()->description(), QStringLiteral("main + 0x4"));

    // The listing's end: a label after the last instruction. A caret on it,
    // below every instruction line, keeps the last description.
    listing().symbols.insert(ListingDebugger::kEnd, QStringLiteral("past"));
    view->locateAddress(ListingDebugger::kEnd - 2, false);
    EXPECT_EQ(field->lineEdit()->description(), QStringLiteral("main + 0xdffe"));
    ASSERT_EQ(view->textLines().last(), QStringLiteral("<past>"));
    view->gotoLine(view->lineCount(), 1);
    EXPECT_EQ(view->lineAddress(view->caretLine() - 1), 0xFFFFFFFFu);
    EXPECT_EQ(field->lineEdit()->description(), QStringLiteral("main + 0xdffe"));

    disassembly->reset();
    EXPECT_EQ(field->lineEdit()->description(), QStringLiteral("Location"));
    EXPECT_EQ(view->lineCount(), 0);
    EXPECT_EQ(view->highlightedLine(), -1);
}

TEST(DisassemblyCodeEditParser, ClassifiesLinesByTheirStart)
{
    struct Case {
        const char* line;
        DisassemblyCodeEditParser::LineKind kind;
    };
    for (const Case& c : {Case{"<main>", DisassemblyCodeEditParser::LabelLine},
                          Case{"--- main.c -- 12 -------", DisassemblyCodeEditParser::SourceHeaderLine},
                          Case{"    push {r7, lr}", DisassemblyCodeEditParser::InstructionLine},
                          Case{"    12: int x;", DisassemblyCodeEditParser::SourceTextLine},
                          Case{"    b", DisassemblyCodeEditParser::InstructionLine},
                          Case{"   x", DisassemblyCodeEditParser::SourceTextLine},
                          Case{"int x = 1;", DisassemblyCodeEditParser::SourceTextLine},
                          Case{"", DisassemblyCodeEditParser::SourceTextLine}}) {
        const QString text = QString::fromLatin1(c.line);
        EXPECT_EQ(DisassemblyCodeEditParser::lineKind(text.utf16()), c.kind) << c.line;
    }
}

namespace {

// The characters of the parser's output with the style each one is drawn in.
QVector<QPair<ushort, ushort>> styled(const QString& line)
{
    DisassemblyCodeEditParser parser;
    std::vector<ushort> out(size_t(codeEditBufferSize(line.size())), 0xEEEE);
    int braces = 0;
    ushort* end = parser.nextToken(line.utf16(), out.data(), &braces);
    EXPECT_LE(end - out.data(), codeEditBufferSize(line.size()));
    // Read as the editor's painter reads it: up to the first 0 unit.
    QVector<QPair<ushort, ushort>> result;
    ushort style = StyleText;
    for (const ushort* p = out.data(); *p; ++p) {
        if (*p == styleEscape) {
            if (!p[1])
                break;
            style = *++p;
        } else {
            result.append({*p, style});
        }
    }
    return result;
}

} // namespace

TEST(DisassemblyCodeEditParser, DrawsHeaderDashesAndColoursSymbols)
{
    for (const auto& c : styled(QStringLiteral("--- a.c -- 1 ---"))) {
        EXPECT_NE(c.first, ushort('-'));
    }
    EXPECT_EQ(styled(QStringLiteral("---")).at(0).first, ushort(0x2014));

    const auto instruction = styled(QStringLiteral("    bl 0x2000 <main+0x4>"));
    QString symbols;
    QString mnemonic;
    for (const auto& c : instruction) {
        if (c.second == StyleFunction)
            symbols += QChar(c.first);
        if (c.second == StyleDisassembly)
            mnemonic += QChar(c.first);
    }
    EXPECT_EQ(symbols, QStringLiteral("<main+0x4>"));
    EXPECT_EQ(mnemonic, QStringLiteral("bl"));
    // Every character is drawn, operands included.
    EXPECT_EQ(instruction.size(), 24);
}

TEST(DisassemblyCodeEditParser, AnyLineStaysInsideItsBuffer)
{
    // Listing lines come from the debugger: any length, any characters.
    std::mt19937 random(94);
    const ushort alphabet[] = {'<', '>', ' ', '-', ':', '+', 'a', styleEscape, 0x2014, 0xD800};
    for (int round = 0; round < 2000; ++round) {
        QString line;
        const int length = int(random() % 80);
        for (int i = 0; i < length; ++i)
            line += QChar(alphabet[random() % (sizeof alphabet / sizeof *alphabet)]);
        const auto out = styled(line);
        ASSERT_EQ(out.size(), line.size()) << line.toStdString();
    }
}

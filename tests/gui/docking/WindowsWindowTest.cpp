// The windows window and the window selector over documents held by the
// dock-site groups of the test frame.

#include "WindowGroupTestSupport.h"

#include "gui/core/FileType.h"
#include "gui/docking/WindowSelector.h"
#include "gui/docking/WindowsWindow.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/MessageBoxTitleLabel.h"

#include "images/Pixmaps.h"
#include "qtx/q3/Q3Action.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {

// A document that refuses to close, as when the user cancels saving it.
class RefusingDocument : public FakeDocument {
public:
    using FakeDocument::FakeDocument;
    // Returns false and leaves the object alive, whereas FakeDocument::close() deletes the
    // document. A test may therefore still read a RefusingDocument after trying to close it.
    bool close(bool force) override
    {
        (void)force;
        refused++;
        return false;
    }
    // Counted per object, unlike the static closeCalls of the base, so no reset is needed between
    // tests.
    int refused = 0;
};

// The main window's stand-in that lists its documents in activation order.
class DocumentsFrame : public TestFrame {
public:
    // The order is that in which the test placed its documents. Raising a window in its group does
    // not change it, so a list index here equals the index in documents as long as nothing was
    // deleted.
    QList<Edit*> editorActivationList() const override
    {
        QList<Edit*> live;
        // A deleted document leaves a null QPointer behind, which is skipped. Tests can therefore
        // delete a document directly and then call refresh() without unregistering it first.
        for (const QPointer<QWidget>& widget : documents)
            if (widget)
                live.append(editOf(widget));
        return live;
    }
    // Returns null until a test assigns active, and again once that document is destroyed, because
    // active is a QPointer. Opening a document does not make it the active one here.
    Edit* activeEdit(bool useCurrentGroup) const override
    {
        (void)useCurrentGroup;
        return active ? editOf(active) : nullptr;
    }

    // The default of -1 stands for an unknown size or line count; the windows window shows such a
    // cell as empty text. The returned pointer dangles once the document has been closed or
    // deleted.
    FakeDocument* open(const QString& path, qint64 bytes = -1, int lines = -1)
    {
        auto* document = new FakeDocument(path);
        document->bytes = bytes;
        document->lines = lines;
        place(document);
        return document;
    }
    // Separate from open() so that a test can add a document of its own class, such as
    // RefusingDocument. A document added to the group by other means is missing from
    // editorActivationList().
    void place(FakeDocument* document)
    {
        site("DockEditLeft")->addWindow(document, WindowGroup::ShowCurrent);
        documents.append(document);
    }

    // Entries are never removed, so the indices stay stable: after documents[3] is deleted it
    // reads as null and documents[0] to documents[2] still name the same files.
    QList<QPointer<QWidget>> documents;
    QPointer<QWidget> active;
};

// Replaces the global file filter list for the length of a test, so that the type folders depend
// only on the two filters set here. Files matching neither land in the folder for other files.
class WindowsListTest : public WindowGroupTest {
protected:
    void SetUp() override
    {
        WindowGroupTest::SetUp();
        savedFilters = fileFilterList;
        // Starts from an empty list, because filters already present would add folders or claim
        // extensions that the tests expect to be unmatched, such as zzz.
        fileFilterList = FileFilterList();
        fileFilterList.addFilter(QStringLiteral("C Files|c;h"));
        fileFilterList.addFilter(QStringLiteral("Assembler Files|s;S;asm"));
    }
    void TearDown() override
    {
        fileFilterList = savedFilters;
        WindowGroupTest::TearDown();
    }

    // Searches by the full property name, including the Environment prefix, and returns null when
    // nothing matches. It needs the settings object that the base SetUp() creates.
    EnvironmentPropertyValue* setting(const char* name) const
    {
        for (EnvironmentPropertyValue* value : settings->allValues())
            if (value->propertyClass()->name() == QLatin1String(name))
                return value;
        return nullptr;
    }
    // The name must be that of an existing property, since the result of the lookup is used
    // directly. The value is given as its text, for example Yes or By Type, and an open window
    // reacts before the call returns.
    void set(const char* name, const QString& text) { setting(name)->setValue(text); }

    // Walks only the top level in sibling order, so a grouped list yields its folder names and a
    // flat one its documents. The result therefore checks both content and order.
    static QStringList topTexts(RezovoListView* list)
    {
        QStringList texts;
        for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling())
            texts << item->text(0);
        return texts;
    }
    // Accepts null and then returns an empty list, so a folder that was not found shows up as a
    // failed comparison and not as a crash.
    static QStringList childTexts(Q3ListViewItem* folder)
    {
        QStringList texts;
        for (Q3ListViewItem* item = folder ? folder->firstChild() : nullptr; item; item = item->nextSibling())
            texts << item->text(0);
        return texts;
    }
    static Q3Action* action(QObject* window, const char* name)
    {
        return window->findChild<Q3Action*>(QLatin1String(name));
    }

    FileFilterList savedFilters;
};

TEST_F(WindowsListTest, SizeColumnsFollowTheSetting)
{
    DocumentsFrame frame;
    // The line count has seven digits so that both thousands separators appear in the expected
    // cell text.
    frame.open(QStringLiteral("/w/main.c"), 2048, 1234567);
    WindowsWindow window(QStringLiteral("Windows"), QIcon(), QStringLiteral("Windows"));
    RezovoListView* list = window.listView();
    EXPECT_EQ(window.defaultDockSite(QStringLiteral("Debug")), QStringLiteral("DockRightMiddle"));
    // The dock toolbar comes from the GUI definition's strip.
    EXPECT_GE(window.dockToolbar()->findChildren<QToolButton*>().size(), 5);
    ASSERT_EQ(list->columns(), 3);
    EXPECT_EQ(list->columnText(1), QStringLiteral("Lines"));
    EXPECT_EQ(list->columnText(2), QStringLiteral("Size"));
    EXPECT_FALSE(list->isHeaderHidden());
    EXPECT_TRUE(list->gridLines() & RezovoListView::VerticalGridLines);
    // The list is grouped by default, so the document's item lies inside a folder and findItem()
    // has to descend from the first top-level item to reach it.
    Q3ListViewItem* item = WindowsWindow::findItem(list->firstChild(), editOf(frame.documents[0]));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(1), QStringLiteral("1,234,567 "));
    EXPECT_TRUE(item->text(2).endsWith(QStringLiteral("B "))) << item->text(2).toStdString();

    set("Environment/Windows/Show Sizes", QStringLiteral("No"));
    EXPECT_EQ(list->columns(), 1);
    EXPECT_TRUE(list->isHeaderHidden());
    EXPECT_FALSE(list->gridLines() & RezovoListView::VerticalGridLines);
    set("Environment/Windows/Show Sizes", QStringLiteral("Yes"));
    EXPECT_EQ(list->columns(), 3);
    EXPECT_FALSE(list->isHeaderHidden());
    // The item pointer was taken before the columns were removed and added again. Reading it here
    // relies on the setting changing only the columns and not rebuilding the items.
    EXPECT_EQ(item->text(1), QStringLiteral("1,234,567 "));
}

TEST_F(WindowsListTest, GroupingFoldersAndFlatList)
{
    DocumentsFrame frame;
    frame.open(QStringLiteral("/w/main.c"));
    frame.open(QStringLiteral("/w/board.h"));
    frame.open(QStringLiteral("/w/notes.zzz"));
    frame.open(QStringLiteral("/w/start.s"));
    WindowsWindow window(QStringLiteral("Windows"), QIcon(), QStringLiteral("Windows"));
    RezovoListView* list = window.listView();
    EXPECT_EQ(window.isGrouped(), 1);
    EXPECT_TRUE(action(&window, "WindowGroupByType")->isOn());
    EXPECT_TRUE(list->rootIsDecorated());
    // The opening parenthesis sorts before the letters, which puts the folder for unmatched files
    // first.
    EXPECT_EQ(topTexts(list), (QStringList{"(Other Files)", "Assembler Files", "C Files"}));
    Q3ListViewItem* cFolder = list->findItem(QStringLiteral("C Files"), 0);
    EXPECT_EQ(childTexts(cFolder), (QStringList{"board.h", "main.c"}));
    EXPECT_TRUE(cFolder->isOpen());
    // Equal cache keys mean that both are the same shared pixmap, so no pixels need comparing.
    EXPECT_EQ(cFolder->pixmap(0)->cacheKey(), folderOpenIcon()->cacheKey());
    EXPECT_EQ(childTexts(list->findItem(QStringLiteral("(Other Files)"), 0)), QStringList{"notes.zzz"});

    // The action switches the setting, which rebuilds the list flat.
    action(&window, "WindowListAlphabetically")->setOn(true);
    // The two numbers run in opposite directions: the stored choice 1 is the alphabetical list,
    // for which isGrouped() returns 0.
    EXPECT_EQ(setting("Environment/Windows/Grouping")->intValue(), 1);
    EXPECT_EQ(window.isGrouped(), 0);
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(topTexts(list), (QStringList{"board.h", "main.c", "notes.zzz", "start.s"}));

    // Closing the last document of a folder removes the folder at the next refresh.
    set("Environment/Windows/Grouping", QStringLiteral("By Type"));
    EXPECT_EQ(window.isGrouped(), 1);
    // Index 3 is start.s, the only assembler file, so its folder becomes empty. Deleting it
    // directly bypasses close(), and the list catches up in refresh().
    delete frame.documents[3];
    window.refresh();
    EXPECT_EQ(topTexts(list), (QStringList{"(Other Files)", "C Files"}));

    // A heading folder is selectable never and closes never.
    SimpleFolderItem heading(list, nullptr, QStringLiteral("Heading"), true);
    heading.setOpen(false);
    EXPECT_TRUE(heading.isOpen());
    EXPECT_FALSE(heading.isSelectable());
    EXPECT_EQ(heading.pixmap(0), nullptr);
}

TEST_F(WindowsListTest, CellsTheActiveItemAndSizeOrder)
{
    DocumentsFrame frame;
    set("Environment/Windows/Grouping", QStringLiteral("Alphabetical"));
    // Sizes and line counts are ranked differently on purpose: big.c has the most bytes but only
    // 40 lines, while middle.c has 10000 bytes and 500 lines. Sorting by the wrong column would
    // thus give a different order.
    FakeDocument* big = frame.open(QStringLiteral("/w/big.c"), 2000000, 40);
    FakeDocument* small = frame.open(QStringLiteral("/w/small.c"), 900, 3);
    FakeDocument* middle = frame.open(QStringLiteral("/w/middle.c"), 10000, 500);
    FakeDocument* unknown = frame.open(QStringLiteral("/w/unknown.c"));
    middle->modified = true;
    // Set before the window is built, so that its first filling already selects this document's
    // item.
    frame.active = small;
    WindowsWindow window(QStringLiteral("Windows"), QIcon(), QStringLiteral("Windows"));
    RezovoListView* list = window.listView();

    Q3ListViewItem* unknownItem = WindowsWindow::findItem(list->firstChild(), unknown);
    EXPECT_EQ(unknownItem->text(1), QString());
    EXPECT_EQ(unknownItem->text(2), QString());
    EXPECT_EQ(WindowsWindow::findItem(list->firstChild(), middle)->text(0), QStringLiteral("middle.c *"));

    // The active document is the current and only selected item.
    Q3ListViewItem* smallItem = WindowsWindow::findItem(list->firstChild(), small);
    EXPECT_EQ(list->currentItem(), smallItem);
    EXPECT_EQ(window.selectedEdits(), QList<Edit*>{small});
    list->setSelected(WindowsWindow::findItem(list->firstChild(), big), true);
    frame.active = big;
    // The refresh has to move the selection along with the active document, leaving small.c
    // unselected.
    window.refresh();
    EXPECT_EQ(window.selectedEdits(), QList<Edit*>{big});
    EXPECT_EQ(list->currentItem(), WindowsWindow::findItem(list->firstChild(), big));

    // Sizes sort by byte counts, not by their text.
    list->setSorting(2, true);
    list->sort();
    // The unknown size is held as -1 and so comes before 900, 10000 and 2000000 in ascending
    // order.
    EXPECT_EQ(topTexts(list), (QStringList{"unknown.c", "small.c", "middle.c *", "big.c"}));
    list->setSorting(1, true);
    list->sort();
    EXPECT_EQ(topTexts(list), (QStringList{"unknown.c", "small.c", "big.c", "middle.c *"}));

    // A document destroyed before the next refresh is never read again.
    Q3ListViewItem* goneItem = WindowsWindow::findItem(list->firstChild(), big);
    // The item stays in the list until the refresh below, so the sort in between compares an item
    // whose document is gone. The frame's active pointer named this document too and becomes null
    // with it.
    delete big;
    EXPECT_EQ(static_cast<WindowListViewItem*>(goneItem)->edit(), nullptr);
    list->setSorting(2, false);
    list->sort();
    window.refresh();
    // Descending by size this time: 10000, 900, then -1 for the unknown one.
    EXPECT_EQ(topTexts(list), (QStringList{"middle.c *", "small.c", "unknown.c"}));
}

TEST_F(WindowsListTest, SelectedActionsActivateSaveAndCloseInOrder)
{
    DocumentsFrame frame;
    frame.show();
    set("Environment/Windows/Grouping", QStringLiteral("Alphabetical"));
    FakeDocument* a = frame.open(QStringLiteral("/w/a.c"));
    // Created here and not through open(), which makes plain FakeDocument objects. Placing it
    // between a and c fixes its position in the closing order.
    auto* b = new RefusingDocument(QStringLiteral("/w/b.c"));
    frame.place(b);
    FakeDocument* c = frame.open(QStringLiteral("/w/c.c"));
    a->modified = true;
    WindowsWindow window(QStringLiteral("Windows"), QIcon(), QStringLiteral("Windows"));
    RezovoListView* list = window.listView();
    Q3Action* activate = action(&window, "WindowsActivateSelected");
    Q3Action* close = action(&window, "WindowsCloseSelected");
    Q3Action* save = action(&window, "WindowsSaveSelected");
    EXPECT_EQ(close->statusTip(), QStringLiteral("Closes the selected windows"));
    EXPECT_EQ(activate->menuText(), QStringLiteral("&Activate Selected"));
    // No active document was assigned to the frame, so the window starts without a selection and
    // all three actions are disabled.
    EXPECT_FALSE(activate->isEnabled());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(save->isEnabled());

    list->setSelected(WindowsWindow::findItem(list->firstChild(), a), true);
    EXPECT_TRUE(activate->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    // Brings c to the front first, so that a can become the current window only through the
    // action.
    frame.site("DockEditLeft")->raiseWidget(c, WindowGroup::ShowCurrent);
    activate->activate();
    EXPECT_EQ(frame.site("DockEditLeft")->currentWindow(), a);

    // The casts give the braced list a single element type, which the two different pointer types
    // lack. Since a is still selected, three items are selected afterwards, and activating is
    // offered for a single one only.
    for (QWidget* document : {static_cast<QWidget*>(b), static_cast<QWidget*>(c)})
        list->setSelected(WindowsWindow::findItem(list->firstChild(), editOf(document)), true);
    EXPECT_FALSE(activate->isEnabled());
    EXPECT_TRUE(close->isEnabled());
    save->activate();
    EXPECT_FALSE(a->modified);

    // The refused close ends the loop: a is closed, b refuses, c stays.
    QPointer<FakeDocument> aGuard(a), cGuard(c);
    // A successful close deletes the document, so from here on a and c are checked through their
    // guards. Reading b directly remains valid because its close() never deletes it.
    close->activate();
    EXPECT_TRUE(aGuard.isNull());
    EXPECT_EQ(b->refused, 1);
    EXPECT_FALSE(cGuard.isNull());
    window.refresh();
    EXPECT_EQ(topTexts(list), (QStringList{"b.c", "c.c"}));
}

TEST_F(WindowsListTest, TheToolTipShowsTheFullPathWhileTheSettingIsOn)
{
    DocumentsFrame frame;
    set("Environment/Windows/Grouping", QStringLiteral("Alphabetical"));
    frame.open(QStringLiteral("/w/deep/main.c"));
    WindowsWindow window(QStringLiteral("Windows"), QIcon(), QStringLiteral("Windows"));
    window.resize(300, 200);
    window.show();
    // The list needs its real geometry before the item's rectangle is taken, as the tooltip lookup
    // goes by position.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RezovoListView* list = window.listView();
    const QPoint at = list->itemRect(list->firstChild()).center();
    // Shows a marker tip first and then sends the help event. The result tells three cases apart:
    // the path when the list replaced the tip, the marker when it left the tip alone, and an empty
    // string when no tip is visible.
    auto tipAt = [&] {
        QToolTip::showText(list->viewport()->mapToGlobal(at), QStringLiteral("none"), list->viewport());
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(), QStringLiteral("/w/deep/main.c"));
    set("Environment/Windows/Show Filename Tooltips", QStringLiteral("No"));
    EXPECT_EQ(tipAt(), QStringLiteral("none"));
}

// The selector.

class WindowSelectorTest : public WindowsListTest {
protected:
    // X reports a modifier's release with the modifier still in the state.
    static void release(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The event is handled before this returns, so callers can check the selector's visibility
        // on the next line.
        QKeyEvent event(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(widget, &event);
    }
    // Names carry their index, so in a fresh frame documents[3] is doc3.c and a title tells which
    // position is selected.
    void openMany(DocumentsFrame& frame, int count)
    {
        for (int i = 0; i < count; i++)
            frame.open(QStringLiteral("/w/doc%1.c").arg(i));
    }
};

TEST_F(WindowSelectorTest, GridRowsAndStartingSelection)
{
    // Going forward starts at the second document, or at 0 if there is just one; going backward
    // starts at the last, so 9 documents give index 8. The row counts cover lists above and below
    // the change to a single tall column.
    const struct {
        int documents;
        int direction;
        int rows;
        int index;
    } cases[] = {{13, 1, 15, 1}, {11, 1, 4, 1}, {9, -1, 3, 8}, {1, 1, 4, 0}, {2, -1, 4, 1}};
    for (const auto& c : cases) {
        // Each case gets a new frame, so no documents carry over. The selector is declared after
        // the frame and is therefore destroyed before it.
        DocumentsFrame frame;
        openMany(frame, c.documents);
        WindowSelector selector(&frame, "selector", c.direction);
        EXPECT_EQ(selector.gridRows(), c.rows) << c.documents;
        // Must stop the test on a mismatch, because the buttons are indexed by position below.
        ASSERT_EQ(selector.documentButtons().size(), c.documents);
        EXPECT_EQ(selector.selectedIndex(), c.index) << c.documents;
        EXPECT_TRUE(selector.documentButtons()[c.index]->isChecked());
        EXPECT_EQ(selector.titleLabel()->text(), selector.selectedDocument()->windowTitle());
        // Button k sits in row k mod rows, column k div rows.
        auto* grid = selector.findChild<QGridLayout*>();
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        // The last button shows the wrapping best: with 11 documents in 4 rows, index 10 lies in
        // row 2, column 2, while with 13 in 15 rows index 12 is still in column 0.
        const int last = c.documents - 1;
        grid->getItemPosition(grid->indexOf(selector.documentButtons()[last]), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, last % c.rows);
        EXPECT_EQ(column, last / c.rows);
    }
}

TEST_F(WindowSelectorTest, WithoutDocumentsItShowsNoDocuments)
{
    DocumentsFrame frame;
    WindowSelector selector(&frame, "selector", 1);
    EXPECT_EQ(selector.titleLabel()->text(), QStringLiteral("No documents"));
    EXPECT_TRUE(selector.documentButtons().isEmpty());
    EXPECT_TRUE(selector.typeLabel()->text().isEmpty());
    // Built by hand so that its accepted flag can be read after delivery. A key event starts out
    // accepted, so a false flag means the selector ignored it.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(&selector, &tab);
    EXPECT_FALSE(tab.isAccepted());
    // The call to exec() blocks in its own event loop, so the release is queued beforehand and
    // delivered once that loop runs. Without it the test would hang.
    QTimer::singleShot(0, &selector, [&] { release(&selector, Qt::Key_Control, Qt::ControlModifier); });
    selector.exec();
    EXPECT_FALSE(selector.isVisible());

    // A popup closed from outside, as by a click elsewhere, ends the loop.
    QTimer::singleShot(0, &selector, [&] { selector.hide(); });
    selector.exec();
    EXPECT_FALSE(selector.isVisible());
}

TEST_F(WindowSelectorTest, TabsMoveTheSelectionAndReleaseActivates)
{
    DocumentsFrame frame;
    frame.show();
    openMany(frame, 5);
    WindowGroup* group = frame.site("DockEditLeft");
    // Activation order: doc0 is active, then doc1 ...
    group->raiseWidget(frame.documents[0], WindowGroup::ShowCurrent);

    // The selection starts at 1 and can be moved before exec() is called; two tabs take it to 3.
    WindowSelector next(&frame, "selector", 1);
    QTest::keyClick(&next, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(&next, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(next.selectedIndex(), 3);
    EXPECT_EQ(next.titleLabel()->text(), QStringLiteral("doc3.c"));
    EXPECT_EQ(next.typeLabel()->text(), QStringLiteral("C File"));
    EXPECT_FALSE(next.documentButtons()[1]->isChecked());

    // With five documents the backward direction starts at index 4, and one step back gives 3.
    WindowSelector previous(&frame, "selector", -1);
    EXPECT_EQ(previous.selectedIndex(), 4);
    QTest::keyClick(&previous, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(previous.selectedIndex(), 3);

    // Releasing Shift with Control held keeps the loop running; Control ends it.
    bool openAfterShift = false;
    QTimer::singleShot(0, &next, [&] {
        release(&next, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
        openAfterShift = next.isVisible();
        release(&next, Qt::Key_Control, Qt::ControlModifier);
    });
    // Runs with the selection of 3 made earlier, so releasing Control raises doc3 over doc0, which
    // was put in front above.
    next.exec();
    EXPECT_TRUE(openAfterShift);
    EXPECT_FALSE(next.isVisible());
    EXPECT_EQ(group->currentWindow(), frame.documents[3]);

    // A click on a document's button activates it.
    WindowSelector clicked(&frame, "selector", 1);
    // Button 4 differs from the starting selection of 1, so the final check can pass only if the
    // click itself chose the document.
    QTimer::singleShot(0, &clicked, [&] { clicked.documentButtons()[4]->click(); });
    clicked.exec();
    EXPECT_EQ(group->currentWindow(), frame.documents[4]);
}

// Needs no fixture, since the filters are passed in and no settings or windows are involved.
TEST(WindowSelectorType, TheFewestPatternsWinAndFilesBecomesFile)
{
    const QStringList filters = {
        QStringLiteral("Source Files|c;h;cpp;hpp;cc;cxx;s;S;asm;inc"),
        QStringLiteral("Header Files|h;hpp"),
        QStringLiteral("Other Header Files|h;hh"),
        QStringLiteral("Broken entry without a bar"),
        QStringLiteral("Listings|;lst;;"),
    };
    // Three entries contain h: the first has ten patterns, the next two have two each. The smaller
    // count wins, and in the tie the earlier entry is taken.
    EXPECT_EQ(WindowSelector::fileTypeDescription(filters, QStringLiteral("h")), QStringLiteral("Header File"));
    EXPECT_EQ(WindowSelector::fileTypeDescription(filters, QStringLiteral("c")), QStringLiteral("Source File"));
    // The name does not end in Files and so stays as it is; the empty patterns around lst do no
    // harm.
    EXPECT_EQ(WindowSelector::fileTypeDescription(filters, QStringLiteral("lst")), QStringLiteral("Listings"));
    // Patterns are matched with regard to case, so H finds no entry and the description is built
    // from the extension as given.
    EXPECT_EQ(WindowSelector::fileTypeDescription(filters, QStringLiteral("H")), QStringLiteral(".H File"));
    EXPECT_EQ(WindowSelector::fileTypeDescription(filters, QStringLiteral("zzz")), QStringLiteral(".zzz File"));
}

} // namespace

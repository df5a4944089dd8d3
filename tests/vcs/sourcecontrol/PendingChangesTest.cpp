// The pending-changes window: one row per pending path, actions enabled by
// what the explorer says of the selection, the context menu, double-click
// comparisons and the status decorations.
#include "MainWindowTestSupport.h"
#include "SourceControlTestSupport.h"

#include "GuiTestSupport.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/lists/RezovoListView.h"
#include "gui/output/OutputWindow.h"
#include "vcs/sourcecontrol/PendingChangesWindow.h"
#include "vcs/sourcecontrol/SourceControlDialogs.h"
#include "vcs/sourcecontrol/SourceControlInstaller.h"

#include <QApplication>
#include <QTimer>

#include <QAction>
#include <QImage>

namespace {

using namespace sctest;

// Drives a PendingChangesWindow directly with status reports and reads back its list, actions and
// menu. SetUp makes the main window first, because the pending window is constructed with it, and
// installs the explorer double as the project explorer. Two sources of state then meet in a test:
// statusChanged() decides which rows exist, while known() decides what the explorer can say about
// a path. A path given only to the window is a row the explorer does not know, and the tests use
// such rows to check what is skipped.
class PendingChangesTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow();
        services().setProjectExplorer(&explorer);
        pending = new PendingChangesWindow(window.get(), QStringLiteral("Pending Changes"), "PendingChanges");
    }

    // Joins columns 0, 1 and 3 of each row in list order, so one comparison checks row order,
    // name, status text and shown path together. Column 2 is left out.
    QStringList rows() const
    {
        QStringList texts;
        for (Q3ListViewItem* item = pending->listView()->firstChild(); item; item = item->nextSibling())
            texts << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(3);
        return texts;
    }

    void known(const QString& path, int flags) { explorer.items.insert(path, itemStatus(path, 2, flags)); }

    ExplorerDouble explorer;
    PendingChangesWindow* pending = nullptr;
};

TEST_F(PendingChangesTest, OneRowPerPendingPathKeptAsItWasCreated)
{
    EXPECT_EQ(pending->listView()->emptyText(), QStringLiteral("No changes"));
    EXPECT_EQ(PendingChangesWindow::instance(), pending);

    pending->statusChanged(itemStatus("src/a.c", 2, 0x05));
    pending->statusChanged(itemStatus("src/a.c", 2, 0x05));
    // 0x0d is 0x05 with 0x08 added. The existing row keeps the text "Modified" it was created
    // with, and the repeated report above adds no second row.
    pending->statusChanged(itemStatus("src/a.c", 2, 0x0d));
    pending->statusChanged(itemStatus("b.c", 2, 0x01));
    pending->statusChanged(itemStatus("c.c", 2, 0x03));
    pending->statusChanged(itemStatus("d.c", 2, 0x41));
    pending->statusChanged(itemStatus("e.c", 2, 0x09));
    pending->statusChanged(itemStatus("f.c", 1, 0x00));
    EXPECT_EQ(rows(), QStringList({"a.c|Modified|src/a.c", "d.c|Added|d.c", "e.c|Update Available|e.c"}));

    // A row goes when its path stops being pending, either because only 0x01 is left of the flags
    // or because the state is no longer 2.
    pending->statusChanged(itemStatus("src/a.c", 2, 0x01));
    pending->statusChanged(itemStatus("d.c", 3, 0x00));
    pending->statusChanged(itemStatus("e.c", 0, 0x00));
    EXPECT_TRUE(rows().isEmpty());

    pending->setRepositoryPath(QStringLiteral("trunk"));
    pending->statusChanged(itemStatus("x/y.c", 2, 0x21));
    EXPECT_EQ(rows(), QStringList({"y.c|Removed|trunk/x/y.c"}));
    // Clearing must also forget which paths have rows. If it emptied only the list, the same
    // report below would be taken for a known path and bring no row back.
    pending->clear();
    EXPECT_TRUE(rows().isEmpty());
    pending->statusChanged(itemStatus("x/y.c", 2, 0x21));
    EXPECT_EQ(rows().size(), 1);
}

// The connection's path inside the repository, handed over by the explorer,
// leads the paths the window and the operation dialog show.
TEST_F(PendingChangesTest, TheConnectionsRepositoryPathLeadsTheShownPaths)
{
    SourceControlServiceImplementation service(nullptr);
    service.setRepositoryPath(QStringLiteral("trunk"));
    pending->statusChanged(itemStatus("x/y.c", 2, 0x05));
    EXPECT_EQ(rows(), QStringList({"y.c|Modified|trunk/x/y.c"}));

    QStringList shown;
    // The timer is queued before the call because runOperationDialog() blocks in a modal loop. The
    // lambda runs inside that loop, reads the paths from column 2 and rejects the dialog, which
    // ends the call with false.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<SourceCodeControlMultiDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (Q3ListViewItem* item = dialog->fileList()->firstChild(); item; item = item->nextSibling())
            shown << item->text(2);
        dialog->reject();
    });
    SourceControlItemRow row;
    row.status = itemStatus("x/y.c", 2, 0x05);
    row.visibleInExplorer = true;
    QStringList checked;
    QString comment;
    bool next = false;
    EXPECT_FALSE(service.runOperationDialog(window.get(), 0, false, {row}, &checked, &comment, &next));
    EXPECT_EQ(shown, QStringList({"trunk/x/y.c"}));
    service.setRepositoryPath(QString());
}

TEST_F(PendingChangesTest, ActionsFollowTheSelectionAndRunOnIt)
{
    ASSERT_TRUE(pending->operationAction(0));
    EXPECT_EQ(pending->operationAction(0)->objectName(), QStringLiteral("PendingChangesCommit"));
    EXPECT_EQ(pending->operationAction(48)->objectName(), QStringLiteral("PendingChangesCommitImmediateRecursive"));
    // Actions are looked up by operation code, and the commit variants lie 16 and 32 apart: 48 is
    // 16 + 32. The plain action 0 names 32 as its alternate.
    EXPECT_EQ(pending->operationAction(0)->alternateAction(), pending->operationAction(32));
    EXPECT_EQ(pending->showLogAction()->objectName(), QStringLiteral("VersionControlShowLog"));

    known("m.c", 0x05);
    pending->statusChanged(itemStatus("m.c", 2, 0x05));
    // This path has a row but was not passed to known(), so it can be selected without the
    // explorer having an item for it.
    pending->statusChanged(itemStatus("gone.c", 2, 0x05));
    for (int code = 0; code < SourceControlOperationCount; ++code) {
        RezovoAction* action = pending->operationAction(code);
        // A code may have no action at all, so a null pointer counts as not enabled here.
        EXPECT_TRUE(!action || !action->isEnabled()) << code;
    }

    pending->selectAll();
    for (int code : {0, 16, 32, 48, 2})
        EXPECT_TRUE(pending->operationAction(code)->isEnabled()) << code;
    for (int code : {1, 5, 7, 33})
        EXPECT_FALSE(pending->operationAction(code)->isEnabled()) << code;

    // Both rows are selected, yet the run receives only m.c: paths the explorer does not know are
    // dropped from the operation.
    pending->operationAction(32)->activate();
    ASSERT_EQ(explorer.runs.size(), 1);
    EXPECT_EQ(explorer.runs[0].first, QStringList({"m.c"}));
    EXPECT_EQ(explorer.runs[0].second, 32);
}

TEST_F(PendingChangesTest, ContextMenuOrderWithoutGetOrKeys)
{
    // The caller owns the menu that createContextMenu() returns, hence the unique_ptr.
    std::unique_ptr<RezovoPopupMenu> menu(pending->createContextMenu());
    QStringList entries;
    for (QAction* action : static_cast<QMenu*>(menu.get())->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    QStringList expected;
    // The numbers are operation codes in menu order, and -1 stands for a separator.
    for (int code : {0, 1, 2, -1, 7, -1, 3, 4, -1, 5, 6})
        expected << (code < 0 ? QStringLiteral("|") : pending->operationAction(code)->menuText());
    // Menu texts may carry a key after a tab, which the context menu leaves out, so only the part
    // before the tab is compared.
    for (QString& text : expected)
        text = text.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(entries, expected);
    for (QAction* action : static_cast<QMenu*>(menu.get())->actions())
        EXPECT_TRUE(action->shortcut().isEmpty());
}

TEST_F(PendingChangesTest, DoubleClickComparesWithTheRightRevision)
{
    known("m.c", 0x05);
    known("u.c", 0x09);
    pending->statusChanged(itemStatus("m.c", 2, 0x05));
    pending->statusChanged(itemStatus("u.c", 2, 0x09));
    pending->statusChanged(itemStatus("gone.c", 2, 0x05));
    for (Q3ListViewItem* item = pending->listView()->firstChild(); item; item = item->nextSibling())
        pending->listViewDoubleClicked(item);
    pending->listViewDoubleClicked(nullptr);
    // Each entry is path@revision. The modified file is compared with an empty revision and the
    // one with flag 0x08 with HEAD. The unknown path and the null item add nothing.
    EXPECT_EQ(explorer.compared, QStringList({"m.c@", "u.c@HEAD"}));
    gui::saveScreenshot(pending);
}

TEST_F(PendingChangesTest, DecorationsByTheFirstFlagInOrder)
{
    // Reduces a decoration to a colour name, so the table below does not depend on exact shades.
    // EXPECT is used for the size because ASSERT cannot return from a lambda that yields a value.
    auto colour = [](const QPixmap& pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(9, 16));
        // The most opaque, most saturated pixel names the mark's colour.
        QColor best;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                if (c.alpha() > 200 && (!best.isValid() || c.hsvSaturation() > best.hsvSaturation()))
                    best = c;
            }
        // This test must come before the hue tests: a colour without saturation has hue -1, which
        // would otherwise fall under 15 and be called red.
        if (!best.isValid() || best.hsvSaturation() < 40)
            return QStringLiteral("grey");
        const int hue = best.hsvHue();
        if (hue < 15 || hue > 345)
            return QStringLiteral("red");
        if (hue < 50)
            return QStringLiteral("orange");
        if (hue < 160)
            return QStringLiteral("green");
        return QStringLiteral("blue");
    };
    // The combined flags show the precedence. 0x45 holds 0x40 and 0x04 and comes out orange, so
    // 0x04 goes before 0x40; 0x61 holds 0x40 and 0x20 and comes out green, so 0x40 goes before
    // 0x20.
    struct Case {
        int state;
        int flags;
        const char* colour;
    } cases[] = {{1, 0, "grey"},     {0, 0, "red"},       {3, 0, "red"},     {2, 0x15, "orange"}, {2, 0x45, "orange"},
                 {2, 0x61, "green"}, {2, 0x21, "orange"}, {2, 0x09, "blue"}, {2, 0x01, "blue"}};
    for (const Case& c : cases)
        EXPECT_EQ(colour(sourceControlStatusDecoration(itemStatus("a", c.state, c.flags))),
                  QString::fromLatin1(c.colour))
            << c.state << " " << c.flags;
    // Colour names cannot tell 0x15 from 0x21, as both are orange, so whole images are compared
    // here. 0x15 also contains 0x04, and its differing image shows that 0x10 is looked at first.
    const QImage conflict = sourceControlStatusDecoration(itemStatus("a", 2, 0x15)).toImage();
    const QImage modified = sourceControlStatusDecoration(itemStatus("a", 2, 0x05)).toImage();
    const QImage removed = sourceControlStatusDecoration(itemStatus("a", 2, 0x21)).toImage();
    EXPECT_NE(conflict, modified);
    EXPECT_NE(removed, modified);
    // Flag 0x08 alone does not change the mark.
    EXPECT_EQ(sourceControlStatusDecoration(itemStatus("a", 2, 0x09)).toImage(),
              sourceControlStatusDecoration(itemStatus("a", 2, 0x01)).toImage());
}

} // namespace

namespace {

class SourceControlLogTest : public windowtest::MainWindowTest {};

TEST_F(SourceControlLogTest, ShowLogRegistersTheLogAndRaisesItsPane)
{
    makeWindow();
    auto* output =
        new OutputWindow(QStringLiteral("Output"), QIcon(), QStringLiteral("Output"), window.get(), "Output");
    window->registerToolWindow(QStringLiteral("Output"), output);
    sourceControl().showLog();
    // Without this stop, the comparisons below could succeed with null on both sides.
    ASSERT_TRUE(sourceControl().log());
    EXPECT_EQ(output->pane(QStringLiteral("Version Control")), sourceControl().log());
    EXPECT_EQ(output->currentPane(), sourceControl().log());
    // A second call has to reuse the pane, so its name may occur only once.
    sourceControl().showLog();
    EXPECT_EQ(output->paneNames().count(QStringLiteral("Version Control")), 1);
}

} // namespace

/*
 * Checks the dialog that shows the registered actions and their keys: its list rows, the XML-like
 * report it puts on the clipboard, and closing it with Ctrl+Return. The fixture creates an Actions
 * registry for a window and then adds actions to the same window, each chosen for one special
 * case. A test then opens a dialog on that window and reads what it made of them.
 */
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/GUIBuilder.h"
#include "gui/lists/RezovoListView.h"
#include "gui/menubuilder/KeyboardMapDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

class KeyboardMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = std::make_unique<Actions>(&window);
        // Two key sequences, so that this action yields two rows in the list.
        auto* open = new RezovoAction(QStringLiteral("Open File"), QIcon(), QStringLiteral("&Open File..."),
                                      QKeySequence(QStringLiteral("Ctrl+O")), QKeySequence(QStringLiteral("F3")),
                                      &window, "TestOpenFile");
        // The angle brackets must appear unchanged in the list but escaped in the report.
        open->setStatusTip(QStringLiteral("Opens <a> file"));
        new RezovoAction(QStringLiteral("Plain"), QStringLiteral("P&lain"), QKeySequence(), &window, "TestPlain");
        new RezovoAction(QStringLiteral("Hidden"), QStringLiteral("Hidden"), QKeySequence(), &window, "(Hidden)");
        new RezovoAction(QStringLiteral("Quiet"), QStringLiteral("Quiet"), QKeySequence(), &window, "unnamed");
        // Shares the name "unnamed" with the action before it and differs by its tip, which
        // decides whether the report includes it.
        auto* tipped =
            new RezovoAction(QStringLiteral("Tipped"), QStringLiteral("Tipped"), QKeySequence(), &window, "unnamed");
        tipped->setStatusTip(QStringLiteral("has a tip"));
        new RezovoAction(QStringLiteral("Quote"), QStringLiteral("Quote"), QKeySequence(), &window, "A&\"B");
    }

    // Members are destroyed in reverse order, so the registry goes while the window it was given
    // still exists. Keep this order.
    QWidget window;
    std::unique_ptr<Actions> registry;
};

// Joins columns 1 to 3 of the rows whose first column equals the command exactly, including the
// two leading spaces the dialog adds. Sorting makes the result independent of the list's order; no
// match gives an empty list.
QStringList rowsOf(RezovoListView* list, const QString& command)
{
    QStringList rows;
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        if ((*it)->text(0) == command)
            rows << (*it)->text(1) + QLatin1Char('|') + (*it)->text(2) + QLatin1Char('|') + (*it)->text(3);
    }
    rows.sort();
    return rows;
}

} // namespace

TEST_F(KeyboardMapTest, ListsCommandsWithEveryKey)
{
    KeyboardMapDialog dialog(&window);
    RezovoListView* list = dialog.listView();
    EXPECT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Menu"));
    EXPECT_EQ(rowsOf(list, QStringLiteral("  TestOpenFile")),
              (QStringList{QStringLiteral("Open File|Ctrl+O|Opens <a> file"),
                           QStringLiteral("Open File|F3|Opens <a> file")}));
    // An action with neither key nor tip still gets one row, with both columns empty.
    EXPECT_EQ(rowsOf(list, QStringLiteral("  TestPlain")), QStringList{QStringLiteral("Plain||")});
    EXPECT_TRUE(rowsOf(list, QStringLiteral("  (Hidden)")).isEmpty());
    // Neither "unnamed" action is listed, not even the one with a tip, which the report does
    // include.
    EXPECT_TRUE(rowsOf(list, QStringLiteral("  unnamed")).isEmpty());
    EXPECT_EQ(dialog.minimumSize(), QSize(700, 450));
}

TEST_F(KeyboardMapTest, ReportEscapesTextsAndNames)
{
    KeyboardMapDialog dialog(&window);
    auto* report = dialog.findChild<QPushButton*>(QStringLiteral("report"));
    ASSERT_TRUE(report);
    report->click();
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("<item name=\"TestOpenFile\">\n  <menu>&amp;Open File...</menu>\n"
                                             "  <text>Open File</text>\n  <tip>Opens &lt;a&gt; file</tip>\n</item>\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<item name=\"A&amp;&quot;B\">")));
    // "unnamed" is reported only with a tip; "(Hidden)" is reported.
    EXPECT_EQ(text.count(QStringLiteral("<item name=\"unnamed\">")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<tip>has a tip</tip>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<item name=\"(Hidden)\">")));
    EXPECT_FALSE(text.startsWith(QStringLiteral("<?xml")));
}

TEST_F(KeyboardMapTest, ControlReturnCloses)
{
    KeyboardMapDialog dialog(&window);
    dialog.show();
    dialog.activateWindow();
    // Shortcuts work in the active window, so the key press has to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Return, Qt::ControlModifier);
    // A shortcut clicks its button after a short animation.
    for (int i = 0; i < 100 && dialog.isVisible(); ++i)
        QTest::qWait(10);
    // The loop waits up to about one second, 100 rounds of 10 ms, so a dialog that stays open
    // fails here instead of hanging the test.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

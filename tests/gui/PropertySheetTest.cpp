/*
 * Drives in-place renaming of configuration rows through a real line edit and checks which names
 * reach the recorder. The helper struct shows a list view with one open heading; the test adds
 * rows below it, types a name and ends with Return or Escape. A row built with an empty name
 * counts as new and hides when it gets no name, while an existing row falls back to its old one.
 */
#include "RenameRecorder.h"
#include "gui/ConfigurationListViewItem.h"
#include "gui/RezovoListView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

struct ConfigurationRowList {
    ConfigurationRowList() : recorder(&lv)
    {
        lv.addColumn(QStringLiteral("Name"));
        lv.resize(300, 200);
        lv.show();
        heading = new RezovoListViewItem(&lv, nullptr, QStringLiteral("Public Configurations"));
        heading->setOpen(true);
    }

    // Renames the row in place and ends with the key (Return or Escape).
    void rename(ConfigurationListViewItem* row, const QString& text, Qt::Key key)
    {
        // Renaming is switched off again once an edit ends, as the test checks below, so it has to
        // be enabled for every rename.
        row->setRenameEnabled(0, true);
        row->startRename(0);
        // The editor exists only during a rename, as a child of the viewport.
        auto* editor = lv.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, key);
        // Lets queued events run before the caller looks at the row.
        QApplication::processEvents();
    }

    // Declared before the recorder, which is constructed with its address and destroyed first.
    RezovoListView lv;
    RenameRecorder recorder;
    RezovoListViewItem* heading = nullptr;
};

} // namespace

TEST(ConfigurationRows, NamesAreConfirmedOrRestoredAndEmptyNewRowsHide)
{
    ConfigurationRowList list;
    auto* existing = new ConfigurationListViewItem(list.heading, QStringLiteral("Debug"), &list.recorder);
    auto* fresh = new ConfigurationListViewItem(list.heading, QString(), &list.recorder);
    EXPECT_EQ(existing->parent(), list.heading);
    EXPECT_EQ(fresh->parent(), list.heading);
    EXPECT_EQ(list.heading->childCount(), 2);
    EXPECT_EQ(existing->originalName(), QStringLiteral("Debug"));

    // An empty name: the new row hides, the existing one keeps its name.
    list.rename(fresh, QString(), Qt::Key_Return);
    EXPECT_FALSE(fresh->isVisible());
    list.rename(existing, QStringLiteral("   "), Qt::Key_Escape);
    EXPECT_TRUE(existing->isVisible());
    EXPECT_EQ(existing->text(0), QStringLiteral("Debug"));
    list.rename(existing, QString(), Qt::Key_Return);
    EXPECT_EQ(existing->text(0), QStringLiteral("Debug"));
    EXPECT_FALSE(existing->renameEnabled(0));
    EXPECT_TRUE(list.recorder.names.isEmpty());

    // Cancelling a new row hides it.
    auto* cancelled = new ConfigurationListViewItem(list.heading, QString(), &list.recorder);
    list.rename(cancelled, QStringLiteral("Typed"), Qt::Key_Escape);
    EXPECT_FALSE(cancelled->isVisible());
    EXPECT_TRUE(list.recorder.names.isEmpty());

    // A name goes to the editor, which may rebuild its list from there.
    list.rename(existing, QStringLiteral("Release"), Qt::Key_Return);
    EXPECT_EQ(list.recorder.names, QStringList{QStringLiteral("Release")});
    // The list view is empty after this rename, so heading and the row pointers must not be used
    // from here on.
    EXPECT_EQ(list.lv.firstChild(), nullptr);
}

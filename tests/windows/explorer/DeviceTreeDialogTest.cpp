// The device-tree dialog over a tree compiled by dtc: overlaid rows bold,
// an in-place edit recorded as an overlay entry, search and the overlaid
// filter opening rows with their ancestors.

#include "windows/explorer/DTSEditDialog.h"

#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Searches depth first: a row is tested before its children, and its children before its next
// sibling, so of several rows with one name the topmost is returned. A null first row gives null,
// which is also what ends the recursion at a leaf.
Q3ListViewItem* findRow(Q3ListViewItem* first, const QString& name)
{
    for (Q3ListViewItem* item = first; item; item = item->nextSibling()) {
        if (item->text(0) == name)
            return item;
        if (Q3ListViewItem* found = findRow(item->firstChild(), name))
            return found;
    }
    return nullptr;
}

TEST(DeviceTreeDialog, OverlayEditsSearchAndFilter)
{
    if (QStandardPaths::findExecutable("dtc").isEmpty())
        GTEST_SKIP() << "dtc is not installed";
    QProcess dtc;
    dtc.start("dtc", {"-q", "-I", "dts", "-O", "dts",
                      QString::fromStdString(std::string(ZQ_TEST_DATA_DIR)) + "/explorer/devicetree/board.dts"});
    ASSERT_TRUE(dtc.waitForFinished(60000));
    const QByteArray tree = dtc.readAllStandardOutput();
    ASSERT_FALSE(tree.isEmpty());
    // The overlay passed in holds one entry, for the timer's clock-frequency, so that row is bold
    // from the start while current-speed is still plain.
    DTSEditDialog dialog(nullptr, tree, "&{/soc/timer@50000000} { clock-frequency = <5>; };\n");
    Q3ListViewItem* root = dialog.tree()->firstChild();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "/");
    EXPECT_TRUE(root->isOpen());
    auto* clock = dynamic_cast<DTSListViewItem*>(findRow(root, "clock-frequency"));
    ASSERT_TRUE(clock);
    EXPECT_TRUE(clock->isBold());
    auto* speed = dynamic_cast<DTSListViewItem*>(findRow(root, "current-speed"));
    ASSERT_TRUE(speed);
    EXPECT_FALSE(speed->isBold());
    EXPECT_EQ(speed->parent()->text(0), "uart0");
    EXPECT_EQ(speed->parent()->text(1), "serial@40001000");

    // The test plays the in-place edit itself: the former text goes into oldText, the typed text
    // into column 1, and then itemRenamed turns " 9600 " into "<9600>".
    speed->oldText = speed->text(1);
    speed->setText(1, " 9600 ");
    dialog.itemRenamed(speed, 1);
    EXPECT_EQ(speed->text(1), "<9600>");
    EXPECT_TRUE(speed->isBold());
    // The entry that was read comes back with its tokens spaced, "< 5 >", while the edited one
    // keeps the form in which it was stored.
    EXPECT_EQ(dialog.overlayText(), "&{/soc/timer@50000000} { clock-frequency = < 5 >; };\n"
                                    "&uart0 { current-speed = <9600>; };\n");

    dialog.searchBox()->lineEdit()->setText("clock");
    EXPECT_TRUE(findRow(root, "soc")->isOpen());
    EXPECT_TRUE(findRow(root, "timer@50000000")->isOpen());
    EXPECT_FALSE(speed->parent()->isOpen());
    // Clearing the search closes soc again, so the branches found open after the next step were
    // opened by the filter.
    dialog.searchBox()->lineEdit()->setText(QString());
    EXPECT_TRUE(root->isOpen());
    EXPECT_FALSE(findRow(root, "soc")->isOpen());
    dialog.overlayedBox()->setChecked(true);
    EXPECT_TRUE(speed->parent()->isOpen());
    EXPECT_TRUE(findRow(root, "timer@50000000")->isOpen());
}

} // namespace

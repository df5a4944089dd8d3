// The difference and merge dialogs: captions, sizes, the remembered
// geometry, titles, and buttons that step without closing.
#include "DiffViewTestSupport.h"

#include "tests/gui/core/SettingsTestSupport.h"

#include "vcs/diff/DiffDialog.h"
#include "vcs/diff/MergeDialog.h"

#include "GuiTestSupport.h"

#include "gui/core/ToolkitHooks.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "qtx/Settings.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace difftest;

// The labels that show the two titles, found by their texts.
QList<const QLabel*> titleLabels(const QWidget& widget, const QStringList& titles)
{
    // Compares the string a label was given, tags included, so a title passed as markup is found
    // whatever format the label uses. Labels sharing a text are all returned, which is why callers
    // also check the size of the list.
    QList<const QLabel*> labels;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        if (titles.contains(label->text()))
            labels << label;
    }
    return labels;
}

// Drops the legend entries, which start with the square U+25A0, and the status line, which starts
// with "Files ". A title beginning with either would be dropped as well. What remains keeps the
// order of findChildren, on which the merge test's list comparison relies.
QStringList labelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        if (!label->text().startsWith(QChar(0x25A0)) && !label->text().startsWith(QStringLiteral("Files ")))
            texts << label->text();
    }
    return texts;
}

// A settings store of its own, for the remembered geometry.
class DiffDialogTest : public SettingsTest {};

TEST_F(DiffDialogTest, StepsWithoutClosingAndRemembersItsGeometry)
{
    // Declared before both dialogs so that it outlives them; the geometry one dialog stores is
    // read back by the next through this object.
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    const QStringList first = {"a", "b", "c", "d", "e"};
    // Three differences come of this: b against B, d against D, and the f added at the end.
    const QStringList second = {"a", "B", "c", "D", "e", "f"};
    {
        // The inner scope ends this dialog before the stored value is read and a second dialog is
        // built.
        DiffDialog dialog(nullptr, QStringLiteral("main.c (editor)"), QStringLiteral("<b>main.c</b> (disk)"), first,
                          second, QStringLiteral("main.c has changed on disk"));
        EXPECT_EQ(dialog.windowTitle(), productCaptionPrefix() + QStringLiteral(" - File Difference"));
        EXPECT_EQ(dialog.minimumSize(), QSize(300, 200));
        EXPECT_EQ(dialog.size(), QSize(450, 300));
        EXPECT_TRUE(dialog.isModal());
        // The last constructor argument becomes a header label. An empty string gives none, as the
        // second dialog shows.
        ASSERT_NE(dialog.headerTitleLabel(), nullptr);
        const QStringList labels = labelTexts(dialog);
        EXPECT_TRUE(labels.contains(QStringLiteral("main.c (editor)")));
        EXPECT_TRUE(labels.contains(QStringLiteral("<b>main.c</b> (disk)")));
        // A file name is shown as it is, never read as markup.
        const QList<const QLabel*> titles = titleLabels(dialog, {"main.c (editor)", "<b>main.c</b> (disk)"});
        EXPECT_EQ(titles.size(), 2);
        for (const QLabel* label : titles)
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();

        auto* display = dialog.findChild<DiffDisplayWidget*>();
        ASSERT_NE(display, nullptr);
        EXPECT_FALSE(display->hasMergePane());
        EXPECT_EQ(display->differenceCount(), 3);
        // Buttons are looked up by id: 21 steps back, 22 steps forward and 1 is OK.
        QPushButton* prev = dialog.button(21);
        QPushButton* next = dialog.button(22);
        QPushButton* ok = dialog.button(1);
        ASSERT_TRUE(prev && next && ok);
        EXPECT_EQ(prev->text(), QStringLiteral("< &Prev"));
        EXPECT_EQ(next->text(), QStringLiteral("&Next >"));
        EXPECT_TRUE(ok->isDefault());

        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The first difference is located from the event loop. With index 0 current, two clicks on
        // Next lead to 2 and one on Prev to 1.
        QApplication::processEvents();
        next->click();
        next->click();
        EXPECT_EQ(display->currentDifferenceIndex(), 2);
        prev->click();
        EXPECT_EQ(display->currentDifferenceIndex(), 1);
        EXPECT_TRUE(dialog.isVisible());
        gui::saveScreenshot(&dialog);
        // Differs from the 450 by 300 a dialog has with nothing stored, so the later checks can't
        // pass on defaults. The stored form is x, y, width, height.
        dialog.setGeometry(30, 40, 520, 330);
        ok->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(settings.store(1)->value(QStringLiteral("Environment/Diff Dialog/Geometry"), QString()),
              QStringLiteral("30,40,520,330"));
    // Equal lists and no header text: the geometry must come from the store, and the status must
    // report no difference.
    DiffDialog again(nullptr, QStringLiteral("a"), QStringLiteral("b"), first, first, QString());
    EXPECT_EQ(again.geometry(), QRect(30, 40, 520, 330));
    EXPECT_EQ(again.headerTitleLabel(), nullptr);
    EXPECT_EQ(again.findChild<DiffDisplayWidget*>()->statusText(), QStringLiteral("Files are identical"));
}

TEST(MergeDialog, TitlesAndThreePanes)
{
    MergeDialog dialog(nullptr, QStringLiteral("mine"), QStringLiteral("<i>theirs</i>"), {"a", "b"}, {"a", "c"});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Merge"));
    EXPECT_EQ(dialog.minimumSize(), QSize(300, 200));
    // The whole list is compared, so the order of the three captions counts too.
    EXPECT_EQ(labelTexts(dialog), QStringList({"mine", "[merged]", "<i>theirs</i>"}));
    const QList<const QLabel*> titles = titleLabels(dialog, {"mine", "<i>theirs</i>"});
    EXPECT_EQ(titles.size(), 2);
    for (const QLabel* label : titles)
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    auto* display = dialog.findChild<DiffDisplayWidget*>();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->hasMergePane());
    EXPECT_EQ(dialog.findChildren<DiffTextView*>().size(), 3);
    EXPECT_TRUE(dialog.findChildren<QPushButton*>().isEmpty());
    dialog.resize(700, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Lets the first difference be located before a side is kept. The lists differ in their second
    // line, so keeping the right change makes the merged text a, c.
    QApplication::processEvents();
    display->keepRightChange();
    EXPECT_EQ(display->mergedLines(), QStringList({"a", "c"}));
    gui::saveScreenshot(&dialog);
}

} // namespace

// The small dialogs: the about box, the coded message box and the dump of
// two program images.

#include "gui/widgets/ToolkitDialogs.h"

#include "GuiTestSupport.h"

#include "objfile/LoadFile.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

// Each test builds a dialog, drives it as a user would and reads back its result or its rows.
// Modal runs need their answer scheduled before exec(), because exec() blocks in its own event
// loop until the dialog closes. The message box takes a set of button bits and returns the bit of
// the pressed button. The program dump is checked through its text rows, the list of rows that
// differ and the cursor position in its view.
TEST(ToolkitDialogs, AboutBoxRunsModally)
{
    AboutDialog about;
    EXPECT_TRUE(about.isModal());
    EXPECT_FALSE(about.findChild<QLabel*>(QStringLiteral("about-version"))->text().isEmpty());
    gui::answerModal(QStringLiteral("button1"));
    EXPECT_EQ(about.exec(), 1);
}

TEST(ToolkitDialogs, CheckMessageBoxButtonsAndResults)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::yellow);
    const int set = RezovoCheckMessageBox::Yes | RezovoCheckMessageBox::YesToAll | RezovoCheckMessageBox::No |
                    RezovoCheckMessageBox::NoToAll | RezovoCheckMessageBox::Cancel;
    {
        RezovoCheckMessageBox box(nullptr, QStringLiteral("Overwrite"), QStringLiteral("<b>Replace?</b>"), pixmap, set,
                                  RezovoCheckMessageBox::Yes);
        EXPECT_EQ(box.objectName(), QStringLiteral("rezovo-check-message-box"));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Overwrite"));
        EXPECT_GE(box.minimumWidth(), 600);
        EXPECT_TRUE(box.isModal());
        QStringList texts;
        // findChildren follows the order of the child lists, so the comparison fixes the order of
        // the buttons as well as their texts.
        for (QPushButton* push : box.buttonFrame()->findChildren<QPushButton*>())
            texts << push->text();
        EXPECT_EQ(texts, QStringList({QStringLiteral("&Yes"), QStringLiteral("Yes to &All"), QStringLiteral("&No"),
                                      QStringLiteral("No to A&ll"), QStringLiteral("&Cancel")}));
        EXPECT_TRUE(box.codeButton(1)->isDefault());
        // Code 4 is not in the set passed above, so the lookup gives null instead of a button.
        EXPECT_EQ(box.codeButton(4), nullptr);
        EXPECT_NE(box.findChild<QLabel*>(QStringLiteral("rezovo-check-message-box-pixmap")), nullptr);
        // answerModal finds its button by object name, so the button with code 32 needs one before
        // the answer is scheduled.
        box.codeButton(32)->setObjectName(QStringLiteral("answer"));
        gui::answerModal(QStringLiteral("answer"));
        EXPECT_EQ(box.exec(), 32);
    }
    // Closed otherwise: 0. No pixmap: no picture.
    RezovoCheckMessageBox box(nullptr, QStringLiteral("T"), QStringLiteral("x"), QPixmap(), 4 | 256, 256);
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("rezovo-check-message-box-pixmap")), nullptr);
    EXPECT_TRUE(box.codeButton(256)->isDefault());
    // The zero timer fires only once exec() runs the event loop, so the rejection reaches a dialog
    // that is already open.
    QTimer::singleShot(0, &box, &QDialog::reject);
    EXPECT_EQ(box.exec(), 0);
}

TEST(ToolkitDialogs, VerifyDiffDumpMarksDifferingRows)
{
    // Twenty values are given; the language sets the other twenty to zero.
    static const uint8_t expected[40] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    uint8_t actual[40];
    std::copy(expected, expected + 40, actual);
    // Index 18 is address 0x8012, the third byte of the row at 0x8010. That row therefore reads 11
    // 12 AB in the second set, against 11 12 13 in the first.
    actual[18] = 0xAB;
    LoadFileSections first;
    LoadFileSections second;
    first.add(std::make_unique<StandardLoadFileSection>("a", 0x8000, 40, expected));
    // The second set lacks the last 8 bytes.
    second.add(std::make_unique<StandardLoadFileSection>("b", 0x8000, 32, actual));
    VerifyDiffDialog dialog(QStringLiteral("blinky.elf"), first, QStringLiteral("Target"), second, 8);
    const QStringList rows = dialog.rows();
    // One heading row and three data rows: 40 bytes at 16 a row start at 0x8000, 0x8010 and
    // 0x8020, the last row holding 8.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows.at(0).contains(QStringLiteral("blinky.elf")));
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("  00008000  01 02")));
    EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("* 00008010  11 12 13")));
    EXPECT_TRUE(rows.at(2).contains(QStringLiteral("11 12 AB")));
    EXPECT_TRUE(rows.at(3).contains(QStringLiteral("-- -- --")));
    // The list holds indexes into rows(), heading included. currentDifference() in turn is an
    // index into this list, so 0 means row 2 and 1 means row 3.
    EXPECT_EQ(dialog.differenceRows(), QList<int>({2, 3}));
    EXPECT_EQ(dialog.currentDifference(), 0);
    dialog.nextDifference();
    // There are only two differences, so this second step has nowhere to go. It stays at index 1;
    // wrapping round would give 0.
    dialog.nextDifference();
    EXPECT_EQ(dialog.currentDifference(), 1);
    EXPECT_EQ(dialog.view()->textCursor().blockNumber(), 3);
    dialog.previousDifference();
    EXPECT_EQ(dialog.view()->textCursor().blockNumber(), 2);

    // Equal sets: no difference, the buttons disabled.
    VerifyDiffDialog same(QStringLiteral("a"), first, QStringLiteral("b"), first, 4);
    EXPECT_TRUE(same.differenceRows().isEmpty());
    EXPECT_FALSE(same.button(22)->isEnabled());
    // The last constructor argument sets the address digits: 4 gives 8000 here, where 8 gave
    // 00008000 above.
    EXPECT_TRUE(same.rows().at(1).startsWith(QStringLiteral("  8000  01")));
}

// The binary editor's view and input: column geometry, the rows it paints
// against xxd, keys, wheel and mouse, the shared insert mode and the
// context menu.

#include "BinaryEditTestSupport.h"

#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "qtx/q3/Q3Action.h"
#include "tests/support/ZqPaths.h"

#include "GuiTestSupport.h"

#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// Byte i holds i modulo 256, since the cast to char keeps the low eight bits. Below offset 256 a
// value therefore names its own offset, and sequence(1024) is the same 256 bytes four times over.
QByteArray sequence(int size)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i);
    return bytes;
}

// A point inside one cell of the hex column, for simulated clicks and pixel checks. A byte takes
// three character widths, two digits and a gap, so column 5 with digit 1 begins 3 * 5 + 1 = 16
// widths from the column's left edge. Half a width is added to aim at the cell's middle, because
// cutting a fractional position to int at the edge could land in the cell before. The row counts
// from the top of the view.
QPoint hexCell(const BinaryEdit& editor, int row, int column, int digit)
{
    const qreal w = editor.charWidth();
    return QPoint(int(editor.hexColumnX() + (3 * column + digit) * w + w / 2), row * editor.fontHeight() + 2);
}

} // namespace

TEST(BinaryEditView, ColumnGeometry)
{
    // The address takes its digits plus 15 pixels, 8 * 7 + 15 = 71, and the hex column starts 20
    // further on. Sixteen bytes of three characters are 48 * 7 = 336 pixels, and another 15 lead
    // to the text column: 91 + 336 + 15 = 442.
    EXPECT_EQ(BinaryEdit::addressWidth(7, 8), 71);
    EXPECT_EQ(BinaryEdit::hexColumnX(7, 8), 91);
    EXPECT_EQ(BinaryEdit::textColumnX(7, 8), 442);
    // A fractional character width must not be rounded first: 4 * 7.5 + 15 = 45 and 48 * 7.5 =
    // 360.
    EXPECT_EQ(BinaryEdit::addressWidth(7.5, 4), 45);
    EXPECT_EQ(BinaryEdit::textColumnX(7.5, 4), 45 + 20 + 360 + 15);
    auto editor = makeBinaryEdit(sequence(4));
    EXPECT_GT(editor->charWidth(), 0);
    EXPECT_EQ(editor->textColumnX(), BinaryEdit::textColumnX(editor->charWidth(), 8));
    EXPECT_EQ(editor->objectName(), QStringLiteral("$ide_binary_edit"));
}

TEST(BinaryEditView, RowTexts)
{
    auto editor = makeBinaryEdit(sequence(20));
    EXPECT_EQ(editor->visibleRows(), 8);
    // Only bytes 16 to 19 are in this row. Both columns are padded to full width, 12 + 36 = 48 hex
    // characters and 4 + 12 = 16 text characters. The values 0x10 to 0x13 lie below 0x20 and so
    // show as question marks.
    BinaryEdit::RowText second = editor->rowText(1);
    EXPECT_EQ(second.address, QStringLiteral("00000010"));
    EXPECT_EQ(second.hex, QStringLiteral("10 11 12 13 ") + QString(36, QLatin1Char(' ')));
    EXPECT_EQ(second.text, QStringLiteral("????") + QString(12, QLatin1Char(' ')));
    EXPECT_EQ(editor->rowText(2).address, QStringLiteral("        ")) << "rows past the end have no address";

    // With 32 bytes the third row starts at offset 0x20, exactly the size, and keeps its address
    // though it has no bytes. In the 20-byte editor the same row starts past the size and stays
    // blank.
    auto exact = makeBinaryEdit(sequence(32));
    EXPECT_EQ(exact->rowText(2).address, QStringLiteral("00000020")) << "a row starting at the size";
    EXPECT_EQ(exact->rowText(2).hex.trimmed(), QString());

    // The length is passed because the literal begins with a zero byte, which would end a C
    // string. 0xE9 is shown as the Latin-1 character of that code, spelled in UTF-8 in the
    // expected text.
    auto characters = makeBinaryEdit(QByteArray("\x00\x41\xe9", 3));
    const BinaryEdit::RowText row = characters->rowText(0);
    EXPECT_TRUE(row.hex.startsWith(QStringLiteral("00 41 E9 ")));
    EXPECT_EQ(row.text.left(3), QString::fromUtf8("?A\xc3\xa9"));
}

// Every row of real files as xxd shows it: address, hex digits, and the
// printable characters ("?" below 0x20, where xxd shows ".").
TEST(BinaryEditView, RowsEqualXxd)
{
    const QStringList files{QStringLiteral("/usr/lib/x86_64-linux-gnu/crt1.o"),
                            QStringLiteral("/usr/lib/x86_64-linux-gnu/libc_nonshared.a"),
                            QString::fromStdString(std::string(ZQ_CORPUS_DIR) +
                                                   "/svd/cmsis-svd-data/data/Freescale/"
                                                   "Freescale CMSIS-SVD License Agreement.pdf")};
    for (const QString& file : files) {
        if (!QFile::exists(file))
            continue;
        QProcess xxd;
        // The options give single-byte groups, upper-case digits and sixteen bytes a line, as the
        // editor lays them out. In such a line the address and its colon with a space take 10
        // characters, the hex part 48 and one more space follows, so the text begins at index 59.
        xxd.start(QStringLiteral("xxd"), {QStringLiteral("-g1"), QStringLiteral("-u"), QStringLiteral("-c16"), file});
        ASSERT_TRUE(xxd.waitForFinished(20000));
        const QList<QByteArray> lines = xxd.readAllStandardOutput().split('\n');
        BinaryEdit editor(nullptr, "edit", Qt::WindowFlags(), Path());
        editor.resize(800, editor.fontHeight() * 4);
        ASSERT_TRUE(editor.load(Path(file))) << file.toStdString();
        const QByteArray bytes = readFile(file);
        int row = 0;
        for (const QByteArray& line : lines) {
            if (line.isEmpty())
                continue;
            // Each row is brought to the top of the view and read there as row 0, so the last row
            // has to be able to reach the top as well.
            editor.scrollToRow(uint32_t(row));
            const BinaryEdit::RowText shown = editor.rowText(0);
            // The upper-case option changes only the hex digits, so the address is raised here.
            ASSERT_EQ(shown.address + QStringLiteral(": "), QString::fromLatin1(line.left(10)).toUpper()) << row;
            ASSERT_EQ(shown.hex, QString::fromLatin1(line.mid(10, 48))) << file.toStdString() << " row " << row;
            for (int j = 0; j < 16 && row * 16 + j < bytes.size(); ++j) {
                const uint8_t b = uint8_t(bytes[row * 16 + j]);
                // Three ranges: control codes become a question mark, 0x20 to 0x7E are taken from
                // the xxd line, and from 0x7F on, where xxd prints a dot, the editor shows the
                // character with that code.
                const QChar expected = b < 0x20 ? QChar('?') : (b < 0x7F ? QChar(line[59 + j]) : QChar(b));
                ASSERT_EQ(shown.text.at(j), expected) << file.toStdString() << " row " << row << " byte " << j;
            }
            ++row;
        }
        // Rounds up to whole rows, so 33 bytes need (33 + 15) / 16 = 3. It proves that the loop
        // compared the whole file.
        EXPECT_EQ(row, (bytes.size() + 15) / 16);
    }
}

TEST(BinaryEditView, Keys)
{
    auto editor = makeBinaryEdit(sequence(1024), 4);
    showActive(editor.get());
    const BinaryEditModel& m = editor->model();

    // The step is 256 bytes, sixteen rows. A key bound twice would move the cursor to 512.
    QTest::keyClick(editor.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(m.cursor(), 256u) << "one binding, not two";
    QTest::keyClick(editor.get(), Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m.cursor(), 256u);
    EXPECT_FALSE(m.hasSelection());
    // The selection runs from the anchor at 256 to the cursor, which two steps bring to 258.
    QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m.selectionStart(), 256u);
    EXPECT_EQ(m.selectionEnd(), 258u);
    QTest::keyClick(editor.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(m.cursor(), 0u);
    EXPECT_EQ(editor->scrollBar()->value(), 0);

    // Ctrl+Up at the first row does nothing; Ctrl+Down scrolls a row.
    QTest::keyClick(editor.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(m.top(), 0u);
    // The model's top is a byte offset while the scroll bar counts rows, so one row down is 16 in
    // the one and 1 in the other. The cursor stays where it was.
    QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(m.top(), 16u);
    EXPECT_EQ(editor->scrollBar()->value(), 1);
    EXPECT_EQ(m.cursor(), 0u);

    // Typing goes through the model; a finished notice follows every key.
    QSignalSpy finished(editor.get(), SIGNAL(finished()));
    // The two digits fill the high and then the low half of byte 0, which is scrolled out of view
    // at this point; scrolling back makes it row 0 again. The 01 after 7F shows an overwrite,
    // since an insertion would have left 00 there.
    QTest::keyClicks(editor.get(), QStringLiteral("7f"));
    editor->scrollToRow(0);
    EXPECT_EQ(editor->rowText(0).hex.left(6), QStringLiteral("7F 01 "));
    EXPECT_GE(finished.count(), 2);

    // A read-only store leaves unbound keys to the parent.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    editor->store()->setReadOnly(true);
    // The event is built and sent by hand so that its accepted flag can be read afterwards.
    QApplication::sendEvent(editor.get(), &key);
    EXPECT_FALSE(key.isAccepted());
}

TEST(BinaryEditView, WheelScrollsThreeRows)
{
    auto editor = makeBinaryEdit(sequence(4096), 4);
    editor->scrollToRow(10);
    // The cases build on each other, from row 10 to 13, 16, 13 and back to 10, so their order
    // matters. The distance is three rows whatever the delta: 240 moves no further than 120, and
    // 60 is expected to move down as -120 does. The tops are byte offsets, sixteen to a row.
    const struct {
        int delta;
        uint32_t top;
    } cases[] = {{60, 13 * 16}, {-120, 16 * 16}, {120, 13 * 16}, {240, 10 * 16}};
    for (const auto& c : cases) {
        QWheelEvent wheel(QPointF(50, 20), QPointF(50, 20), QPoint(), QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor.get(), &wheel);
        EXPECT_TRUE(wheel.isAccepted());
        EXPECT_EQ(editor->model().top(), c.top) << c.delta;
    }
}

TEST(BinaryEditView, ClicksPickByteNibbleAndColumn)
{
    auto editor = makeBinaryEdit(sequence(256));
    const BinaryEditModel& m = editor->model();
    // Digit 2 is the gap after the byte and counts as its low half. Row 1, column 5 is byte 16 + 5
    // = 21.
    const struct {
        int digit;
        bool high;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (const auto& c : cases) {
        QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, hexCell(*editor, 1, 5, c.digit));
        EXPECT_EQ(m.cursor(), 21u) << c.digit;
        EXPECT_EQ(m.isHighNibble(), c.high) << c.digit;
        EXPECT_FALSE(m.isTextMode());
    }
    // Nine and a half widths is the middle of the tenth character, so in row 2 this is byte 2 * 16
    // + 9 = 41.
    const QPoint text(int(editor->textColumnX() + 9.5 * editor->charWidth()), editor->fontHeight() * 2 + 3);
    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, text);
    EXPECT_EQ(m.cursor(), 41u);
    EXPECT_TRUE(m.isTextMode());
    EXPECT_TRUE(m.isHighNibble());
    EXPECT_TRUE(editor->textHexAction()->isOn());

    // The selection is extended backwards from the cursor at 41, yet its start is still the
    // smaller offset. The cursor itself goes to 3, which the next two clicks must leave alone.
    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::ShiftModifier, hexCell(*editor, 0, 3, 0));
    EXPECT_EQ(m.selectionStart(), 3u);
    EXPECT_EQ(m.selectionEnd(), 41u);
    // Off both columns: nothing.
    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(m.cursor(), 3u);
    QTest::mouseClick(editor.get(), Qt::RightButton, Qt::NoModifier, hexCell(*editor, 3, 0, 0));
    EXPECT_EQ(m.cursor(), 3u) << "only the left button";
}

TEST(BinaryEditView, InsertModeIsSharedByAllEditors)
{
    auto first = makeBinaryEdit(QByteArray("\x11\x22", 2));
    auto second = makeBinaryEdit(QByteArray("\x11\x22", 2));
    const bool was = BinaryEditModel::insertMode();
    // The key goes to the first editor and its effect is read in the second. Typing a digit there
    // adds a byte if the mode has just become insert, giving 3, and replaces one if it has just
    // become overwrite, leaving 2. The last key press restores the mode, which would otherwise
    // carry over into later tests.
    QTest::keyClick(first.get(), Qt::Key_Insert);
    EXPECT_NE(BinaryEditModel::insertMode(), was);
    QTest::keyClick(second.get(), Qt::Key_A);
    EXPECT_EQ(second->store()->size(), was ? 2 : 3);
    QTest::keyClick(second.get(), Qt::Key_Insert);
    EXPECT_EQ(BinaryEditModel::insertMode(), was);
}

TEST(BinaryEditView, ContextMenu)
{
    QWidget actionParent;
    Actions registry(&actionParent);
    // The main window's registry actions the menu shows.
    for (const char* name : {"EditToggleReadOnly", "EditFind"})
        if (!registry.findAction(QLatin1String(name)))
            new Q3Action(&actionParent, name);
    auto editor = makeBinaryEdit(sequence(64));
    // Text mode is set on the model, not through the action, so the last check shows that the
    // action follows a change it did not make.
    editor->model().setTextMode(true);
    QStringList items;
    bool extendChecked = false;
    // The timer is started before the event is sent because the open menu holds up sendEvent. The
    // callback notes the entries and closes the menu, which lets the test go on to compare them.
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
            if (action == editor->extendFileAction())
                extendChecked = action->isChecked();
        }
        gui::saveScreenshot(menu);
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), QPoint(220, 220));
    QApplication::sendEvent(editor.get(), &event);
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("EditToggleReadOnly"), QStringLiteral("edit-toggle-extend-file"),
                           QStringLiteral("-"), QStringLiteral("EditFind"), QStringLiteral("edit-toggle-text-hex")}));
    EXPECT_TRUE(extendChecked);
    EXPECT_TRUE(editor->textHexAction()->isOn());
}

TEST(BinaryEditView, Painting)
{
    auto editor = makeBinaryEdit(QByteArray("Binary editor: rows of sixteen bytes\x00\x01\xe9\xff", 40), 5);
    editor->setGroupSize(32);
    // The selection is anchored at 5 and extended to 20. The Shift+Right below takes the cursor to
    // 21, which is row 1, column 5, the cell whose pixel is checked.
    editor->model().moveCursor(5);
    editor->model().extendTo(20);
    editor->model().bookmarkToggle();
    showActive(editor.get());
    QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ShiftModifier);
    // The pixel check means something only while the cursor is painted, so the test stops here if
    // it is not.
    ASSERT_TRUE(editor->isCursorShown());
    const QImage shot = editor->grab().toImage();
    gui::saveScreenshot(shot);
    // The cursor's hex digit is drawn solid in the Mid colour.
    const QPoint digit = hexCell(*editor, 1, 5, 0);
    EXPECT_EQ(shot.pixel(digit.x() - 2, digit.y()), editor->palette().color(QPalette::Mid).rgb());
    EXPECT_EQ(shot.pixel(2, 2), editor->palette().color(QPalette::Midlight).rgb()) << "the address column";
}

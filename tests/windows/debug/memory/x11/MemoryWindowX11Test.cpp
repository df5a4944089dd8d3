// The memory window on a program halted on qemu under real input through
// the X server: an address typed into its field, hex digits typed into a
// cell, a dragged selection saved as Intel HEX through the context menu and
// the file dialog, with screenshots of the three display modes; a
// Shift-click selection, the wheel and a drag above the rows moving the
// start address, with screenshots of the error badge and of the frame
// buffer's test pattern.

#include "tests/windows/debug/memory/QemuMemoryFixture.h"

#include "GuiTestSupport.h"

#include "windows/debug/memory/FrameBufferWindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class MemoryWindowX11Test : public memoryqemu::QemuMemoryFixture {
protected:
    QPoint cellPoint(const MemoryWindowView* view, int cell)
    {
        return view->mapToGlobal(view->cellRect(cell, false).center());
    }
};

} // namespace

TEST_F(MemoryWindowX11Test, TypingSelectingAndSavingOnTheTarget)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    window->resize(1100, 700);
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->resize(1000, 400);
    memory->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(200);

    gui::Xdotool address;
    const QLineEdit* field = memory->addressField();
    address.moveTo(field->mapToGlobal(field->rect().center())).sleep(150).click(1).sleep(150);
    address.type(QStringLiteral("&buf")).key(QStringLiteral("Return")).sleep(200);
    const QLineEdit* size = memory->sizeField();
    address.moveTo(size->mapToGlobal(size->rect().center())).sleep(150).click(1).sleep(150);
    address.type(QStringLiteral("16")).key(QStringLiteral("Return")).sleep(300);
    ASSERT_TRUE(address.run());
    QTest::qWait(200);
    const MemoryWindowView* view = memory->view();
    ASSERT_EQ(view->model().count(), 16);
    const quint32 buf = addressOf("&buf");
    EXPECT_EQ(view->model().cellAddress(0), buf);

    gui::Xdotool typing;
    typing.moveTo(cellPoint(view, 2)).sleep(150).click(1).sleep(150);
    typing.type(QStringLiteral("7f")).sleep(300);
    ASSERT_TRUE(typing.run());
    QTest::qWait(200);
    uint8_t written = 0;
    ASSERT_EQ(session->debugger->readMemory(QString(), buf + 2, 1, &written), 1u);
    EXPECT_EQ(written, 0x7F);

    // The firmware increments buf[1] before it stops again.
    ASSERT_TRUE(runToStop());
    window->emit_invalidateDisplayWindows();
    QTest::qWait(100);
    EXPECT_NE(view->model().entry(1).flags & MemoryViewEntry::Changed, 0u);
    gui::saveScreenshot(memory, QStringLiteral("memory-changed-cell"));

    gui::Xdotool selecting;
    selecting.moveTo(cellPoint(view, 0)).sleep(150).press(1).sleep(100);
    selecting.glide(cellPoint(view, 0), cellPoint(view, 7), 8, 30).sleep(200);
    selecting.moveTo(cellPoint(view, 7)).sleep(200).release(1).sleep(200);
    ASSERT_TRUE(selecting.run());
    QTest::qWait(200);
    ASSERT_TRUE(view->model().hasSelection());
    EXPECT_EQ(view->model().selectionStart(), buf);
    EXPECT_EQ(view->model().selectionEnd(), buf + 7);
    for (int mode : {DataAndText, DataOnly, TextOnly}) {
        memory->setDisplayMode(mode);
        QTest::qWait(100);
        gui::saveScreenshot(memory, QStringLiteral("memory-selection-mode-%1").arg(mode));
    }
    memory->setDisplayMode(DataAndText);

    // The context menu's Save Selection As > Intel Hex File, then the file
    // dialog, both by keys.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("selection.hex"));
    gui::Xdotool save;
    save.moveTo(cellPoint(view, 3)).sleep(150).click(3).sleep(600);
    save.key(QStringLiteral("l")).sleep(400).key(QStringLiteral("i")).sleep(1500);
    save.type(file).sleep(300).key(QStringLiteral("Return")).sleep(800);
    ASSERT_TRUE(save.run(30000));
    QTest::qWait(300);
    ASSERT_TRUE(QFileInfo::exists(file)) << "no file saved through the menu";
    char offset[32];
    std::snprintf(offset, sizeof offset, "-0x%08X", buf);
    const std::string bytes =
        commandOutput("srec_cat " + shellQuote(file.toStdString()) + " -intel -offset " + offset + " -o - -binary");
    std::string expected(8, '\0');
    ASSERT_EQ(session->debugger->readMemory(QString(), buf, 8, reinterpret_cast<uint8_t*>(&expected[0])), 8u);
    EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes";
}

TEST_F(MemoryWindowX11Test, ShiftClickWheelAndDragAboveTheRows)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    setting("Environment/Memory Window/Scroll Wheel Modifies Start Address")->setBoolValue(true);
    window->resize(1100, 700);
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->resize(1000, 400);
    memory->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    memory->setColumnsText(QStringLiteral("16"));
    const quint32 big = addressOf("&big");
    const quint32 start = big + 1024;
    memory->update(uint(start), uint(256));
    QTest::qWait(200);
    const MemoryWindowView* view = memory->view();
    ASSERT_EQ(view->model().count(), 256);

    // Click, then Shift-click: the cells between are selected.
    gui::Xdotool shift;
    shift.moveTo(cellPoint(view, 3)).sleep(150).click(1).sleep(150);
    shift.keyDown(QStringLiteral("shift")).moveTo(cellPoint(view, 20)).sleep(150).click(1).sleep(150);
    shift.keyUp(QStringLiteral("shift")).sleep(200);
    ASSERT_TRUE(shift.run());
    QTest::qWait(200);
    ASSERT_TRUE(view->hasSelection());
    EXPECT_EQ(view->selectionStart(), start + 3);
    EXPECT_EQ(view->selectionEnd(), start + 20);
    gui::saveScreenshot(memory, QStringLiteral("memory-shift-click-selection"));

    // One wheel notch up: four rows earlier.
    gui::Xdotool wheel;
    wheel.moveTo(cellPoint(view, 40)).sleep(150).click(4).sleep(300);
    ASSERT_TRUE(wheel.run());
    QTest::qWait(300);
    EXPECT_EQ(memory->evaluatedStart(), start - 64);
    EXPECT_EQ(view->model().cellAddress(0), start - 64);

    // Held above the rows, a drag moves the start a row earlier per tick.
    const quint32 before = memory->evaluatedStart();
    const QPoint top = view->mapToGlobal(QPoint(view->cellRect(2, false).center().x(), 0));
    gui::Xdotool drag;
    drag.moveTo(cellPoint(view, 18)).sleep(150).press(1).sleep(100);
    drag.glide(cellPoint(view, 18), top - QPoint(0, 20), 6, 30).sleep(600).release(1).sleep(200);
    ASSERT_TRUE(drag.run());
    QTest::qWait(200);
    const quint32 after = memory->evaluatedStart();
    EXPECT_LT(after, before);
    EXPECT_EQ((before - after) % 16, 0u);

    // Memory qemu cannot read: the red badge.
    memory->update(QStringLiteral("0x90000000"), QStringLiteral("16"));
    QTest::qWait(100);
    EXPECT_TRUE(view->messageIsError());
    gui::saveScreenshot(memory, QStringLiteral("memory-error-badge"));

    // The frame buffer's test pattern, written through our link into fb.
    const quint32 fb = addressOf("&fb");
    const quint32 pattern[16] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x800000, 0x008000, 0x000080, 0x808080,
                                 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0x123456, 0x654321, 0xABCDEF, 0xFEDCBA};
    ASSERT_EQ(session->debugger->writeMemory(QString(), fb, sizeof pattern, reinterpret_cast<const uint8_t*>(pattern)),
              quint32(sizeof pattern));
    auto* frame = new FrameBufferWindow(QStringLiteral("Frame Buffer"), window.get());
    frame->resize(200, 200);
    frame->show();
    frame->setAddressText(QStringLiteral("&fb"));
    frame->widthField()->setText(QStringLiteral("4"));
    frame->heightField()->setText(QStringLiteral("4"));
    QMetaObject::invokeMethod(frame, "evaluate");
    QTest::qWait(200);
    const QImage image = frame->imageLabel()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(image.size(), QSize(4, 4));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image.pixel(i % 4, i / 4) & 0xFFFFFFu, pattern[i]) << i;
    gui::saveScreenshot(frame, QStringLiteral("frame-buffer-pattern"));
}

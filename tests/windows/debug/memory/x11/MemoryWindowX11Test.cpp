// The memory window on a program halted on qemu under real input through
// the X server: an address typed into its field, hex digits typed into a
// cell, a dragged selection saved as Intel HEX, with screenshots of the
// three display modes.

#include "tests/windows/debug/memory/QemuMemoryFixture.h"

#include "GuiTestSupport.h"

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

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("selection.hex"));
    ASSERT_TRUE(memory->saveSelectionTo(QStringLiteral("hex"), file));
    char offset[32];
    std::snprintf(offset, sizeof offset, "-0x%08X", buf);
    const std::string bytes =
        commandOutput("srec_cat " + shellQuote(file.toStdString()) + " -intel -offset " + offset + " -o - -binary");
    std::string expected(8, '\0');
    ASSERT_EQ(session->debugger->readMemory(QString(), buf, 8, reinterpret_cast<uint8_t*>(&expected[0])), 8u);
    EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes";
}

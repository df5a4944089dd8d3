// The edition window's debug status controls under real input through the
// X server, against a recording target with a cycle counter: the counter's
// context menu opens with Start under the pointer and a click there starts
// it; the Debug menu's Switch Project submenu offers "(Not connected)"
// without a session; the upload dialog is typed into and accepted.

#include "tests/app/debugger/EditionTestSupport.h"

#include "app/debugger/CycleCounterLabel.h"
#include "app/debugger/commands/QuandrelUploadTargetDialog.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace editiontest {
namespace {

// The tests send pointer and key input to screen coordinates, so they depend on where the window
// really is and on waits long enough for the X server to deliver the input.
class EditionControlsX11Test : public EditionTest {
protected:
    // Puts the window at a fixed place and waits until it is exposed, with 200 ms more to settle,
    // before a test maps widget positions to the screen. It returns void because ASSERT_TRUE
    // leaves with a plain return.
    void show()
    {
        edition->resize(900, 600);
        edition->move(0, 0);
        edition->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edition));
        QTest::qWait(200);
    }
    // The entry of the menu whose text, without accelerator marks, is text.
    static QAction* entry(QWidget* menu, const QString& text)
    {
        // text() returns a copy, so removing the marks does not change the action. The first match
        // wins, and null means there is none.
        for (QAction* action : menu->actions())
            if (action->text().remove(QLatin1Char('&')) == text)
                return action;
        return nullptr;
    }
};

TEST_F(EditionControlsX11Test, CycleCounterMenuOpensWithStartUnderThePointer)
{
    // The input goes through the X server, so it would not reach a window of another Qt platform
    // plugin.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    show();
    RecordingTarget& target = makeTarget("Counting", 0x1200 | 0x14F);
    // The value the label shows, with a comma between groups of three digits.
    target.cycles = 1234567;
    edition->connectTargetInterface(&target, false, nullptr, QString());
    edition->applyDebugProject(nullptr, QString());
    edition->cycleCounterPause();
    edition->updateCycleCounterLabel();
    QTest::qWait(200);
    CycleCounterLabel* label = edition->cycleCounterLabel();
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(0), QStringLiteral(" 1,234,567 Cycles "));

    // Inside the menu's own loop: which entry is under the pointer.
    QString underPointer;
    // Must be started before the input, since it has to fire while the menu is open. The right
    // click comes after about 200 ms and the nudge about 1500 ms later, so at 900 ms the pointer
    // still rests where the menu opened.
    QTimer::singleShot(900, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu underPointer stays empty, and the comparison with "Start" fails.
        if (!menu)
            return;
        gui::saveScreenshot(menu, QStringLiteral("cycle-counter-menu"));
        // The entries' rectangles are in the menu's own coordinates, so the pointer's screen
        // position is mapped into it first.
        const QPoint at = menu->mapFromGlobal(QCursor::pos());
        for (QAction* action : menu->actions())
            if (menu->actionGeometry(action).contains(at))
                underPointer = action->text().remove(QLatin1Char('&'));
    });
    // Drops the calls recorded while connecting and pausing, so that what is left comes from the
    // click.
    target.calls.clear();
    gui::Xdotool input;
    const QPoint at = label->mapToGlobal(label->rect().center());
    // A nudge inside the entry first: a menu takes the click of the entry
    // the pointer has moved onto.
    input.moveTo(at).sleep(200).click(3).sleep(1500).moveTo(at + QPoint(3, 1)).sleep(300).click(1).sleep(400);
    ASSERT_TRUE(input.run());
    QTest::qWait(300);
    EXPECT_EQ(underPointer, QStringLiteral("Start"));
    EXPECT_EQ(target.calls, QStringList({"counter 1 0"}));
    gui::saveScreenshot(edition, QStringLiteral("cycle-counter-started"));
}

TEST_F(EditionControlsX11Test, SwitchProjectMenuSaysNotConnectedWithoutASession)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    show();
    QAction* debug = entry(edition->menuBar(), QStringLiteral("Debug"));
    ASSERT_NE(debug, nullptr);
    gui::Xdotool open;
    open.moveTo(edition->menuBar()->mapToGlobal(edition->menuBar()->actionGeometry(debug).center()))
        .sleep(200)
        .click(1)
        .sleep(600);
    ASSERT_TRUE(open.run());
    QTest::qWait(300);
    QMenu* menu = debug->menu();
    // An action without a submenu has a null menu, so the pointer is tested before its visibility.
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* switchProject = entry(menu, QStringLiteral("Switch Project"));
    ASSERT_NE(switchProject, nullptr);
    gui::Xdotool hover;
    const QPoint start = menu->mapToGlobal(menu->actionGeometry(menu->actions().first()).center());
    // The pointer travels down from the first entry and then rests, since a submenu opens after a
    // short hover and not at once.
    hover.glide(start, menu->mapToGlobal(menu->actionGeometry(switchProject).center()), 20, 40).sleep(1200);
    ASSERT_TRUE(hover.run());
    QTest::qWait(300);
    QMenu* submenu = switchProject->menu();
    ASSERT_TRUE(submenu && submenu->isVisible());
    gui::saveScreenshot(edition->grab().toImage(), QStringLiteral("switch-project-menu"));
    const QList<QAction*> entries = submenu->actions();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first()->text(), QStringLiteral("(Not connected)"));
    EXPECT_FALSE(entries.first()->isEnabled());
    gui::Xdotool close;
    // Two popups are open, the submenu and the Debug menu, so Escape is sent twice.
    close.key(QStringLiteral("Escape")).sleep(200).key(QStringLiteral("Escape")).sleep(200);
    ASSERT_TRUE(close.run());
}

TEST_F(EditionControlsX11Test, UploadDialogTypedAndAcceptedWritesTheRange)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    show();
    // The first 32 bytes become 0xA0 to 0xBF. As no two are alike, a range that starts at the
    // wrong byte shows in the comparison at the end.
    RecordingTarget& target = makeTarget("Recorder", 0x14F | 0x800);
    for (size_t i = 0; i < 32; ++i)
        target.ram.bytes[i] = uint8_t(0xA0 + i);
    edition->connectTargetInterface(&target, false, nullptr, QString());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("upload.bin"));
    // Stays false if the dialog is not found, and the check after showUploadDialog then fails.
    bool typed = false;
    // Queued beforehand because showUploadDialog does not return until the dialog is closed; the
    // typing has to run inside the dialog's own event loop.
    QTimer::singleShot(600, [&] {
        auto* dialog = qobject_cast<QuandrelUploadTargetDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto centre = [](QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); };
        gui::Xdotool input;
        // Each field is clicked before its text is typed, so that it has the keyboard focus.
        input.moveTo(centre(dialog->fileNameEdit()))
            .click(1)
            .type(file)
            .moveTo(centre(dialog->addressEdit()))
            .click(1)
            .type(QStringLiteral("0x20000000"))
            .moveTo(centre(dialog->sizeEdit()))
            .click(1)
            .type(QStringLiteral("16"))
            .sleep(300);
        typed = input.run();
        gui::saveScreenshot(dialog, QStringLiteral("upload-dialog-typed"));
        EXPECT_EQ(dialog->addressEdit()->text(), QStringLiteral("0x20000000"));
        EXPECT_EQ(dialog->sizeEdit()->text(), QStringLiteral("16"));
        gui::Xdotool accept;
        // Return accepts the dialog and so lets showUploadDialog go on. It is sent after the field
        // checks, while the dialog is still open.
        accept.key(QStringLiteral("Return")).sleep(300);
        accept.run();
    });
    edition->showUploadDialog();
    ASSERT_TRUE(typed);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // An ASSERT, because the loop below indexes 16 bytes and must not run on a shorter file.
    ASSERT_EQ(bytes.size(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(uint8_t(bytes[i]), uint8_t(0xA0 + i)) << i;
}

} // namespace
} // namespace editiontest

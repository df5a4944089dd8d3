// The Forth console under real keys through the X server: lines typed with
// xdotool and entered with Return, a definition over two lines, an undefined
// word, and an environment word that types into the active editor.
#include "tests/editor/EditorTestSupport.h"

#include "GuiTestSupport.h"

#include "editor/forthconsole/StackwrenConsole.h"
#include "gui/core/MainWindowInterface.h"

#include <QApplication>
#include <QTest>

namespace {

class StandInWindow : public MainWindowInterface {
public:
    QWidget* activeCodeEdit() const override { return editor; }
    QWidget* editor = nullptr;
};

TEST_F(EditorTest, ConsoleRunsTypedLines)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    StandInWindow window;
    setMainWindowInterface(&window);
    auto edit = makeEditor({"int x;"});
    window.editor = edit.get();
    {
        StackwrenConsole console(nullptr);
        console.resize(640, 360);
        console.move(0, 0);
        console.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&console));
        gui::Xdotool focus;
        focus.moveTo(console.mapToGlobal(QPoint(320, 180))).click(1).sleep(200);
        ASSERT_TRUE(focus.run());
        QTest::qWait(100);
        gui::Xdotool typing;
        for (const char* line : {"1 2 + .", ": SQUARE DUP *", ";", "7 SQUARE .", "FOO", "S\" ok\" EDIT-INSERT"})
            typing.type(QString::fromLatin1(line)).key(QStringLiteral("Return"));
        ASSERT_TRUE(typing.run(60000));
        QTest::qWait(300);
        // The pane ends the typed line itself when Return enters it.
        const QString text = console.text(false);
        EXPECT_TRUE(text.contains(QStringLiteral("1 2 + .\n 3  OK\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(": SQUARE DUP *\n \n>;\n  OK\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("7 SQUARE .\n 49  OK\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("undefined word"))) << text.toStdString();
        EXPECT_EQ(edit->textLines().first(), QStringLiteral("okint x;"));
        gui::saveScreenshot(&console, QStringLiteral("forth-console-typed-lines"));
    }
    setMainWindowInterface(nullptr);
}

} // namespace

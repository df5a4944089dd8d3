// The editor of a program's source on the program stopped under qemu, in the
// edition window's GDB Server session: the margin's breakpoint states, Run
// To Cursor and Set Next Statement.

#include "tests/app/debugger/QemuSessionFixture.h"

#include "editor/CodeEdit.h"

namespace editiontest {

// The editor of the program's source on the stopped program: a breakpoint
// in the target marks 2, the spent Run To Cursor breakpoint on the caret
// line 4 (the debugger keeps it, the target no longer holds it), a line of
// code without one 0. Set Next Statement moves the program counter to the
// caret line without running: the call it skips never reaches the
// breakpoint, the next pass does.
TEST_F(QemuSessionTest, TheEditorsMarksRunToCursorAndSetNextStatementOnTheStoppedProgram)
{
    const QString source = dir.filePath(QStringLiteral("firmware.c"));
    CodeEdit edit;
    ASSERT_TRUE(edit.load(Path(source)));
    auto lineOf = [&](const char* text) {
        for (int i = 0; i < edit.document.lineCount(); ++i)
            if (edit.document.lineText(i).trimmed() == QLatin1String(text))
                return i + 1;
        return -1;
    };
    const int deep = lineOf("int b = a * 2;");
    const int call = lineOf("int r = level2(n * 2);");
    const int back = lineOf("return r;");
    const int loop = lineOf("total += level1(i + origin.x);");
    ASSERT_TRUE(deep > 0 && call > 0 && back > call && loop > 0);

    edition->debugStart(app, QStringLiteral("Debug"), 11);
    ASSERT_NE(edition->currentTarget(), nullptr);
    ASSERT_TRUE(waitForStop());
    SymbolicDebuggerInterface* debugger = edition->debugger();
    ASSERT_NE(debugger, nullptr);
    ASSERT_NE(debugger->insertSourceBreakpoint(QString(), Path(source), deep, 0, 0, 0, QString(), QString()), nullptr);
    EXPECT_EQ(edit.breakpointState(deep - 1, nullptr, nullptr), 2);
    EXPECT_EQ(edit.breakpointState(call - 1, nullptr, nullptr), 0);

    edit.moveCaretTo(call, 4);
    ASSERT_TRUE(edit.runToCaretLine());
    edition->setState(RezovoWindow::Running);
    edition->debugGo();
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(currentLine(), call);
    EXPECT_EQ(edit.breakpointState(call - 1, nullptr, nullptr), 4);
    EXPECT_EQ(edit.breakpointState(deep - 1, nullptr, nullptr), 2);

    edit.moveCaretTo(back, 4);
    EXPECT_NE(edit.setNextStatementAtCaret(), 0);
    EXPECT_EQ(currentLine(), back);
    EXPECT_EQ(debugger->frameAddress(0), edit.lineAddress(back - 1));
    EXPECT_EQ(frameFunctions().value(0), QStringLiteral("level1"));

    // The skipped call never reached level3; the loop's next pass does.
    edition->setState(RezovoWindow::Running);
    edition->debugGo();
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(currentLine(), deep);
    EXPECT_EQ(frameFunctions().mid(0, 4), QStringList({"level3", "level2", "level1", "main"}));
    edition->debugStopClicked();
}

} // namespace editiontest

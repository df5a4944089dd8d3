// The debug terminal: typed input held below the newest target output, the
// log file written before the display, colours and the dock site.

#include "ToolsFixture.h"

#include "windows/tools/debugterminal/TargetIOServerTerminal.h"

#include <QKeyEvent>

namespace {

// Return, Shift and Backspace are sent with no text, so the terminal has to tell them by their key
// code.
void press(QWidget* widget, int key, const QString& text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &event);
}

// A file that cannot be opened yields a marker text, so a missing log does not pass for an empty
// one.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
}

class DebugTerminalTest : public ToolsTest {
protected:
    DebugTerminalTest()
        : window(QStringLiteral("&Debug Terminal"), QIcon(), QStringLiteral("DebugTerminalWindow"), nullptr,
                 "$ide_debug_terminal_window"),
          terminal(window.terminal())
    {
    }

    // Declared before terminal, whose initializer reads the pointer from it.
    TargetIOServerWindow window;
    TargetIOServerTerminal* terminal;
};

TEST_F(DebugTerminalTest, TypedInputStaysBelowTargetOutput)
{
    press(terminal, Qt::Key_A, QStringLiteral("a"));
    press(terminal, Qt::Key_B, QStringLiteral("b"));
    press(terminal, Qt::Key_Return);
    press(terminal, Qt::Key_C, QStringLiteral("c"));
    press(terminal, Qt::Key_Shift);
    EXPECT_EQ(terminal->completeLineCount(), 1);
    EXPECT_TRUE(terminal->charAvailable());

    // Backspace edits only the line being typed.
    press(terminal, Qt::Key_Backspace);
    // The first Backspace took the c. This one finds the typed line empty and must leave the line
    // feed that completed "ab" alone.
    press(terminal, Qt::Key_Backspace);
    EXPECT_EQ(terminal->text(false), QStringLiteral("ab\n"));
    press(terminal, Qt::Key_X, QStringLiteral("x"));
    press(terminal, Qt::Key_Y, QStringLiteral("y"));
    press(terminal, Qt::Key_Z, QStringLiteral("z"));

    terminal->writeText(QStringLiteral("Hello from the target\n"));
    // Two pieces without a line feed between them join into one line of output, still above the
    // typed text.
    terminal->writeText(QStringLiteral("second "));
    terminal->writeText(QStringLiteral("line\n"));
    EXPECT_EQ(terminal->text(false), QStringLiteral("Hello from the target\nsecond line\nab\nxyz"));

    // Taking "ab" turns it into fixed text: the prompt written next goes below it, but still in
    // front of the unfinished "xyz".
    EXPECT_EQ(terminal->readLine(), QStringLiteral("ab"));
    terminal->writeText(QStringLiteral("> "));
    EXPECT_EQ(terminal->text(false), QStringLiteral("Hello from the target\nsecond line\nab\n> xyz"));
    EXPECT_EQ(terminal->readChar(), QLatin1Char('x'));
    EXPECT_EQ(window.readLine(), QString());
    // "yz" is still waiting without its line feed, so there is no line to give. Qt compares a null
    // string equal to an empty one, and only isNull() tells no line from an empty line.
    EXPECT_TRUE(window.readLine().isNull());
}

TEST_F(DebugTerminalTest, TheWindowAnswersThroughItsMetaObject)
{
    // invokeMethod looks the method up by name and argument types at run time and returns false
    // when none fits, so a renamed method would still compile and fail here.
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "appendOutput", Q_ARG(QString, QStringLiteral("out\n"))));
    terminal->keyInput(QStringLiteral("typed\n"));
    int lines = -1;
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "completeLineCount", Q_RETURN_ARG(int, lines)));
    EXPECT_EQ(lines, 1);
    QString line;
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "readLine", Q_RETURN_ARG(QString, line)));
    EXPECT_EQ(line, QStringLiteral("typed"));
    EXPECT_EQ(window.defaultDockSite(QStringLiteral("Debug")), QStringLiteral("*DockBottom"));
    EXPECT_EQ(window.defaultDockSite(QStringLiteral("Edit")), QStringLiteral("DockBottom"));
}

TEST_F(DebugTerminalTest, LogFileGetsTheOutputFirstAndClearEmptiesIt)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("terminal.log"));
    {
        QFile old(log);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier session\n");
    }
    ASSERT_TRUE(terminal->setLogFile(log));
    EXPECT_EQ(readAll(log), QString());
    QString inFileWhenShown;
    // Keeps what the file holds at the first textAppended. Finding the whole text there shows that
    // the log is written before the display reports it.
    QObject::connect(terminal, &TextLogWidget::textAppended, [&](const QString&) {
        if (inFileWhenShown.isNull())
            inFileWhenShown = readAll(log);
    });
    const QString text = QStringLiteral("Grüße, µC\n");
    terminal->writeText(text);
    EXPECT_EQ(inFileWhenShown, text);
    EXPECT_EQ(readAll(log), text);
    // Both the file and the display are emptied, but the log stays open: the next write is all it
    // then holds.
    terminal->clear();
    EXPECT_EQ(readAll(log), QString());
    EXPECT_EQ(terminal->text(false), QString());
    terminal->writeText(QStringLiteral("after\n"));
    EXPECT_EQ(readAll(log), QStringLiteral("after\n"));

    // A symbolic link put where the log was is not followed.
    const QString victim = dir.filePath(QStringLiteral("victim"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(QFile::link(victim, log));
    EXPECT_FALSE(terminal->setLogFile(log));
    // A refused path also ends the log that was open before, instead of leaving the old one in
    // use.
    EXPECT_FALSE(terminal->isLogFileOpen());
    terminal->writeText(QStringLiteral("not logged\n"));
    EXPECT_EQ(readAll(victim), QStringLiteral("keep me"));
    EXPECT_FALSE(terminal->setLogFile(dir.path()));
    EXPECT_TRUE(terminal->setLogFile(QString()));
}

TEST_F(DebugTerminalTest, WindowSystemColorsSetting)
{
    set("Debug Terminal/Use Window System Colors", QStringLiteral("No"));
    // The loop variable hides the fixture's set() within the body, so the settings are changed
    // outside the loops.
    for (int set = 0; set < 2; ++set) {
        EXPECT_EQ(terminal->paletteColor(7, set), QColor(Qt::black));
        EXPECT_EQ(terminal->paletteColor(0, set), QColor(Qt::white));
    }
    set("Debug Terminal/Use Window System Colors", QStringLiteral("Yes"));
    for (int set = 0; set < 2; ++set) {
        EXPECT_EQ(terminal->paletteColor(0, set), terminal->palette().color(QPalette::Text));
        EXPECT_EQ(terminal->paletteColor(7, set), terminal->palette().color(QPalette::Base));
    }
    set("Debug Terminal/Backscroll Buffer Lines", QStringLiteral("5"));
    EXPECT_EQ(terminal->maximumLines(), 5);
    for (int i = 0; i < 20; ++i)
        terminal->writeText(QStringLiteral("line %1\n").arg(i));
    // Twenty lines into room for five; the limit reached a terminal that was already open.
    EXPECT_LE(terminal->lineCount(), 5);
}

} // namespace

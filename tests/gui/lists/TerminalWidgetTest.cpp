// The terminal pane over a real pseudo-terminal: a child process writes on
// the slave side, the pane's port reads the master side; keys typed into the
// pane arrive on the slave side.
#include "gui/lists/TerminalWidget.h"

#include "TerminalStreamHarness.h"

#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The master side of a raw pseudo-terminal as the pane's byte port.
class TerminalPtyPort : public TerminalWidgetIOInterface {
public:
    TerminalPtyPort()
    {
        char name[128] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        slaveName = QString::fromLocal8Bit(name);
        termios settings;
        tcgetattr(slave, &settings);
        cfmakeraw(&settings);
        tcsetattr(slave, TCSANOW, &settings);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~TerminalPtyPort() override
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    bool isValid() const { return master >= 0 && slave >= 0; }

    bool open() override { return ++opens > 0; }
    bool close() override
    {
        ++closes;
        return true;
    }
    int readByte() override
    {
        unsigned char byte = 0;
        return ::read(master, &byte, 1) == 1 ? byte : -1;
    }
    int writeByte(int byte) override
    {
        const unsigned char value = static_cast<unsigned char>(byte);
        return ::write(master, &value, 1) == 1 ? byte : -1;
    }

    // A child process writes the bytes (printf's escapes) to the slave side.
    bool childWrites(const QString& printfFormat)
    {
        QProcess child;
        child.setStandardOutputFile(slaveName);
        child.start(QStringLiteral("printf"), {printfFormat});
        return child.waitForFinished(5000) && child.exitCode() == 0;
    }
    // What arrived on the slave side within the time.
    QByteArray slaveReceived(int timeoutMs = 1000)
    {
        QByteArray bytes;
        pollfd descriptor = {slave, POLLIN, 0};
        while (::poll(&descriptor, 1, bytes.isEmpty() ? timeoutMs : 50) > 0) {
            char buffer[256];
            const ssize_t n = ::read(slave, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, int(n));
        }
        return bytes;
    }

    int master = -1;
    int slave = -1;
    int opens = 0;
    int closes = 0;
    QString slaveName;
};

QStringList terminalLines(const TerminalWidget& terminal)
{
    QStringList result;
    for (int row = 0; row < terminal.lineCount(); ++row)
        result << terminal.lineText(row);
    return result;
}

// The pane polls the port until the lines are there.
QStringList drainedTerminal(TerminalWidget& terminal, int rounds = 50)
{
    for (int i = 0; i < rounds; ++i) {
        terminal.poll();
        QTest::qWait(10);
    }
    return terminalLines(terminal);
}

} // namespace

TEST(TerminalWidget, DisplaysWhatTheChildWrites)
{
    struct Case {
        const char* format;
        bool lineFeedOnCR;
        QStringList lines;
    };
    const Case cases[] = {
        // A held carriage return: the next byte clears the line.
        {"abc\\rx", false, {"x"}},
        {"abc\\r\\ndef", false, {"abc", "def"}},
        {"one\\r\\r\\bz", false, {"z"}},
        // Backspace at a line start takes the line break away.
        {"ab\\n\\bc", false, {"abc"}},
        {"ab\\bc", false, {"ac"}},
        // 0x80 and other control bytes are dropped; ESC is kept.
        {"a\\200b\\001\\377c\\033[31md", false, {"abc\x1b[31md"}},
        // A held CR drops a control byte that clears the line.
        {"abc\\r\\001", false, {""}},
        {"a\\rb", true, {"a", "b"}},
        {"a\\r\\nb", true, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        TerminalPtyPort port;
        ASSERT_TRUE(port.isValid());
        TerminalWidget terminal;
        terminal.setIOInterface(&port);
        terminal.setLineFeedOnCarriageReturn(c.lineFeedOnCR);
        ASSERT_TRUE(port.childWrites(QString::fromLatin1(c.format))) << c.format;
        EXPECT_EQ(drainedTerminal(terminal, 5), c.lines) << c.format;
    }
}

// Escape sequences arrive split over reads of any size; a carriage return or
// a backspace among them leaves them whole, and the colour in force at a
// carriage return colours what overwrites the line.
TEST(TerminalWidget, EscapeSequencesSurviveCarriageReturnAndBackspace)
{
    const struct {
        const char* bytes;
        QStringList lines;
        int redColumn; // -1: nothing red
    } cases[] = {
        {"abc\r\x1b[31mx", {"\x1b[31mx"}, 0},
        {"abc\x1b[3\r1mx", {"x"}, 0},
        {"\x1b[31mabc\rx", {"x"}, 0},
        {"ab\x1b[31m\bc", {"a\x1b[31mc"}, 1},
        {"ab\x1b[3\b1mc", {"a\x1b[31mc"}, 1},
        {"ab\n\x1b[31m\bc", {"ab\x1b[31mc"}, 2},
        // A lone ESC goes with the character it was dropped before.
        {"a\x1bxy\b\bz", {"az"}, -1},
        {"ab\x1b[31m\r\x1b[0mx\by", {"\x1b[0my"}, -1},
    };
    for (const auto& c : cases) {
        for (int block : {1, 2, 3, 4096}) {
            TerminalBytePort port;
            port.bytes = c.bytes;
            TerminalWidget terminal;
            terminal.resize(300, 100);
            terminal.show();
            terminal.setIOInterface(&port);
            terminal.setMaximumInputBlockSize(block);
            while (port.next < port.bytes.size())
                terminal.poll();
            const std::string name = QString::fromLatin1(c.bytes)
                                         .replace(QChar(27), QLatin1String("\\e"))
                                         .replace(QChar('\r'), QLatin1String("\\r"))
                                         .replace(QChar('\b'), QLatin1String("\\b"))
                                         .replace(QChar('\n'), QLatin1String("\\n"))
                                         .toStdString() +
                                     " in reads of " + std::to_string(block);
            EXPECT_EQ(terminalLines(terminal), c.lines) << name;
            QImage image(terminal.viewport()->size(), QImage::Format_RGB32);
            terminal.viewport()->render(&image);
            const int advance = terminal.fontMetrics().horizontalAdvance(QLatin1Char('M'));
            const QColor red = terminal.paletteColor(1, 0);
            int redPixels = 0;
            int redFrom = -1;
            for (int x = 0; x < image.width(); ++x) {
                for (int y = 0; y < terminal.lineHeight(); ++y) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (std::abs(pixel.red() - red.red()) < 40 && pixel.green() < 40 && pixel.blue() < 40) {
                        ++redPixels;
                        if (redFrom < 0)
                            redFrom = (x - 2) / advance;
                    }
                }
            }
            EXPECT_EQ(redFrom, c.redColumn) << name << " (" << redPixels << " red pixels)";
        }
    }
}

TEST(TerminalWidget, ConnectingPollsEveryTick)
{
    TerminalPtyPort port;
    ASSERT_TRUE(port.isValid());
    TerminalWidget terminal;
    EXPECT_FALSE(terminal.connectTerminal());
    terminal.setIOInterface(&port);
    EXPECT_EQ(terminal.maximumInputBlockSize(), 4096);
    terminal.setMaximumInputBlockSize(0);
    EXPECT_EQ(terminal.maximumInputBlockSize(), 1);
    terminal.setMaximumInputBlockSize(3);
    auto* senseTimer = terminal.findChild<QTimer*>(QStringLiteral("terminal-sense-timer"));
    ASSERT_TRUE(senseTimer);
    // The text's length after each tick, seen after the pane's own poll.
    QList<int> lengths;
    QObject::connect(senseTimer, &QTimer::timeout, &terminal,
                     [&] { lengths.append(terminalLines(terminal).join(QLatin1Char('\n')).size()); });
    EXPECT_TRUE(terminal.connectTerminal());
    EXPECT_FALSE(terminal.connectTerminal());
    EXPECT_EQ(port.opens, 1);
    QSignalSpy appended(&terminal, &TextLogWidget::textAppended);
    ASSERT_TRUE(port.childWrites(QStringLiteral("hello\\n")));
    QTRY_COMPARE_WITH_TIMEOUT(terminalLines(terminal), QStringList({"hello", ""}), 3000);
    // At most three bytes a tick.
    int previous = 0;
    for (int length : lengths) {
        EXPECT_LE(length - previous, 3);
        previous = length;
    }
    EXPECT_GE(lengths.size(), 2);
    EXPECT_EQ(appended.count(), 6);
    EXPECT_TRUE(terminal.disconnectTerminal());
    EXPECT_FALSE(terminal.disconnectTerminal());
    EXPECT_EQ(port.closes, 1);
    EXPECT_FALSE(terminal.isConnected());
}

TEST(TerminalWidget, KeysSendBytes)
{
    TerminalPtyPort port;
    ASSERT_TRUE(port.isValid());
    TerminalWidget terminal;
    terminal.setIOInterface(&port);
    // Not connected: nothing is sent.
    QTest::keyClick(&terminal, Qt::Key_A);
    ASSERT_TRUE(terminal.connectTerminal());
    QTest::keyClick(&terminal, Qt::Key_Return);
    QTest::keyClick(&terminal, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&terminal, Qt::Key_Delete);
    QTest::keyClick(&terminal, Qt::Key_Backspace);
    QTest::keyClick(&terminal, Qt::Key_Shift);
    QTest::keyClick(&terminal, Qt::Key_Control);
    QTest::keyClick(&terminal, Qt::Key_Alt);
    QTest::keyClick(&terminal, Qt::Key_Meta);
    QTest::keyClick(&terminal, Qt::Key_CapsLock);
    QTest::keyClick(&terminal, 'A', Qt::ShiftModifier);
    QTest::keyClick(&terminal, Qt::Key_Tab);
    QTest::keyClicks(&terminal, QStringLiteral("z~"));
    terminal.keyInput(QString::fromLatin1("\xe9!"));
    EXPECT_EQ(port.slaveReceived(), QByteArray("\r\r\x7f\x08"
                                               "Az~\xe9!"));
    EXPECT_EQ(terminal.lineCount(), 0);

    // Local echo shows what was written.
    terminal.setLocalEcho(true);
    terminal.sendString("ok");
    EXPECT_EQ(terminalLines(terminal), QStringList({"ok"}));
    EXPECT_EQ(port.slaveReceived(), QByteArray("ok"));
}

TEST(TerminalWidget, PeerWithoutLineEndsStaysBounded)
{
    TerminalWidget terminal;
    terminal.setMaximumLines(1);
    for (int i = 0; i < TextLogWidget::kMaxLineLength + 10; ++i)
        terminal.displayChar('a' + i % 26);
    // The full line was broken off and then trimmed.
    ASSERT_EQ(terminal.lineCount(), 1);
    EXPECT_EQ(terminal.lineText(0).size(), 10);
}

TEST(TerminalWidget, ContextMenuGoesToTheParent)
{
    QWidget parent;
    struct Catcher : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ContextMenu)
                seen = true;
            return false;
        }
    } catcher;
    parent.installEventFilter(&catcher);
    TerminalWidget* terminal = new TerminalWidget(&parent);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(terminal->viewport(), &event);
    EXPECT_TRUE(catcher.seen);
    EXPECT_TRUE(terminal->canPaste());
}

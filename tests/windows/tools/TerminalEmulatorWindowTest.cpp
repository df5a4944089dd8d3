// The terminal emulator on a pseudo-terminal pair from socat: the line
// settings as stty sees them, the actions and the control panel, reopening,
// sharing the port with the debugger, typed keys and Send File.

#include "ToolsFixture.h"

#include "windows/tools/terminal/TerminalEmulatorWindow.h"

#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "qtx/q3/Q3Action.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTimer>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One message box as the test hook received it. The tests compare the text, and in one case the
// heading, instead of looking for a dialog on screen.
struct Message {
    QString heading;
    QString text;
};

// Sets up a fresh pseudo-terminal pair and a window for each test. The window opens the near end,
// while the tests read and write the far end through PtyPair.
class TerminalEmulatorTest : public ToolsTest {
protected:
    void SetUp() override
    {
        // TearDown runs even after a skip, with pair and window still null, so it may do no more
        // with them than reset.
        if (!hasProgram("socat") || !hasProgram("stty"))
            GTEST_SKIP() << "socat or stty is not installed";
        pair = std::make_unique<PtyPair>();
        ASSERT_TRUE(pair->isValid());
        set("Terminal Emulator/Communications/Port", pair->near);
        set("Terminal Emulator/Communications/Baud Rate", QStringLiteral("9600"));
        // Each message is recorded and answered with 1, so no test has to operate a dialog. The
        // hook captures this fixture and must be removed before the fixture goes away.
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            messages.push_back({heading, text});
            return 1;
        });
        window =
            std::make_unique<TerminalEmulatorWindow>(QStringLiteral("Terminal Emulator"), QIcon(),
                                                     QStringLiteral("TerminalEmulatorWindow"), nullptr, "terminal");
    }
    void TearDown() override
    {
        // The window goes while the hook is still set, so a message raised during its destruction
        // is still caught. The pair goes last, because the window may still hold its near end
        // open.
        window.reset();
        setMessageBoxTestHook(MessageBoxTestHook());
        pair.reset();
    }

    // Finds an action by its object name and returns null when the window has none of that name.
    // The window must exist.
    RezovoAction* action(const char* name) const { return window->findChild<RezovoAction*>(QLatin1String(name)); }

    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<TerminalEmulatorWindow> window;
    std::vector<Message> messages;
};

// Linux pseudo-terminals keep 8 data bits without parity (the kernel forces
// CS8 and refuses or drops CSIZE and PARENB changes), so data bits and
// parity are read from the adapter and everything else from stty.
TEST_F(TerminalEmulatorTest, ConnectAppliesTheLineSettings)
{
    set("Terminal Emulator/Communications/Parity", QStringLiteral("Even"));
    set("Terminal Emulator/Communications/Data Bits", QStringLiteral("7"));
    // The port has not been opened yet, so changing a setting alone is enough to bring the value
    // into the adapter. Even parity is held as 1 and the data bits as their plain count.
    EXPECT_EQ(window->ioImplementation()->parity, 1);
    EXPECT_EQ(window->ioImplementation()->dataBits, 7);
    set("Terminal Emulator/Communications/Parity", QStringLiteral("None"));
    set("Terminal Emulator/Communications/Data Bits", QStringLiteral("8"));

    set("Terminal Emulator/Communications/Baud Rate", QStringLiteral("19200"));
    set("Terminal Emulator/Communications/Stop Bits", QStringLiteral("2"));
    set("Terminal Emulator/Communications/Flow Control", QStringLiteral("Xon/Xoff"));
    window->connectPort();
    ASSERT_TRUE(window->ioImplementation()->isOpen());
    // stty marks a setting that is off with a leading minus. The words looked for start with a
    // blank, so " ixon" matches when it is on but not in " -ixon".
    const QString stty = pair->stty();
    for (const char* expected : {"speed 19200 baud", " cs8", " cstopb", " ixon", " ixoff", " -crtscts"})
        EXPECT_TRUE(stty.contains(QLatin1String(expected))) << expected << "\n" << stty.toStdString();

    // Unknown texts fall back; 1.5 stop bits are two; Hardware is RTS/CTS.
    set("Terminal Emulator/Communications/Stop Bits", QStringLiteral("1"));
    // This applies to the open port at once. The check has to hold before going on, or the cstopb
    // expected for 1.5 below could simply be left over from the earlier setting of 2.
    ASSERT_FALSE(pair->stty().contains(QLatin1String(" cstopb")));
    set("Terminal Emulator/Communications/Baud Rate", QStringLiteral("14400"));
    set("Terminal Emulator/Communications/Data Bits", QStringLiteral("9"));
    set("Terminal Emulator/Communications/Stop Bits", QStringLiteral("1.5"));
    set("Terminal Emulator/Communications/Flow Control", QStringLiteral("Hardware"));
    // The settings were changed while connected and the port must still be open afterwards. If it
    // is not, the last recorded message is printed with the failure.
    ASSERT_TRUE(window->ioImplementation()->isOpen()) << (messages.empty() ? "" : messages.back().text.toStdString());
    // The rate 14400 falls back to 9600 and 9 data bits fall back to 8.
    EXPECT_EQ(window->ioImplementation()->dataBits, 8);
    // The member is not a count of stop bits: it is 1 for the text "1.5", while stty reports
    // cstopb, which means two.
    EXPECT_EQ(window->ioImplementation()->stopBits, 1);
    const QString changed = pair->stty();
    for (const char* expected : {"speed 9600 baud", " cs8", " cstopb", " crtscts", " -ixon"})
        EXPECT_TRUE(changed.contains(QLatin1String(expected))) << expected << "\n" << changed.toStdString();
    EXPECT_TRUE(messages.empty());
}

TEST_F(TerminalEmulatorTest, FailedConnectionsShowTheirMessage)
{
    window->connectPort();
    ASSERT_TRUE(window->ioImplementation()->isOpen());
    // Connecting a second time while the port is open is refused with a message that names the
    // port.
    window->connectPort();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].heading, QStringLiteral("Connect failed"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Cannot connect to port '%1'.").arg(pair->near));
    window->disconnectPort();
    EXPECT_FALSE(window->ioImplementation()->isOpen());

    set("Terminal Emulator/Communications/Port", pair->dir.filePath(QStringLiteral("missing")));
    window->connectPort();
    // The system's wording in the middle may vary, so just the two ends of the text are compared.
    // The 2 in parentheses is ENOENT, the error number for a path that does not exist.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("open error "))) << messages[1].text.toStdString();
    EXPECT_TRUE(messages[1].text.endsWith(QStringLiteral("(2)."))) << messages[1].text.toStdString();
    EXPECT_FALSE(window->ioImplementation()->isOpen());
    // After a failed attempt Connect must be available again, or the user could not retry.
    EXPECT_TRUE(action("TerminalEmulatorConnect")->isEnabled());
}

TEST_F(TerminalEmulatorTest, ActionsChoicesAndControlPanel)
{
    set("Terminal Emulator/Communications/Parity", QStringLiteral("None"));
    set("Terminal Emulator/Communications/Data Bits", QStringLiteral("8"));
    set("Terminal Emulator/Communications/Stop Bits", QStringLiteral("1"));
    RezovoAction* connect = action("TerminalEmulatorConnect");
    ASSERT_NE(connect, nullptr);
    ASSERT_NE(action("TerminalEmulatorDisconnect"), nullptr);
    ASSERT_NE(action("TerminalEmulatorProperties"), nullptr);
    // The menu text sums up the settings: the port, then rate, parity letter, data bits and stop
    // bits. The 9600 comes from SetUp, the other three from the lines above.
    EXPECT_EQ(connect->menuText(), QStringLiteral("&Connect %1 (9600,N,8,1)").arg(pair->near));
    EXPECT_FALSE(action("TerminalEmulatorDisconnect")->isEnabled());
    // Pairs the object name of each parity choice with the words its status tip must end in.
    const struct {
        const char* name;
        const char* tipEnd;
    } parities[] = {{"TerminalEmulatorNoParity", "no parity"},
                    {"TerminalEmulatorEvenParity", "even parity"},
                    {"TerminalEmulatorOddParity", "odd parity"}};
    for (const auto& parity : parities) {
        Q3Action* choice = window->findChild<Q3Action*>(QLatin1String(parity.name));
        ASSERT_NE(choice, nullptr) << parity.name;
        EXPECT_TRUE(choice->statusTip().endsWith(QLatin1String(parity.tipEnd))) << choice->statusTip().toStdString();
    }
    EXPECT_TRUE(window->findChild<Q3Action*>(QStringLiteral("TerminalEmulatorNoParity"))->isOn());
    // Switching the choice on must write the setting itself, so the value is read back from the
    // stored setting and not from the window.
    window->findChild<Q3Action*>(QStringLiteral("TerminalEmulator19200Baud"))->setOn(true);
    EXPECT_EQ(windowSetting(QStringLiteral("Terminal Emulator/Communications/Baud Rate"))->value(),
              QStringLiteral("19200"));

    auto* grid = qobject_cast<QGridLayout*>(window->sendPanel()->layout());
    ASSERT_NE(grid, nullptr);
    // Returns null both for an empty grid cell and for a cell whose widget is not a
    // TextToolButton, so it can be used to check gaps too.
    auto buttonAt = [grid](int row, int column) -> TextToolButton* {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? qobject_cast<TextToolButton*>(item->widget()) : nullptr;
    };
    ASSERT_NE(buttonAt(0, 3), nullptr);
    EXPECT_EQ(buttonAt(0, 3)->text(), QStringLiteral("DLE"));
    // The buttons looked at fit columns of eight codes with a gap at column 2. DLE, 16, is at row
    // 0 of column 3; TAB, 9, at row 1 of column 1; ESC, 27, at row 3 of column 4.
    EXPECT_EQ(buttonAt(0, 3)->id, 0x10);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(buttonAt(row, 2), nullptr);
    EXPECT_EQ(buttonAt(1, 1)->text(), QStringLiteral("TAB"));
    // Without an open port there is nowhere to send a control character, so the menu is off until
    // connectPort succeeds.
    EXPECT_FALSE(window->sendControlMenu()->isEnabled());

    window->connectPort();
    EXPECT_TRUE(window->sendControlMenu()->isEnabled());
    // Each click sends the one byte of its button, and the bytes must arrive in the order of the
    // clicks.
    buttonAt(3, 4)->click();
    buttonAt(1, 1)->click();
    EXPECT_EQ(buttonAt(3, 4)->text(), QStringLiteral("ESC"));
    EXPECT_EQ(pair->read(2), QByteArray("\x1b\x09"));
    // Panel bytes are never echoed.
    EXPECT_EQ(window->terminalWidget()->text(false), QString());
}

TEST_F(TerminalEmulatorTest, SettingChangesReopenAndTheDebuggerBorrowsThePort)
{
    set("Terminal Emulator/Communications/Baud Rate", QStringLiteral("19200"));
    window->connectPort();
    ASSERT_TRUE(window->ioImplementation()->isOpen());
    // The speed is changed from outside, behind the window's back. If the speed is 19200 again
    // after the next setting change, the window has applied its line settings anew, although Local
    // Echo has nothing to do with the speed.
    QProcess stty;
    stty.start(QStringLiteral("stty"), {QStringLiteral("-F"), pair->near, QStringLiteral("1200")});
    ASSERT_TRUE(stty.waitForFinished(5000));
    // Makes sure that the outside change took effect, as the check for 19200 would otherwise prove
    // nothing.
    ASSERT_TRUE(pair->stty().contains(QLatin1String("speed 1200 baud")));
    set("Terminal Emulator/Local Echo", QStringLiteral("Yes"));
    EXPECT_TRUE(window->ioImplementation()->isOpen());
    EXPECT_TRUE(pair->stty().contains(QLatin1String("speed 19200 baud")));
    EXPECT_TRUE(window->terminalWidget()->localEcho());

    set("Terminal Emulator/Communications/Port Used By Target Interface", QStringLiteral("Yes"));
    // preConnect stands for the debugger about to connect. With the port marked as shared, the
    // window has to give it up here and take it back in onDisconnect.
    window->preConnect();
    EXPECT_FALSE(window->ioImplementation()->isOpen());
    EXPECT_TRUE(action("TerminalEmulatorConnect")->isEnabled());
    window->onDisconnect();
    EXPECT_TRUE(window->ioImplementation()->isOpen());

    // The port was closed by hand before the debugger came, so the end of the debug session must
    // not open it.
    window->disconnectPort();
    window->preConnect();
    window->onDisconnect();
    EXPECT_FALSE(window->ioImplementation()->isOpen());

    set("Terminal Emulator/Communications/Port Used By Target Interface", QStringLiteral("No"));
    window->connectPort();
    // A port that is not shared with the target interface stays open while the debugger connects.
    window->preConnect();
    EXPECT_TRUE(window->ioImplementation()->isOpen());
    EXPECT_TRUE(messages.empty());
}

TEST_F(TerminalEmulatorTest, TypedKeysAndReceivedText)
{
    window->connectPort();
    TerminalWidget* pane = window->terminalWidget();
    // These key events carry no text, so the bytes sent must come from the key codes: Backspace
    // gives 0x08, Return 0x0D and Delete 0x7F.
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Return), int(Qt::Key_Delete)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &press);
    }
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QCoreApplication::sendEvent(pane, &letter);
    // Four bytes are expected, the last being the letter. The escape \x7f ends before the q
    // because q is not a hexadecimal digit.
    EXPECT_EQ(pair->read(4), QByteArray("\x08\x0d\x7fq"));
    // Local echo has not been switched on and the far end sends nothing back, so the pane stays
    // empty.
    EXPECT_EQ(pane->text(false), QString());

    pair->write("first line\r\nsecond\r\n\x1b[31mred\x1b[0m tail");
    // "tail" ends the stream, so once it is shown the earlier lines have arrived as well. waitFor
    // lets events run until then.
    ASSERT_TRUE(waitFor([pane]() { return pane->text(false).contains(QLatin1String("tail")); }));
    EXPECT_EQ(pane->plainLineText(0), QStringLiteral("first line"));
    EXPECT_EQ(pane->plainLineText(1), QStringLiteral("second"));
    // plainLineText leaves the colour sequences out, whereas lineText keeps them as received.
    EXPECT_EQ(pane->plainLineText(2), QStringLiteral("red tail"));
    EXPECT_EQ(pane->lineText(2), QStringLiteral("\x1b[31mred\x1b[0m tail"));

    // With local echo, what was written is shown as if received.
    set("Terminal Emulator/Local Echo", QStringLiteral("Yes"));
    pane->clear();
    QKeyEvent echoed(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QCoreApplication::sendEvent(pane, &echoed);
    EXPECT_EQ(pair->read(1), QByteArray("z"));
    EXPECT_EQ(pane->text(false), QStringLiteral("z"));
}

// Real program output, shown by the pane and by pyte (a VT100 emulator) fed
// the same bytes: a Debian changelog with CR LF line ends and grep's
// coloured matches. The characters of every line agree.
TEST_F(TerminalEmulatorTest, ReceivedTextMatchesPyte)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")) || !hasProgram("zcat"))
        GTEST_SKIP() << "python3 or zcat is missing";
    const QString changelog =
        QDir(QStringLiteral("/usr/share/doc/adwaita-icon-theme")).filePath(QStringLiteral("changelog.Debian.gz"));
    if (!QFileInfo::exists(changelog))
        GTEST_SKIP() << "no Debian changelog";
    QProcess zcat;
    // The first 120 lines are sent twice, once plain and once through grep, which adds line
    // numbers and colours. arg replaces both places marked %1.
    zcat.start(QStringLiteral("sh"),
               {QStringLiteral("-c"), QStringLiteral("zcat '%1' | head -120; zcat '%1' | head -120 | "
                                                     "grep --color=always -n -e 'the' -e 'Debian'")
                                          .arg(changelog)});
    ASSERT_TRUE(zcat.waitForFinished(10000));
    QByteArray data = zcat.readAllStandardOutput();
    ASSERT_GT(data.size(), 1000);
    // The streams both show alike: printable ASCII, line ends and escapes.
    QByteArray plain;
    for (char c : data) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Tabs, carriage returns and the bytes of non-ASCII characters are dropped. With no
        // carriage return left, the replacement below gives each line exactly one; pyte needs it,
        // since a line feed alone moves down without returning to the first column.
        if ((u >= 0x20 && u < 0x7F) || c == '\n' || c == '\x1b')
            plain += c;
    }
    data = plain;
    data.replace("\n", "\r\n");
    // Makes sure that grep really coloured something and that the escape bytes survived the
    // filtering.
    ASSERT_TRUE(data.contains("\x1b["));

    window->connectPort();
    TerminalWidget* pane = window->terminalWidget();
    pair->write(data);
    // The text after the last line feed counts as a line even when it is empty: "a\r\nb\r\n" has
    // two line feeds and makes three lines.
    const int expectedLines = data.count('\n') + 1;
    ASSERT_TRUE(waitFor([pane, expectedLines]() { return pane->lineCount() >= expectedLines; }, 10000));

    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("stream"));
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QProcess pyte;
    // The screen is 2000 columns wide so that lines do not wrap, and has two rows more than there
    // are line feeds so that nothing scrolls off. Row numbers then agree with those of the pane.
    pyte.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import pyte, sys\n"
                               "data = open(sys.argv[1], 'rb').read()\n"
                               "screen = pyte.Screen(2000, data.count(b'\\n') + 2)\n"
                               "pyte.ByteStream(screen).feed(data)\n"
                               "sys.stdout.buffer.write('\\n'.join(l.rstrip() for l in screen.display)"
                               ".encode('latin-1', 'replace'))\n"),
                input});
    ASSERT_TRUE(pyte.waitForFinished(30000));
    ASSERT_EQ(pyte.exitCode(), 0) << pyte.readAllStandardError().constData();
    QStringList reference = QString::fromLatin1(pyte.readAllStandardOutput()).split(QLatin1Char('\n'));
    QStringList shown;
    for (int row = 0; row < pane->lineCount(); ++row) {
        QString line = pane->plainLineText(row);
        // pyte pads its rows with blanks, which the script strips, so trailing blanks are removed
        // on this side too.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        shown << line;
    }
    // pyte's screen has spare rows at the bottom and the pane may end in an empty line. Both lists
    // are cut back to their last line with text before the sizes are compared.
    while (!reference.isEmpty() && reference.last().isEmpty())
        reference.removeLast();
    while (!shown.isEmpty() && shown.last().isEmpty())
        shown.removeLast();
    ASSERT_EQ(shown.size(), reference.size());
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown.at(i), reference.at(i)) << "line " << i;
}

// The colours of real coloured output, grep's matches and ls's file kinds,
// as pyte reads them: every letter and digit of the pane is painted in the
// palette entry of pyte's foreground for that cell, bold in the bright set.
TEST_F(TerminalEmulatorTest, ReceivedColoursMatchPyte)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")) || !hasProgram("zcat"))
        GTEST_SKIP() << "python3 or zcat is missing";
    const QString changelog =
        QDir(QStringLiteral("/usr/share/doc/adwaita-icon-theme")).filePath(QStringLiteral("changelog.Debian.gz"));
    if (!QFileInfo::exists(changelog))
        GTEST_SKIP() << "no Debian changelog";
    // One folder, one plain file, one executable and one symbolic link, so that ls has several
    // kinds of file to colour.
    QTemporaryDir dir;
    const QString listed = dir.filePath(QStringLiteral("listed"));
    QDir().mkpath(listed + QStringLiteral("/folder"));
    QFile(listed + QStringLiteral("/plain.txt")).open(QIODevice::WriteOnly);
    QFile tool(listed + QStringLiteral("/tool"));
    tool.open(QIODevice::WriteOnly);
    // The execute permission is what makes ls list the file as a program; its content does not
    // matter and stays empty.
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::link(listed + QStringLiteral("/plain.txt"), listed + QStringLiteral("/link"));
    QProcess source;
    // LS_COLORS is cleared for ls so that a colour table from the user's environment cannot change
    // the result. The option -1 puts each name on a line of its own.
    source.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QStringLiteral("zcat '%1' | head -30 | grep --color=always -n -e 'the' -e "
                                                       "'Debian'; LS_COLORS= ls --color=always -1 '%2'")
                                            .arg(changelog, listed)});
    ASSERT_TRUE(source.waitForFinished(10000));
    QByteArray data = source.readAllStandardOutput();
    data.replace("\n", "\r\n");
    ASSERT_TRUE(data.contains("\x1b[01;34m")) << "ls gave no colour for the folder";
    const QString input = dir.filePath(QStringLiteral("stream"));
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // Per cell: the palette entry of a letter or digit (8 up when bold),
    // "." for any other cell.
    QProcess pyte;
    // Each cell becomes one character: 'A' plus the colour's index, plus 8 when bold. Bold blue
    // has index 4 and gives 'M'. A colour outside the names, such as the default, counts as 0.
    // Trailing dots are cut, so rows differ in length.
    pyte.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import pyte, sys\n"
                               "data = open(sys.argv[1], 'rb').read()\n"
                               "rows = data.count(b'\\n') + 2\n"
                               "screen = pyte.Screen(400, rows)\n"
                               "pyte.ByteStream(screen).feed(data)\n"
                               "names = ['black', 'red', 'green', 'brown', 'blue', 'magenta', 'cyan', 'white']\n"
                               "for y in range(rows):\n"
                               "    line = ''\n"
                               "    for x in range(400):\n"
                               "        c = screen.buffer[y][x]\n"
                               "        entry = names.index(c.fg) if c.fg in names else 0\n"
                               "        line += chr(65 + entry + (8 if c.bold else 0)) if c.data.isalnum() else '.'\n"
                               "    print(line.rstrip('.'))\n"),
                input});
    ASSERT_TRUE(pyte.waitForFinished(30000));
    ASSERT_EQ(pyte.exitCode(), 0) << pyte.readAllStandardError().constData();
    const QStringList cells = QString::fromLatin1(pyte.readAllStandardOutput()).split(QLatin1Char('\n'));

    window->connectPort();
    TerminalWidget* pane = window->terminalWidget();
    // A fixed-pitch font (the offscreen platform's fixed font is not) with
    // whole-pixel advances, its unsmoothed glyphs drawn in exactly the
    // pen's colour.
    QFont font(QStringLiteral("DejaVu Sans Mono"), 9);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    // The cells are located below by multiplying a whole number of pixels. With an advance of 7.2
    // the glyphs would drift away from the computed cells, so such a font leads to a skip.
    const qreal exactAdvance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
    if (!QFontInfo(font).fixedPitch() || exactAdvance != qRound(exactAdvance))
        GTEST_SKIP() << "no fixed-pitch font with whole-pixel advances: " << exactAdvance;
    pane->setFont(font);
    // The pane must not scroll to the end as text arrives, because row 0 has to be at the top of
    // the picture.
    pane->setFollowEnd(false);
    pair->write(data);
    const int lines = data.count('\n');
    ASSERT_TRUE(waitFor([pane, lines]() { return pane->lineCount() >= lines; }, 10000));
    // Wide enough for long rows and high enough for all lines, with room to spare for whatever
    // surrounds the viewport. The check of visibleLineCount below confirms the height.
    window->resize(3200, (lines + 2) * pane->lineHeight() + 200);
    window->show();
    QCoreApplication::processEvents();
    pane->setContentsPos(0, 0);
    ASSERT_GE(pane->visibleLineCount(), lines);
    // In this format a pixel reads as an opaque QRgb, so it can be compared directly with the
    // rgb() of a palette colour.
    const QImage image = pane->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int advance = QFontMetrics(pane->font()).horizontalAdvance(QLatin1Char('M'));
    // Entry 7 of the normal set is the pane's background here; pixels of this colour do not count
    // as part of a glyph.
    const QRgb background = pane->paletteColor(7, 0).rgb();
    int compared = 0;
    int colouredCells = 0;
    for (int row = 0; row < lines && row < cells.size(); ++row) {
        for (int column = 0; column < cells[row].size(); ++column) {
            const QChar code = cells[row].at(column);
            if (code == QLatin1Char('.'))
                continue;
            // Undoes the script's coding. For 'M' the difference to 'A' is 12, which gives entry
            // 4, blue, in set 1, the bright one.
            const int entry = (code.unicode() - 'A') % 8;
            const int set = (code.unicode() - 'A') / 8;
            const QRgb expected = pane->paletteColor(entry, set).rgb();
            int inked = 0;
            int wrong = 0;
            // A descender of the row above may reach a cell's first pixel row.
            for (int y = row * pane->lineHeight() + 1; y < (row + 1) * pane->lineHeight(); ++y)
                for (int x = 2 + column * advance; x < 2 + (column + 1) * advance; ++x) {
                    // The text starts 2 pixels from the left edge. With an advance of 7, column 3
                    // covers x from 23 to 29.
                    const QRgb pixel = image.pixel(x, y);
                    if (pixel == background)
                        continue;
                    ++inked;
                    wrong += pixel != expected;
                }
            ++compared;
            colouredCells += entry != 0;
            // Some ink is required as well as the right colour, since a glyph that was not painted
            // at all would have no wrong pixels either.
            EXPECT_TRUE(inked > 0 && wrong == 0) << "row " << row << " column " << column << ": entry " << entry
                                                 << " set " << set << ", " << wrong << " of " << inked;
        }
    }
    // Lower limits, so that the test cannot pass because almost nothing was compared. The second
    // one counts cells whose entry is not 0, which means real colours.
    EXPECT_GT(compared, 500);
    EXPECT_GT(colouredCells, 50);
    gui::saveScreenshot(image, QStringLiteral("colours"));
}

// Hostile bytes from the line: cursor and erase sequences, NUL bytes, a
// line far longer than the pane keeps and more lines than the backscroll.
TEST_F(TerminalEmulatorTest, HostileStreamStaysBounded)
{
    set("Terminal Emulator/Backscroll Buffer Lines", QStringLiteral("50"));
    set("Terminal Emulator/Maximum Input Block Size", QStringLiteral("1000000"));
    window->connectPort();
    TerminalWidget* pane = window->terminalWidget();
    // Clears the screen, moves the cursor, sets a window title and hides the cursor. The pane has
    // to get past all of these without losing the text that follows.
    QByteArray stream("\x1b[2J\x1b[10;10H\x1b]0;title\x07\x1b[?25l");
    // Built by length, since a QByteArray made from a string literal would end at the first NUL
    // byte.
    stream += QByteArray(1000, '\0');
    stream += QByteArray(200000, 'x');
    // Every line ends by switching to bold red without ever resetting it, so 500 such changes
    // follow each other.
    for (int i = 0; i < 500; ++i)
        stream += "\r\nline " + QByteArray::number(i) + "\x1b[K\x1b[1;31m";
    stream += "\r\nend";
    pair->write(stream);
    // "end" is the last text of the stream, so its arrival means that everything before it has
    // been processed.
    ASSERT_TRUE(waitFor([pane]() { return pane->text(false).endsWith(QLatin1String("end")); }, 20000));
    // The stream holds 502 lines: the long first one, 500 numbered ones and the last. The setting
    // allows 50 of them to remain.
    EXPECT_LE(pane->lineCount(), 50);
    for (int row = 0; row < pane->lineCount(); ++row)
        EXPECT_LE(pane->plainLineText(row).size(), TextLogWidget::kMaxLineLength);
    // The row before "end" is the last numbered one, with its erase and colour sequences left out
    // of the plain text.
    EXPECT_EQ(pane->plainLineText(pane->lineCount() - 2), QStringLiteral("line 499"));
}

// Replaces the file dialog by a preset path, so that Send File can run without a user. An empty
// path stands for a cancelled dialog.
class ChoosingTerminal : public TerminalEmulatorWindow {
public:
    using TerminalEmulatorWindow::TerminalEmulatorWindow;
    QString chosen;
    // Calls the slot by name through the meta-object, which works whatever its access level.
    // Window and caller share a thread, so the slot has finished when this returns.
    void runSendFile() { QMetaObject::invokeMethod(this, "sendFile"); }

protected:
    QString chooseSendFile() override { return chosen; }
};

TEST_F(TerminalEmulatorTest, SendFile)
{
    // The window made by SetUp is destroyed before the new one is built. From then on window owns
    // the object, and chooser is just a typed pointer to it.
    window.reset();
    auto* chooser = new ChoosingTerminal(QStringLiteral("Terminal Emulator"), QIcon(),
                                         QStringLiteral("TerminalEmulatorWindow"), nullptr, "terminal");
    window.reset(chooser);
    window->connectPort();
    ASSERT_TRUE(window->ioImplementation()->isOpen());

    // Cancelled: nothing is sent.
    chooser->runSendFile();
    EXPECT_FALSE(window->isSendingFile());
    QTemporaryDir files;
    const QString empty = files.filePath(QStringLiteral("empty"));
    QFile(empty).open(QIODevice::WriteOnly);
    chooser->chosen = empty;
    chooser->runSendFile();
    // An empty file must finish by itself, with no byte seen at the far end within 300
    // milliseconds.
    EXPECT_TRUE(waitFor([this]() { return !window->isSendingFile(); }));
    EXPECT_TRUE(pair->read(1, 300).isEmpty());

    // An unreadable file is reported in the window, not thrown.
    chooser->chosen = files.filePath(QStringLiteral("absent"));
    chooser->runSendFile();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("cannot open ") + chooser->chosen);

    // 10 MB arrive byte for byte while the event loop keeps running.
    QByteArray data(10 * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed produces the same data on each run. Random bytes include control characters,
    // which a line that is not fully raw would change or swallow. The size is a multiple of four,
    // so 2621440 words fill it exactly.
    QRandomGenerator random(97);
    random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    const QString big = files.filePath(QStringLiteral("big"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // Starts at -1 so that a report of 0 bytes could be told from no report at all.
    qint64 reported = -1;
    QObject::connect(window.get(), &TerminalEmulatorWindow::sendFileFinished,
                     [&reported](qint64 sent, qint64) { reported = sent; });
    // The far end is read on another thread because the pseudo-terminal buffers hold far less than
    // 10 MB and this thread has to run the event loop that sends. The reader gives up after 60
    // seconds, before the 70 seconds allowed below.
    std::future<QByteArray> reading =
        std::async(std::launch::async, [this, &data]() { return pair->readBlocking(data.size(), 60000); });
    chooser->chosen = big;
    chooser->runSendFile();
    EXPECT_TRUE(window->isSendingFile());
    // The first file is still going out, so a second request is refused with a message and must
    // not disturb the transfer.
    chooser->runSendFile();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, QStringLiteral("A file is being sent already."));
    // Asks for the state of the reader with a zero timeout, which keeps the event loop free to go
    // on sending.
    ASSERT_TRUE(waitFor([&reading]() { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        70000));
    const QByteArray received = reading.get();
    const QString copy = files.filePath(QStringLiteral("received"));
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(received);
    }
    // cmp reports the position of the first difference, which says more than a failed comparison
    // of two large arrays.
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {big, copy});
    ASSERT_TRUE(cmp.waitForFinished(10000));
    EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().constData();
    // The reader can have the last bytes before the signal is handled here, so the report is
    // waited for.
    EXPECT_TRUE(waitFor([&reported]() { return reported >= 0; }));
    EXPECT_EQ(reported, data.size());
}

// A pipe, a device without an end and a directory must each be refused with a message before any
// sending starts.
TEST_F(TerminalEmulatorTest, SendFileSendsOnlyRegularFiles)
{
    QTemporaryDir files;
    // The pipe's writer is held open, so that opening it would not wait.
    const QString pipe = files.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // Bytes are waiting in the pipe, so if it were accepted there would be something to send.
    ASSERT_EQ(::write(writer, "piped", 5), 5);
    for (const QString& path : {pipe, QStringLiteral("/dev/zero"), files.path()}) {
        // A window of its own each: one that took the file goes on sending.
        window =
            std::make_unique<TerminalEmulatorWindow>(QStringLiteral("Terminal Emulator"), QIcon(),
                                                     QStringLiteral("TerminalEmulatorWindow"), nullptr, "terminal");
        window->connectPort();
        ASSERT_TRUE(window->ioImplementation()->isOpen());
        // Cleared after connecting, so that the first message below belongs to the attempt to
        // send.
        messages.clear();
        EXPECT_FALSE(window->startSendFile(path)) << path.toStdString();
        EXPECT_FALSE(window->isSendingFile()) << path.toStdString();
        // With no message recorded an empty string is compared, which gives a readable failure
        // instead of an access past the end of the vector.
        EXPECT_EQ(messages.empty() ? QString() : messages[0].text, path + QStringLiteral(" is not a regular file"));
    }
    ::close(writer);
}

TEST_F(TerminalEmulatorTest, StalledFarEndStopsSendFileWithACount)
{
    window->connectPort();
    QTemporaryDir files;
    const QString big = files.filePath(QStringLiteral("big"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8 * 1024 * 1024, 'x'));
    }
    // Nobody reads the far end: the pseudo-terminal buffers fill up.
    ASSERT_TRUE(window->startSendFile(big));
    // The window has to notice by itself that nothing more is taken and end the transfer within 30
    // seconds.
    ASSERT_TRUE(waitFor([this]() { return !window->isSendingFile(); }, 30000));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("The port stopped taking data: ")))
        << messages[0].text.toStdString();
    // The total is 8 * 1024 * 1024 = 8388608. The number of bytes sent depends on the size of the
    // kernel's buffers, so that part of the text is not compared.
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral(" of 8388608 bytes sent."))) << messages[0].text.toStdString();
}

// The rows of the window's context menu as it opens ("|" for a separator),
// with the enabled state of the two send entries.
struct ContextMenuSeen {
    // Stays empty when no menu opened, which makes the tests' row checks fail rather than crash.
    QStringList rows;
    bool control = false;
    bool file = false;
};

// Opens the menu with a context menu event and returns what it showed. The reading happens in a
// timer, since the menu runs its own event loop while it is open.
ContextMenuSeen openContextMenu(QWidget* window)
{
    ContextMenuSeen seen;
    // Armed before the event is sent, because sendEvent does not come back until the menu is
    // closed. The timer fires inside the menu's loop, notes the rows and closes it.
    QTimer::singleShot(0, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* item : menu->actions()) {
            seen.rows << (item->isSeparator() ? QStringLiteral("|") : item->text());
            if (item->text() == QLatin1String("Send &Control"))
                seen.control = item->isEnabled();
            if (item->text() == QLatin1String("Send &File"))
                seen.file = item->isEnabled();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), window->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(window, &event);
    return seen;
}

TEST_F(TerminalEmulatorTest, ContextMenuOffersSendingOnlyWhileOpenAndIdle)
{
    const ContextMenuSeen closed = openContextMenu(window.get());
    // The menu has to begin with Connect, Disconnect and a separator. The texts are taken from the
    // actions because Connect's includes the port and its settings.
    const QStringList start = closed.rows.mid(0, 3);
    EXPECT_EQ(start, QStringList({action("TerminalEmulatorConnect")->menuText(),
                                  action("TerminalEmulatorDisconnect")->menuText(), QStringLiteral("|")}))
        << closed.rows.join(QLatin1Char(',')).toStdString();
    const int control = closed.rows.indexOf(QStringLiteral("Send &Control"));
    // An index above 3 keeps the closing block, which starts one row earlier, from overlapping the
    // three rows already checked. It also covers indexOf returning -1.
    ASSERT_GT(control, 3) << closed.rows.join(QLatin1Char(',')).toStdString();
    // Compares everything from the separator before Send Control to the end, so Properties has to
    // be the last row.
    EXPECT_EQ(closed.rows.mid(control - 1),
              QStringList({QStringLiteral("|"), QStringLiteral("Send &Control"), QStringLiteral("Send &File"),
                           QStringLiteral("|"), action("TerminalEmulatorProperties")->menuText()}));
    // An action's text shows a key hint after a tab character, so no row may contain one.
    for (const QString& row : closed.rows)
        EXPECT_FALSE(row.contains(QLatin1Char('\t'))) << "no key hints: " << row.toStdString();
    EXPECT_FALSE(closed.control);
    EXPECT_FALSE(closed.file);

    window->connectPort();
    ASSERT_TRUE(window->ioImplementation()->isOpen());
    const ContextMenuSeen open = openContextMenu(window.get());
    EXPECT_TRUE(open.control);
    EXPECT_TRUE(open.file);

    // While a file goes out (nobody reads the far end) only Send File is off.
    QTemporaryDir files;
    const QString big = files.filePath(QStringLiteral("big"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4 * 1024 * 1024, 'x'));
    }
    ASSERT_TRUE(window->startSendFile(big));
    ASSERT_TRUE(window->isSendingFile());
    const ContextMenuSeen sending = openContextMenu(window.get());
    EXPECT_TRUE(sending.control);
    EXPECT_FALSE(sending.file);
    // Closes the port in the middle of the transfer, so the test need not wait for a file that
    // nobody reads.
    window->disconnectPort();
}

TEST_F(TerminalEmulatorTest, DestroyingTheWindowClosesThePort)
{
    // The entries of /proc/self/fd point to the real device, so a near end that is a symbolic link
    // has to be resolved before the two can be compared.
    const QString device = QFileInfo(pair->near).canonicalFilePath();
    const auto openCount = [&device]() {
        int count = 0;
        // The System filter is needed because these entries lead to devices, pipes and sockets,
        // which QDir otherwise leaves out.
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
            count += fd.symLinkTarget() == device;
        return count;
    };
    // The count is compared with this starting value rather than with zero, as something else in
    // the process may have the device open.
    const int before = openCount();
    window->connectPort();
    EXPECT_EQ(openCount(), before + 1);
    // No disconnectPort comes first: destroying the window must close the descriptor by itself.
    window.reset();
    EXPECT_EQ(openCount(), before);
}

} // namespace

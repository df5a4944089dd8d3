// A debug session of the edition window on qemu through the "GDB Server"
// interface, each stop taken as well by gdb-multiarch on a second qemu of the
// same firmware: run to main, a breakpoint three calls deep, steps over and
// out, the program's semihosting output and exit, a killed qemu, and the
// upload of target memory in the five formats.

#include "QemuSessionFixture.h"

#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/TextIconLabel.h"
#include "project/model/ProjectSystem.h"
#include "tests/support/Tools.h"
#include "tests/target/gdb/QemuTarget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

namespace editiontest {

namespace {

// The top-level rows a debugger reports of a frame's locals: name to value.
class LocalsRecorder : public VariableListBuilder {
public:
    int charArrayDisplayMode(const QString&, const QString&, quint32, int&) override { return 0; }
    int limitArrayElements(const QString&, const QString&, int&) override { return 0; }
    // Members and elements arrive between a begin and its end, when depth is above zero, and are
    // dropped; only a frame's own variables are kept.
    void addValue(const QString& name, const QString&, const ExpressionValue& value, const QString&,
                  const QString&) override
    {
        if (depth == 0)
            values.insert(name, value.toString(10));
    }
    // The test uses depth before it is raised, so the outermost aggregate gets a row and nested
    // ones do not. For a struct with members x and y, the struct is stored as {...} at depth 0, x
    // and y arrive at depth 1 and are skipped, and endStructure brings depth back to 0. A begin
    // without its end would hide the variables that follow. The handle is null because neither end
    // method reads it.
    Handle beginStructure(const QString& name, const QString&, const ExpressionValue&, const QString&, const QString&,
                          quint32) override
    {
        if (depth++ == 0)
            values.insert(name, QStringLiteral("{...}"));
        return nullptr;
    }
    void endStructure(Handle) override { --depth; }
    Handle beginArray(const QString& name, const QString& expression, const ExpressionValue& value,
                      const QString& typeText, const QString& location, quint32 size) override
    {
        return beginStructure(name, expression, value, typeText, location, size);
    }
    void endArray(Handle) override { --depth; }
    bool displayOption(const QString&) override { return false; }
    XMLElement* findValue(const QString&) override { return nullptr; }

    // Sorted by name, so a comparison with gdb's map does not depend on the order in which either
    // debugger lists its variables.
    QMap<QString, QString> values;
    int depth = 0;
};

// The text of gdb's output after an "echo @@name" line, up to the next one.
QString gdbSection(const std::string& output, const char* name)
{
    // In "@@locals\na = 5\n@@registers\n" the mark for locals is 9 characters long and the next
    // "@@" stands at 15, so 15 - 0 - 9 = 6 characters are returned: "a = 5\n".
    const QString text = QString::fromStdString(output);
    const QString mark = QStringLiteral("@@") + QLatin1String(name) + QLatin1Char('\n');
    const int start = text.indexOf(mark);
    if (start < 0)
        return QString();
    const int end = text.indexOf(QStringLiteral("@@"), start + mark.size());
    // A length of -1 takes the rest of the text, which serves the last section, as no further mark
    // follows it.
    return text.mid(start + mark.size(), end < 0 ? -1 : end - start - mark.size());
}

} // namespace

TEST_F(QemuSessionTest, RunToMainBreakStepAndStopAsGdbDoes)
{
    // The order of the commands fixes the meaning of what is parsed below. "info line" is asked
    // three times: at main, after three steps in level3, and after finish. Batch mode turns
    // confirmations off, so "return" leaves fixture_start without waiting for an answer. On the
    // first pass i is 0 and origin.x is 3, so level1 gets 3, level2 gets 6 and level3 gets 7; the
    // three steps then set a = 8, b = 16 and c = 13 and stop at "total += c".
    const std::string reference =
        // The semihosting start-up is the environment's to serve; gdb skips it.
        gdb("-ex 'break fixture_start' -ex continue -ex return -ex 'break main' -ex continue -ex 'info line *$pc' "
            "-ex 'break level3' -ex continue -ex bt "
            "-ex next -ex next -ex next -ex 'info line *$pc' -ex 'echo @@locals\\n' -ex 'info locals' -ex 'info args' "
            "-ex 'echo @@registers\\n' -ex 'info registers' -ex 'echo @@finish\\n' -ex finish -ex 'info line *$pc'");
    QList<int> gdbLines;
    QRegularExpressionMatchIterator lines =
        QRegularExpression(QStringLiteral("Line (\\d+) of")).globalMatch(QString::fromStdString(reference));
    while (lines.hasNext())
        gdbLines.append(lines.next().captured(1).toInt());
    // The indexes 0, 1 and 2 used below hold only if gdb answered each "info line"; a failed
    // command in between would shift them.
    ASSERT_EQ(gdbLines.size(), 3) << reference;
    QStringList gdbFrames;
    // The address part is optional because gdb leaves it out for a frame standing at the start of
    // a line, as level3 does at its breakpoint, and prints it for the callers.
    QRegularExpressionMatchIterator frames =
        QRegularExpression(QStringLiteral("#\\d+\\s+(?:0x[0-9a-f]+ in )?(\\w+) \\("))
            .globalMatch(QString::fromStdString(reference));
    while (frames.hasNext())
        gdbFrames.append(frames.next().captured(1));

    // Run To Main: connects, downloads and stops at main's first line, in
    // the Debug perspective.
    edition->setDisplayEnabled(true);
    // Starting from a known perspective makes the change to Debug visible, and gives the end of
    // the test something to return to.
    edition->setPerspective(QStringLiteral("Standard"));
    edition->debugStart(app, QStringLiteral("Debug"), 11);
    ASSERT_NE(edition->currentTarget(), nullptr) << targetLogRows().join('\n').toStdString();
    ASSERT_TRUE(waitForStop()) << targetLogRows().join('\n').toStdString();
    EXPECT_EQ(currentLine(), gdbLines.at(0)) << reference;
    EXPECT_EQ(edition->activePerspective(), QStringLiteral("Debug"));

    // A breakpoint in the deepest function: four frames, as gdb's bt.
    SymbolicDebuggerInterface* debugger = edition->debugger();
    ASSERT_NE(debugger, nullptr);
    debugger->setBreakpoint(EvaluationContext(), QStringLiteral("level3"), debugger->defaultBreakpointKind(), 0, false,
                            false, 0, QString(), QString(), QString());
    // Set before the program is resumed, because waitForStop would otherwise accept the stop at
    // main that is still on record.
    edition->setState(RezovoWindow::Running);
    edition->debugGo();
    ASSERT_TRUE(waitForStop());
    // Innermost first: level3, level2, level1, main. Only four are compared, since the frames
    // below main belong to the start-up code, which is not the subject here.
    EXPECT_EQ(frameFunctions().mid(0, 4), gdbFrames.mid(0, 4)) << reference;

    // Three steps, as many as gdb's "next" commands, each waited for before the following one
    // starts. They complete the assignments to a, b and c, so the values compared below have been
    // set.
    for (int i = 0; i < 3; ++i) {
        edition->setState(RezovoWindow::Running);
        edition->debugStep(false, false);
        ASSERT_TRUE(waitForStop());
    }
    EXPECT_EQ(currentLine(), gdbLines.at(1)) << reference;

    // The arguments and locals there are gdb's, by name and value.
    LocalsRecorder locals;
    debugger->listLocals(debugger->callFrame(0), &locals);
    QMap<QString, QString> gdbLocals;
    // Takes whole lines of the form "a = 8". The multiline option lets the anchors match at each
    // line instead of only at the ends of the section.
    const QRegularExpression scalar(QStringLiteral("^(\\w+) = (-?\\d+)$"), QRegularExpression::MultilineOption);
    for (auto found = scalar.globalMatch(gdbSection(reference, "locals")); found.hasNext();) {
        const auto match = found.next();
        gdbLocals.insert(match.captured(1), match.captured(2));
    }
    // The argument n is among the names because "info args" prints into the same section as "info
    // locals". Checking the names first also keeps the next comparison from succeeding on two
    // empty maps.
    ASSERT_EQ(gdbLocals.keys(), (QStringList{"a", "b", "c", "n"})) << reference;
    EXPECT_EQ(locals.values, gdbLocals);
    // The registers gdb names: the same set; the ones the program's own
    // path decides (gdb skipped the semihosting start-up) the same values.
    QMap<QString, quint32> gdbRegisters;
    // Keeps the first column after the name, which is hexadecimal; a register whose line has
    // another form is left out of the map.
    const QRegularExpression registerLine(QStringLiteral("^(\\w+)\\s+0x([0-9a-f]+)"),
                                          QRegularExpression::MultilineOption);
    for (auto found = registerLine.globalMatch(gdbSection(reference, "registers")); found.hasNext();) {
        const auto match = found.next();
        gdbRegisters.insert(match.captured(1), match.captured(2).toUInt(nullptr, 16));
    }
    QMap<QString, quint32> ours;
    for (const QString& name : debugger->registerNames()) {
        quint64 value = 0;
        // A register that cannot be read is left out rather than stored as zero, so the name check
        // below reports it.
        if (debugger->readRegister(debugger->callFrame(0), quint32(debugger->registerNumber(name)), 4, true, value))
            ours.insert(name, quint32(value));
    }
    for (const char* name : {"r0", "r1", "r2", "r3", "r7", "r12", "sp", "lr", "pc", "xpsr"}) {
        EXPECT_TRUE(gdbRegisters.contains(QLatin1String(name))) << name;
        EXPECT_TRUE(ours.contains(QLatin1String(name))) << name;
    }
    // r7 is the frame pointer in unoptimised Thumb code. Together with sp, lr and pc it follows
    // from the chain of calls, while the scratch registers may still hold remains of the start-up
    // that gdb skipped.
    for (const char* name : {"r7", "sp", "lr", "pc"})
        EXPECT_EQ(ours.value(QLatin1String(name)), gdbRegisters.value(QLatin1String(name))) << name;

    edition->setState(RezovoWindow::Running);
    // Frame 1 is level2, the caller of level3, so the program runs until level3 has returned. The
    // stop is then on the line in level2 that made the call, where gdb's finish also ends.
    edition->debugStepOut(debugger->callFrame(1));
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(currentLine(), gdbLines.at(2)) << reference;

    // Stop ends the session and leaves the Debug perspective.
    edition->debugStopClicked();
    EXPECT_EQ(edition->activePerspective(), QStringLiteral("Standard"));
    EXPECT_EQ(edition->state(), RezovoWindow::Idle);
    EXPECT_EQ(edition->currentTarget(), nullptr);
    EXPECT_FALSE(edition->debugTimer()->isActive());
}

TEST_F(QemuSessionTest, TheProgramsOutputAndExitEndTheSession)
{
    set(g_projectSystem->findPropertyClass(QStringLiteral("debug_initial_breakpoint_set_option")), "Never");
    // With the initial breakpoint set to Never, nothing is meant to hold the program at main, so
    // it runs on through both passes of the loop to printf and its exit.
    edition->debugStart(app, QStringLiteral("Debug"), 3);
    ASSERT_NE(edition->currentTarget(), nullptr);
    QElapsedTimer timer;
    timer.start();
    // Waits for Idle instead of a stop, because the end of the program must close the session
    // without help from the test. After 20 seconds the loop gives up and the checks below fail,
    // printing what the window had to say.
    while (edition->state() != RezovoWindow::Idle && timer.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(edition->state(), RezovoWindow::Idle);
    EXPECT_EQ(edition->currentTarget(), nullptr);
    EXPECT_TRUE(edition->debugTerminal()->transcript().contains(QStringLiteral("hello\n")))
        << edition->debugTerminal()->transcript().toStdString() << targetLogRows().join('\n').toStdString()
        << boxes.join('\n').toStdString() << edition->rezovoStatusBar()->currentMessage().toStdString();
}

TEST_F(QemuSessionTest, AKilledServerIsALostConnection)
{
    // A session stopped at main: only the disconnection poll asks the link.
    edition->debugStart(app, QStringLiteral("Debug"), 11);
    ASSERT_NE(edition->currentTarget(), nullptr);
    ASSERT_TRUE(waitForStop());
    // The poll has to be running before the server dies; without it nothing would notice the loss,
    // since a stopped session sends no other request.
    ASSERT_TRUE(edition->externalDisconnectTimer()->isActive());
    ::kill(qemu.pid(), SIGKILL);
    QElapsedTimer timer;
    timer.start();
    // Ends as soon as the window drops its target. The limit of 2.5 seconds is also a requirement:
    // the poll must find the broken link within that time.
    while (edition->currentTarget() && timer.elapsed() < 2500)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(edition->currentTarget(), nullptr);
    EXPECT_TRUE(targetLogRows().contains(QStringLiteral("Target connection has been lost")))
        << targetLogRows().join('\n').toStdString();
    EXPECT_EQ(edition->targetLabel()->text(0), QStringLiteral(" Disconnected (GDB Server)"));
}

TEST_F(QemuSessionTest, UploadWritesEveryFormatAsGdbDumpsTheRange)
{
    // The program in the target's memory, then the first 4 KiB of it uploaded.
    edition->connectTargetInterface(target, false, app, QStringLiteral("Debug"));
    ASSERT_TRUE(edition->targetConnected());
    // Holds the load files for the length of the test, so the entries handed to the download below
    // stay valid while it runs.
    OwningLoadFileList program;
    ASSERT_NE(edition->createProjectLoadFiles(app, QStringLiteral("Debug"), program), nullptr);
    edition->downloadLoadFiles(program.entries, false);
    // srecFormat is the input option for srec_cat; null means that the file is turned into plain
    // bytes in another way.
    struct Format {
        const char* type;
        const char* file;
        const char* srecFormat;
    };
    // One image per format, each brought to the same raw form, so that a single comparison with
    // gdb's dump at the end covers the five.
    QMap<QString, QByteArray> bytes;
    const Format formats[] = {{"Binary", "up.bin", nullptr},
                              {"Intel Hex", "up.hex", "-intel"},
                              {"Hex", "up.lst", nullptr},
                              {"TI Hex", "up.txt", "-ti-txt"},
                              {"Motorola S-Record", "up.srec", "-motorola"}};
    for (const Format& format : formats) {
        SCOPED_TRACE(format.type);
        const QString path = dir.filePath(QString::fromLatin1(format.file));
        edition->uploadTargetMemory(QString(), path, QString::fromLatin1(format.type), QStringLiteral("0"),
                                    QStringLiteral("4096"));
        EXPECT_TRUE(targetLogRows().contains(QStringLiteral("Uploaded 4096 bytes to ") + path))
            << targetLogRows().join('\n').toStdString();
        ASSERT_TRUE(QFileInfo::exists(path));
        // srec_cat decodes the file independently of the code that wrote it, so an error shared by
        // a writer and its own reader would not go unseen.
        if (format.srecFormat) {
            int status = 0;
            const std::string converted =
                commandOutput("srec_cat " + shellQuote(path.toStdString()) + " " + format.srecFormat + " -o " +
                                  shellQuote(path.toStdString() + ".bin") + " -binary 2>&1",
                              &status);
            ASSERT_EQ(status, 0) << converted;
        } else if (QByteArray(format.type) == "Binary") {
            // A binary upload needs no conversion; the copy only gives it the .bin name that the
            // common read below expects.
            QFile::copy(path, path + QStringLiteral(".bin"));
        } else {
            // The listing: "AAAAAAAA HH HH ..." rows, read back in place.
            QFile listing(path);
            ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
            QByteArray image(4096, '\0');
            // Marks which addresses a row has supplied. The image starts out as zeros, so without
            // this a missing byte could not be told from an uploaded zero.
            QByteArray covered(4096, '\0');
            const QRegularExpression row(QStringLiteral("^([0-9A-F]{8})((?: [0-9A-F]{2})+)$"));
            for (const QString& line :
                 QString::fromLatin1(listing.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const auto match = row.match(line);
                ASSERT_TRUE(match.hasMatch()) << line.toStdString();
                // The address starts each row and advances by one per byte: a row "00000010 AA BB"
                // puts AA at 16 and BB at 17.
                uint address = match.captured(1).toUInt(nullptr, 16);
                for (const QString& byte : match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    // Must abort before the writes that follow, because both arrays end at 4095
                    // and a larger address would index past them.
                    ASSERT_LT(address, 4096u) << line.toStdString();
                    EXPECT_EQ(covered[int(address)], '\0') << "byte " << address << " written twice";
                    covered[int(address)] = 1;
                    image[int(address++)] = char(byte.toUInt(nullptr, 16));
                }
            }
            // Together with the check for double writes, this shows that the rows cover the range
            // exactly once, without gaps.
            EXPECT_EQ(covered.count('\1'), 4096);
            bytes[QString::fromLatin1(format.type)] = image;
            // The listing is already decoded in memory and has no .bin file, so the common read is
            // passed over.
            continue;
        }
        QFile uploaded(path + QStringLiteral(".bin"));
        ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
        bytes[QString::fromLatin1(format.type)] = uploaded.readAll();
    }
    // The window gives up its connection first, because gdb connects to the same port next.
    edition->connectTargetInterface(nullptr, false, nullptr, QString());
    const std::string dumped = dir.filePath(QStringLiteral("gdb.bin")).toStdString();
    // Asks the very qemu the program was downloaded to. No ELF is named, since the dump works on
    // plain addresses from 0 up to, but not including, 4096.
    const std::string answer =
        commandOutput("timeout 60 gdb-multiarch -batch -nx -ex 'set remotetimeout 30' -ex " +
                      shellQuote("target remote 127.0.0.1:" + std::to_string(qemu.port())) + " -ex " +
                      shellQuote("dump binary memory " + dumped + " 0 4096") + " 2>&1");
    QFile reference(QString::fromStdString(dumped));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << answer;
    const QByteArray expected = reference.readAll();
    // Guards the reference itself: a short dump should be reported as such and not as five faulty
    // formats.
    ASSERT_EQ(expected.size(), 4096);
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
        EXPECT_EQ(it.value(), expected) << it.key().toStdString();
}

// A second program linked at 0x00200000 debugged beside the first on the
// same qemu: both are downloaded as gdb later reads them from the target,
// each has its own debugger and label item, a switch makes the other
// program's symbols the current ones, and Stop leaves the selectors idle.
TEST_F(QemuSessionTest, TwoProjectsOnOneTargetEachDownloadedAndSwitched)
{
    const QString otherSource = dir.filePath(QStringLiteral("other.c"));
    QFile file(otherSource);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The table alone is 256 * 4 = 1024 bytes, so the download has some size to it, and masking x
    // with 255 keeps the index inside it.
    file.write("const unsigned other_table[256] = {0x11223344, 0x55667788, 3, 4, 5, 6, 7, 8};\n"
               "int other_function(int x) { return x * 3 + (int)other_table[x & 255]; }\n");
    file.close();
    const std::string other = dir.filePath(QStringLiteral("other.elf")).toStdString();
    int status = 0;
    // The text section is placed at 0x00200000 and holds a single function, so other_function
    // begins at exactly that address. The lookups further down rely on this.
    std::string output = commandOutput("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -gdwarf-4 -O0 -nostdlib "
                                       "-Wl,--entry=other_function -Wl,-Ttext=0x00200000 -o " +
                                           shellQuote(other) + " " + shellQuote(otherSource.toStdString()) + " 2>&1",
                                       &status);
    ASSERT_EQ(status, 0) << output;
    const std::string image = other + ".bin";
    // The raw image starts at the lowest loaded section, so its first byte corresponds to address
    // 0x00200000 and it can be compared directly with a memory dump from there.
    output = commandOutput("arm-none-eabi-objcopy -O binary " + shellQuote(other) + " " + shellQuote(image) + " 2>&1",
                           &status);
    ASSERT_EQ(status, 0) << output;
    QFile imageFile(QString::fromStdString(image));
    ASSERT_TRUE(imageFile.open(QIODevice::ReadOnly));
    const QByteArray otherBytes = imageFile.readAll();
    // Larger than the table alone, which shows that the image contains code as well as data.
    ASSERT_GT(otherBytes.size(), 1024);

    // The second project runs from nowhere of its own and stops nowhere: the
    // first program's start decides where the processor goes.
    const QString solution = dir.filePath(QStringLiteral("two.qvProject"));
    QFile project(solution);
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Two\" version=\"2\">\n"
                                 "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                 "  <project Name=\"App\"><configuration Name=\"Common\" "
                                 "project_type=\"Externally Built Executable\" external_build_file_name=\"%1\" "
                                 "debug_dependent_projects=\"Other\"/></project>\n"
                                 "  <project Name=\"Other\"><configuration Name=\"Common\" "
                                 "project_type=\"Externally Built Executable\" external_build_file_name=\"%2\" "
                                 "debug_start_from_entry_point_symbol=\"No\" "
                                 "debug_initial_breakpoint_set_option=\"Never\"/></project>\n</solution>\n")
                      .arg(QString::fromStdString(elf()), QString::fromStdString(other))
                      .toUtf8());
    project.close();
    // The solution loaded by SetUp is closed here, so app has to be looked up again in the new one
    // before it is used.
    explorer.closeSolution();
    ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
    app = explorer.project(QStringLiteral("App"));
    ProjectElement* second = explorer.project(QStringLiteral("Other"));
    ASSERT_TRUE(app && second);
    explorer.active = app;
    GdbServerTargetInterfaceImpl& backEnd = target->backEnd();
    // set() writes to app, so app is pointed at each project in turn. The list is built from the
    // old values before the first turn, which makes the assignment harmless, and App comes last so
    // that app ends up naming the main project again.
    for (ProjectElement* each : {second, app}) {
        app = each;
        set(backEnd.typeClass, "Custom");
        set(backEnd.autostartServerClass, "No");
        set(backEnd.hostnameClass, "127.0.0.1");
        set(backEnd.portClass, std::to_string(qemu.port()));
        set(backEnd.resetCommandClass, "system_reset");
        set(backEnd.connectTimeoutClass, "5");
    }

    edition->debugStart(app, QStringLiteral("Debug"), 11);
    ASSERT_NE(edition->currentTarget(), nullptr)
        << boxes.join('\n').toStdString() << targetLogRows().join('\n').toStdString()
        << edition->rezovoStatusBar()->currentMessage().toStdString();
    ASSERT_TRUE(waitForStop()) << boxes.join('\n').toStdString() << targetLogRows().join('\n').toStdString();
    // Message boxes are collected in boxes; an empty list means that the start with two programs
    // raised no complaint.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    ASSERT_EQ(edition->debugProjects().size(), 2);
    EXPECT_EQ(edition->debuggedProjectName(), QStringLiteral("App"));
    // value(0) gives an empty string when there are no frames, so a missing call stack fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(frameFunctions().value(0), QStringLiteral("main"));
    EXPECT_EQ(edition->projectCombo()->count(), 2);
    EXPECT_EQ(edition->projectCombo()->text(1), QStringLiteral("Other"));

    // One label item per program, the current one bold.
    edition->updateTargetFrameFromTimer();
    TextIconLabel* label = edition->targetStateLabel();
    // Item 0 is App and item 1 is Other. Both show the same device text because they share one
    // target, and only the bold type tells which program is current.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(label->text(i), QLatin1Char(' ') + target->deviceTypeText() + QLatin1Char(' ')) << i;
        EXPECT_EQ(label->isBold(i), i == 0) << i;
        EXPECT_FALSE(label->pixmap(i).isNull()) << i;
    }

    // Each debugger knows its own program only.
    SymbolicDebuggerInterface* first = edition->debugger();
    const quint32 otherFunction = 0x00200000;
    QString name;
    quint32 start = 0;
    edition->switchProjectSelected(1);
    EXPECT_EQ(edition->debuggedProjectName(), QStringLiteral("Other"));
    // Switching changes whose symbols are shown; the processor stays stopped and nothing is
    // resumed.
    EXPECT_EQ(edition->state(), RezovoWindow::Stopped);
    SymbolicDebuggerInterface* otherDebugger = edition->debugger();
    ASSERT_NE(otherDebugger, nullptr);
    EXPECT_NE(otherDebugger, first);
    otherDebugger->functionNameAt(otherFunction, name, start);
    EXPECT_EQ(name, QStringLiteral("other_function"));
    // Called directly so that the label is up to date at once, without waiting for the timer to
    // fire.
    edition->updateTargetFrameFromTimer();
    EXPECT_FALSE(label->isBold(0));
    EXPECT_TRUE(label->isBold(1));
    edition->switchProjectSelected(0);
    EXPECT_EQ(edition->debugger(), first);
    // The previous lookup left "other_function" in name. Without clearing it, a lookup that finds
    // nothing and leaves the string alone would look like a match.
    name.clear();
    first->functionNameAt(otherFunction, name, start);
    EXPECT_NE(name, QStringLiteral("other_function"));

    // Stop: the frame selector idle, both switch controls empty.
    edition->debugStopClicked();
    EXPECT_EQ(edition->state(), RezovoWindow::Idle);
    EXPECT_EQ(edition->frameCombo()->count(), 0);
    EXPECT_EQ(edition->frameCombo()->idleText(), QStringLiteral("Not debugging"));
    EXPECT_EQ(edition->projectCombo()->count(), 0);
    edition->connectTargetInterface(nullptr, false, nullptr, QString());

    // The second program's bytes in the target are its image.
    const std::string dumped = dir.filePath(QStringLiteral("other-dump.bin")).toStdString();
    // The end address is exclusive, so start plus size covers the image exactly: 1100 bytes, for
    // example, would give 2097152 + 1100 = 2098252. The session has been disconnected by now,
    // which leaves the port to gdb.
    const std::string answer = commandOutput(
        "timeout 60 gdb-multiarch -batch -nx -ex 'set remotetimeout 30' -ex " +
        shellQuote("target remote 127.0.0.1:" + std::to_string(qemu.port())) + " -ex " +
        shellQuote("dump binary memory " + dumped + " 0x200000 " + std::to_string(0x200000 + otherBytes.size())) +
        " 2>&1");
    QFile dump(QString::fromStdString(dumped));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << answer;
    // Compares length and content in one step, so a truncated dump fails as well as a wrong byte.
    EXPECT_EQ(dump.readAll(), otherBytes);
}

} // namespace editiontest

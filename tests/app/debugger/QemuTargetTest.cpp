// The Target menu against qemu through the registry's "GDB Server"
// interface: connect, download of a program built by arm-none-eabi-gcc in
// ELF, Intel HEX and S-record form, verify, and gdb-multiarch on the same
// qemu as the oracle of what reached the target.

#include "EditionTestSupport.h"

#include "base/HException.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/TextIconLabel.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionRegistry.h"
#include "qtx/q3/Q3ListView.h"
#include "target/ProjectLoadFileList.h"
#include "tests/support/LoopbackListener.h"
#include "tests/target/gdb/QemuTarget.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/widgets/ToolkitDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>

namespace editiontest {

namespace {

// Path that chooseFile hands back. It lives at namespace scope because the chooser is installed as
// a plain function, which can carry no state of its own; a test sets it before the download it
// drives.
QString g_chosenFile;

// Answers the window's request for a load file without opening a dialog. The parent and both texts
// are ignored, so the download and verify commands run straight through with the path in
// g_chosenFile.
QString chooseFile(QWidget*, const QString&, const QString&)
{
    return g_chosenFile;
}

// A program of generated code and data, linked at the start of the MPS2's
// RAM, which gdb can write.
const char kProgram[] = R"(
const unsigned short table[1024] = {
#define R8(n) n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7
#define R64(n) R8(n), R8(n + 8), R8(n + 16), R8(n + 24), R8(n + 32), R8(n + 40), R8(n + 48), R8(n + 56)
    R64(0), R64(64), R64(128), R64(192), R64(0), R64(64), R64(128), R64(192),
    R64(1), R64(65), R64(129), R64(193), R64(1), R64(65), R64(129), R64(193)
};
unsigned counter = 7;
int main(void) { return table[counter] + (int)counter; }
void Reset(void) { main(); for (;;) {} }
__attribute__((section(".vectors"))) const void* vectors[2] = {(void*)0x20001000, (void*)Reset};
)";

// Gives each test its own temporary directory with a compiled program.elf, a running qemu, a
// loaded solution and the registry's "GDB Server" interface pointed at qemu's port. The window and
// gdb take turns on that port: a test connects, acts through the window, calls disconnectForGdb,
// and only then asks gdb what the target holds. A test that loads another solution or restarts
// qemu must set the interface's options again, because they are stored on the project in app and
// include the port.
class QemuTargetTest : public EditionTest {
protected:
    void SetUp() override
    {
        // Checked before the base SetUp, so a machine without the tools skips the test without
        // building the window.
        const std::string missing = missingProgram(
            {"qemu-system-arm", "gdb-multiarch", "arm-none-eabi-gcc", "arm-none-eabi-objcopy", "srec_cat"});
        // A skip in SetUp leaves out the test body, but googletest still runs TearDown. That is
        // why TearDown checks edition before it uses it.
        if (!missing.empty())
            GTEST_SKIP() << missing;
        EditionTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        const std::string source = path("program.c");
        QFile file(QString::fromStdString(source));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kProgram);
        // Closing flushes the source to disk; the compiler started next reads it as a separate
        // process.
        file.close();
        int status = 0;
        // -nostdlib leaves out the usual start-up code, so the program's own Reset is the entry.
        // The vectors go to 0, the code to 0x100 and the data to 0x10000. The wide gap before the
        // data makes the program span more than 64 KiB, which the memory dump comparison relies
        // on.
        const std::string output =
            commandOutput("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -O1 -g -nostdlib -Wl,--entry=Reset "
                          "-Wl,--section-start=.vectors=0x0 -Wl,-Ttext=0x100 -Wl,-Tdata=0x00010000 -o " +
                              shellQuote(path("program.elf")) + " " + shellQuote(source) + " 2>&1",
                          &status);
        ASSERT_EQ(status, 0) << output;
        // qemu has to run before the options are set, since its port is one of the values written
        // below.
        ASSERT_TRUE(qemu.start(qemutarget::qemuMachineArguments("mps2-an385", "none", {}))) << qemu.lastError();

        // Comes before the calls to set, which write to the project that writeSolution stores in
        // app.
        writeSolution();
        // The registry hands out interfaces by name under a general type. The cast gives null both
        // for an unknown name and for an interface of another class, so one assertion covers both.
        target = dynamic_cast<GdbServerTargetInterface*>(registry->find("GDB Server"));
        ASSERT_NE(target, nullptr);
        // The options go into the Common configuration although the tests connect with Debug, so
        // they count on Debug taking its values from Common. Autostart is off because the fixture
        // starts and stops qemu itself.
        GdbServerTargetInterfaceImpl& backEnd = target->backEnd();
        set(backEnd.typeClass, "Custom");
        set(backEnd.autostartServerClass, "No");
        set(backEnd.hostnameClass, "127.0.0.1");
        set(backEnd.portClass, std::to_string(qemu.port()));
        set(backEnd.resetCommandClass, "system_reset");
        set(backEnd.connectTimeoutClass, "5");
        QuandrelWindow::setLoadFileChooser(chooseFile);
    }
    void TearDown() override
    {
        // The chooser belongs to the window class and not to one window, so it would outlive this
        // test. It is reset first and without a condition, which also covers a skipped test.
        QuandrelWindow::setLoadFileChooser(nullptr);
        // The window lets go of the target while qemu still answers; stopping qemu first would
        // make this disconnect run against a dead server.
        if (edition)
            edition->connectTargetInterface(nullptr, false, nullptr, QString());
        // Also reached when a test has stopped qemu itself or SetUp never started it.
        qemu.stop();
        if (edition)
            EditionTest::TearDown();
    }

    // Full path of a file in the temporary directory, as the std::string that the shell commands
    // are put together from. The result is not quoted; callers pass it through shellQuote.
    std::string path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    // Writes and loads the fixture's solution, then makes App the active project. The calls to set
    // and connectTarget depend on the app pointer it leaves behind.
    void writeSolution()
    {
        const QString solution = dir.filePath(QStringLiteral("board.qvProject"));
        QFile file(solution);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The dependent list is made awkward on purpose: entries are separated by ";;", Lib is a
        // library, Ghost names no project of the solution, and Second is followed by an encoded
        // carriage return and line feed. A connect must get App and Second out of it and nothing
        // else.
        file.write("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Board\" version=\"2\">\n"
                   "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                   "  <project Name=\"App\"><configuration Name=\"Common\" project_type=\"Executable\" "
                   "debug_dependent_projects=\"Lib;;Ghost;;Second&#13;&#10;\"/></project>\n"
                   "  <project Name=\"Lib\"><configuration Name=\"Common\" project_type=\"Library\"/></project>\n"
                   "  <project Name=\"Second\"><configuration Name=\"Common\" project_type=\"Executable\"/></project>\n"
                   "</solution>\n");
        file.close();
        ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
        app = explorer.project(QStringLiteral("App"));
        explorer.active = app;
    }
    // Writes one option into the Common configuration of whatever project app points to at that
    // moment. Values set before another solution is loaded do not carry over to its project.
    void set(PropertyClass* option, const std::string& value)
    {
        g_projectSystem->setPropertyValue(app, option, QStringLiteral("Common"), QString::fromStdString(value));
    }
    // gdb-multiarch's answer to the commands on the same qemu.
    std::string gdb(const std::string& commands)
    {
        // gdb runs its -ex commands from left to right, so the architecture and the connection
        // come before the caller's commands. These are pasted in as they are, so the caller writes
        // each -ex and quotes its argument. The ELF file at the end supplies the sections for
        // compare-sections and symbols such as table. -nx keeps a user's gdb start-up file from
        // changing the outcome, and timeout ends a gdb that hangs.
        return commandOutput(
            "timeout 60 gdb-multiarch -batch -nx -ex 'set architecture armv7-m' -ex 'set remotetimeout 30' -ex " +
            shellQuote("target remote 127.0.0.1:" + std::to_string(qemu.port())) + " " + commands + " " +
            shellQuote(path("program.elf")) + " 2>&1");
    }
    // Returns the outcome instead of asserting it, so that a caller can add the target log to its
    // own failure message. The false asks for no prompt.
    bool connectTarget()
    {
        edition->connectTargetInterface(target, false, app, QStringLiteral("Debug"));
        return edition->targetConnected();
    }
    // Frees qemu's gdb port by connecting the window to no target. It must come before every gdb
    // run on that port, or gdb and the window would compete for the same stub.
    void disconnectForGdb() { edition->connectTargetInterface(nullptr, false, nullptr, QString()); }

    QTemporaryDir dir;
    // Tests may call start on it again for a fresh or different board. The port has to be read
    // anew after that and written to the interface's options.
    qemutarget::ServerProcess qemu;
    GdbServerTargetInterface* target = nullptr;
    // The project that options are written to and connects are made for. It points into the
    // solution loaded last, so a test that loads another one looks its project up again.
    ProjectElement* app = nullptr;
};

} // namespace

TEST_F(QemuTargetTest, ConnectsThroughTheRegistryAndDebugsTheExecutableDependents)
{
    ASSERT_TRUE(connectTarget()) << targetLogRows().join('\n').toStdString();
    // The quotation marks come from the same provider the program uses, so the check holds
    // whatever marks that provider is set to.
    const QString connecting =
        QStringLiteral("Connecting ") + g_punctuationProvider.quoted(QStringLiteral("GDB Server"));
    EXPECT_TRUE(targetLogRows().join('\n').contains(connecting)) << targetLogRows().join('\n').toStdString();
    // This asks the list for a whole row, unlike the check above, which searches the joined text
    // for a part of one.
    EXPECT_TRUE(targetLogRows().contains(QStringLiteral("Connecting Second")));
    EXPECT_EQ(edition->targetLabel()->text(0), QStringLiteral(" GDB Server "));
    EXPECT_EQ(edition->rezovoStatusBar()->currentMessage(),
              QStringLiteral("Connected target interface \"GDB Server\""));
    // A connect must leave the loss check running at one-second intervals; the failed connect
    // further down checks the opposite.
    EXPECT_TRUE(edition->externalDisconnectTimer()->isActive());
    EXPECT_EQ(edition->externalDisconnectTimer()->interval(), 1000);
    // Lib, being a library, and Ghost, being no project, get no debugger. Second does, which shows
    // that the line break after its name was trimmed.
    EXPECT_EQ(edition->debuggersMade, QStringList({"App", "Second"}));
    EXPECT_NE(edition->debugger(), nullptr);
    // With the real debugger: an expression's value, and 0 for one that
    // does not parse.
    EXPECT_EQ(targetServices->evaluateExpression(QStringLiteral("3*4+1")), 13u);
    EXPECT_EQ(targetServices->evaluateExpression(QStringLiteral("1+")), 0u);
}

TEST_F(QemuTargetTest, DownloadsAndVerifiesWhatGdbSeesOnTheTarget)
{
    ASSERT_TRUE(connectTarget());
    g_chosenFile = QString::fromStdString(path("program.elf"));
    // The argument is an index into the factory's list of load file formats, as the hex and
    // S-record test shows with formatIndex. Index 0 is used here for the ELF file.
    edition->downloadLoadFile(0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    // No other file is chosen in between, so this verifies the program that was just downloaded.
    edition->verifyLoadFile(0);
    EXPECT_EQ(boxes, QStringList({"Verify complete | Verifier has found no errors."}));
    disconnectForGdb();

    const std::string compared = gdb("-ex compare-sections");
    // Two checks are needed. A gdb that failed to connect prints no mismatch either, so the word
    // "matched" must appear as well. The search is case-sensitive, so "MIS-MATCHED" cannot satisfy
    // the second check.
    EXPECT_EQ(compared.find("MIS-MATCHED"), std::string::npos) << compared;
    EXPECT_NE(compared.find("matched"), std::string::npos) << compared;

    // The memory gdb dumps over the program's whole span is objcopy's image.
    const std::string image = path("program.bin");
    ASSERT_EQ(
        std::system(
            ("arm-none-eabi-objcopy -O binary " + shellQuote(path("program.elf")) + " " + shellQuote(image)).c_str()),
        0);
    QFile imageFile(QString::fromStdString(image));
    ASSERT_TRUE(imageFile.open(QIODevice::ReadOnly));
    const QByteArray expected = imageFile.readAll();
    // objcopy's binary image runs from the lowest section to the end of the highest. The four-byte
    // counter at 0x10000 therefore makes it at least 0x10004 bytes, and a smaller file would mean
    // that the data section is not in the comparison.
    ASSERT_GT(expected.size(), 0x10000);
    const std::string dumped = path("dumped.bin");
    // gdb takes the end address as exclusive, so a range from 0 to the image's size yields exactly
    // as many bytes as the image has.
    gdb("-ex " + shellQuote("dump binary memory " + dumped + " 0 " + std::to_string(expected.size())));
    QFile dumpFile(QString::fromStdString(dumped));
    ASSERT_TRUE(dumpFile.open(QIODevice::ReadOnly));
    // Comparing inside EXPECT_TRUE keeps a failure from printing two images of more than 64 KiB
    // each.
    EXPECT_TRUE(dumpFile.readAll() == expected) << "gdb's dump differs from objcopy's image";

    // gdb changes one byte of the table: verify now finds it.
    gdb("-ex 'set {unsigned char}&table[5] = 0xEE'");
    // The entry table[5] held 5. On this little-endian core its first byte is the low one, so
    // gdb's write made the entry 0xEE. Connecting again without a download leaves that change in
    // place for verify to find.
    ASSERT_TRUE(connectTarget());
    boxes.clear();
    // The answer is queued beforehand, because verifyLoadFile asks the question and shows the
    // comparison before it returns.
    answers = {3};
    QStringList shown;
    QString caption;
    // verifyLoadFile blocks while the comparison dialog is open, so only something driven by the
    // event loop can reach the dialog. The timer looks for it every 20 ms.
    QTimer poller;
    poller.setInterval(20);
    QObject::connect(&poller, &QTimer::timeout, [&] {
        // The comparison runs modally once the question is answered.
        if (auto* dialog = qobject_cast<VerifyDiffDialog*>(QApplication::activeModalWidget())) {
            // The rows and the title are copied out here because the dialog is not available to
            // the test after verifyLoadFile returns.
            shown = dialog->rows();
            caption = dialog->windowTitle();
            // Ends the dialog's modal loop; without it verifyLoadFile would wait for a user and
            // the test would hang.
            dialog->reject();
        }
    });
    poller.start();
    edition->verifyLoadFile(0);
    EXPECT_EQ(boxes, QStringList({"Verifier has found errors | Do you want to compare the differences?"}));
    poller.stop();
    // The first row is the heading and a difference must follow it. The assertion also guards the
    // access to row 1 below.
    ASSERT_GT(shown.size(), 1);
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" - GDB Server"))) << caption.toStdString();
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral(" - GDB Server"))) << shown.first().toStdString();
    // Some non-word characters may lead the row; then come eight upper-case hexadecimal digits and
    // a space, the form of a difference row's address column.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\W*[0-9A-F]{8} ")).match(shown.at(1)).hasMatch())
        << shown.at(1).toStdString();
}

// The real interface on a port where nothing listens: without a prompt the
// error goes only to the target log and the remembered name stays; with a
// prompt it is shown.
TEST_F(QemuTargetTest, AConnectWhereNothingListensEndsDisconnected)
{
    // A connect that works comes first, so that there is a remembered name for the failing
    // attempts to leave alone.
    ASSERT_TRUE(connectTarget());
    disconnectForGdb();
    ASSERT_EQ(edition->autoConnectTarget(), QStringLiteral("GDB Server"));
    qemu.stop();
    // The stopped qemu's port is free for any other process to take.
    const ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    set(target->backEnd().portClass, std::to_string(closed.port()));
    setting("Environment/Error Display Mode")->setPropertyValue(QStringLiteral("0"));
    for (bool prompt : {false, true}) {
        boxes.clear();
        // The log is not cleared between the two rounds, so each round measures growth against its
        // own starting count.
        const int logged = targetLogRows().size();
        edition->connectTargetInterface(target, prompt, app, QStringLiteral("Debug"));
        EXPECT_GT(targetLogRows().size(), logged) << prompt;
        EXPECT_FALSE(edition->targetConnected()) << prompt;
        EXPECT_EQ(edition->currentTarget(), nullptr) << prompt;
        EXPECT_EQ(edition->autoConnectTarget(), QStringLiteral("GDB Server")) << prompt;
        EXPECT_EQ(boxes.size(), prompt ? 1 : 0) << prompt << boxes.join('\n').toStdString();
    }
    // After a failure nothing is connected that could be lost, so the loss check must not be left
    // running.
    EXPECT_FALSE(edition->externalDisconnectTimer()->isActive());
}

// A project the environment imported and built itself (the sample, for a
// Cortex-M0 part; qemu's netduino2 has flash and RAM where it wants them):
// its load files, opened as the programming run opens them, reach the flash
// as gdb sees it, for the configuration linked with its linker script and
// the one placed by its section placement.
TEST_F(QemuTargetTest, TheEnvironmentsOwnBuildOfASampleReachesTheFlash)
{
    // The sample is copied because the import and the build write their results beside the
    // sources; the source tree stays as it was.
    const QString sample = dir.filePath(QStringLiteral("blinky"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-r"),
                                 QString::fromStdString(std::string(ZQ_SOURCE_DIR)) + QStringLiteral("/samples/blinky"),
                                 sample}),
              0);
    QProcess importer;
    importer.start(rezovoDir() + QStringLiteral("/bin/duvurov_import"), {sample, QStringLiteral("-build")});
    // The limit is five minutes, since with -build the importer also compiles the sample's
    // configurations.
    ASSERT_TRUE(importer.waitForFinished(300000));
    const QString built = QString::fromLocal8Bit(importer.readAllStandardOutput());
    // Only the External configuration has to build. Internal joins the loop further down only if
    // the importer reported success for it too.
    ASSERT_TRUE(built.contains(QStringLiteral("Success building ") + sample +
                               QStringLiteral("/.project in Configuration Debug External")))
        << built.toStdString();
    const QString solution = sample + QStringLiteral("/project.qvProject");
    ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
    // From here on, set writes to the sample's project and no longer to the fixture's App.
    app = explorer.project(QStringLiteral("blinky"));
    ASSERT_NE(app, nullptr);
    explorer.active = app;
    PropertyClass* script = g_projectSystem->findPropertyClass(QStringLiteral("link_use_linker_script_file"));
    ASSERT_NE(script, nullptr);
    // Confirms that this configuration is the one linked through its linker script; otherwise the
    // test would not cover the case it is meant for.
    EXPECT_EQ(expandedPropertyValue(app, script, QStringLiteral("Debug External")), QStringLiteral("Yes"));

    QStringList configurations{QStringLiteral("Debug External")};
    if (built.contains(QStringLiteral("Success building ") + sample +
                       QStringLiteral("/.project in Configuration Debug Internal")))
        configurations << QStringLiteral("Debug Internal");
    for (const QString& configuration : configurations) {
        // The sample needs another machine than the one SetUp started, and each configuration gets
        // a fresh start, so flash contents cannot carry over from the round before.
        ASSERT_TRUE(qemu.start(qemutarget::qemuMachineArguments("netduino2", "none", {})));
        // These options were set on the fixture's App, so the sample's project needs them again,
        // with the port of the qemu just started.
        GdbServerTargetInterfaceImpl& backEnd = target->backEnd();
        set(backEnd.typeClass, "Custom");
        set(backEnd.autostartServerClass, "No");
        set(backEnd.hostnameClass, "127.0.0.1");
        set(backEnd.portClass, std::to_string(qemu.port()));
        set(backEnd.resetCommandClass, "system_reset");
        // Called directly because connectTarget always asks for the configuration named Debug.
        edition->connectTargetInterface(target, false, app, configuration);
        ASSERT_TRUE(edition->targetConnected()) << configuration.toStdString() << "\n"
                                                << targetLogRows().join('\n').toStdString();
        OwningLoadFileList list;
        LoadFileInterface* main = nullptr;
        // Making the load files and downloading them can both throw an HException. Catching it
        // here lets the failure name the configuration it belongs to.
        try {
            main = edition->createProjectLoadFiles(app, configuration, list);
            ASSERT_NE(main, nullptr) << configuration.toStdString();
            edition->downloadLoadFiles(list.entries, false);
        } catch (const HException& error) {
            FAIL() << configuration.toStdString() << ": " << error.message;
        }
        // The project's own program is expected as the last entry, after any other files the
        // options bring in. The check that main is not null comes first, so back() is not called
        // on a list that failed to fill.
        const QString elf = QString::fromLocal8Bit(list.entries.back().fileName.c_str());
        EXPECT_TRUE(elf.endsWith(QStringLiteral("/blinky.elf"))) << elf.toStdString();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        disconnectForGdb();
        // The gdb helper always appends the fixture's program.elf, so this command is put together
        // by hand around the ELF file that was really downloaded.
        const std::string compared =
            commandOutput("timeout 60 gdb-multiarch -batch -nx -ex 'set architecture armv7-m' -ex " +
                          shellQuote("target remote 127.0.0.1:" + std::to_string(qemu.port())) +
                          " -ex compare-sections " + shellQuote(elf.toStdString()) + " 2>&1");
        EXPECT_EQ(compared.find("MIS-MATCHED"), std::string::npos) << configuration.toStdString() << compared;
        // Requires the code section by name, so that a match of some other section alone does not
        // pass.
        EXPECT_NE(compared.find("Section .text"), std::string::npos) << configuration.toStdString() << compared;
        EXPECT_NE(compared.find("matched"), std::string::npos) << configuration.toStdString() << compared;
    }
}

// A solution of three projects on the imported sample's options, built by
// the window's own build command: a library, the executable that depends on
// it and names the second executable as a dependent debug project. The
// connect debugs both executables and the built program reaches the flash.
TEST_F(QemuTargetTest, ABuiltSolutionOfALibraryAndTwoExecutablesDebugsBoth)
{
    const QString sample = dir.filePath(QStringLiteral("three"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-r"),
                                 QString::fromStdString(std::string(ZQ_SOURCE_DIR)) + QStringLiteral("/samples/blinky"),
                                 sample}),
              0);
    // Runs without -build: here only the project file is wanted, and the window's own build
    // command compiles it later.
    ASSERT_EQ(QProcess::execute(rezovoDir() + QStringLiteral("/bin/duvurov_import"), {sample}), 0);
    QFile imported(sample + QStringLiteral("/project.qvProject"));
    ASSERT_TRUE(imported.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(imported.readAll());
    // The project element is cut out as text, from its indentation to the line break after its
    // closing tag, so that edited copies can be put back one after another.
    const int begin = text.indexOf(QStringLiteral("  <project Name=\"blinky\">"));
    const int end = text.indexOf(QStringLiteral("</project>"), begin) + int(strlen("</project>\n"));
    // A failed search gives -1. For the closing tag that would make end -1 + 11 = 10, which lies
    // before begin, so the second assertion catches it.
    ASSERT_GT(begin, 0);
    ASSERT_GT(end, begin);
    const QString blinky = text.mid(begin, end - begin);

    // The library: its own source, no linker options.
    QString library = blinky;
    // All changes are made on a copy of blinky's element, so the library keeps the imported device
    // and compiler options and differs only in what is replaced below.
    library.replace(QStringLiteral("Name=\"blinky\""), QStringLiteral("Name=\"util\""));
    library.replace(QStringLiteral("project_type=\"Executable\""), QStringLiteral("project_type=\"Library\""));
    library.replace(QRegularExpression(QStringLiteral("\\s(build_output_file_name|linker_post_build_command|"
                                                      "linker_post_build_command_wd)=\"[^\"]*\"")),
                    QString());
    // Each of the three projects gets its own folders; with shared ones their object files would
    // overwrite each other.
    library.replace(QStringLiteral("build_intermediate_directory=\"Debug\""),
                    QStringLiteral("build_intermediate_directory=\"UtilDebug\""));
    library.replace(QStringLiteral("build_output_directory=\"Debug\""),
                    QStringLiteral("build_output_directory=\"UtilDebug\""));
    // The source folder gives way to a single file, so the sample's main does not end up in the
    // library as well.
    library.replace(QRegularExpression(QStringLiteral("<folder Name=\"Src\"[^>]*/>")),
                    QStringLiteral("<file file_name=\"util.c\" />"));
    QFile source(sample + QStringLiteral("/util.c"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("int util_value(void) { return 7; }\n");
    source.close();

    // The second executable: the same sources into its own folders.
    QString second = blinky;
    second.replace(QStringLiteral("Name=\"blinky\""), QStringLiteral("Name=\"second\""));
    // blinky's output is named in several spellings: as a path, as a quoted name inside a command
    // and as a working directory. Each needs its own replacement, and one left over would let this
    // project write to blinky's files.
    second.replace(QStringLiteral("Debug/blinky.elf"), QStringLiteral("SecondDebug/second.elf"));
    second.replace(QStringLiteral("build_intermediate_directory=\"Debug\""),
                   QStringLiteral("build_intermediate_directory=\"SecondDebug\""));
    second.replace(QStringLiteral("build_output_directory=\"Debug\""),
                   QStringLiteral("build_output_directory=\"SecondDebug\""));
    second.replace(QStringLiteral("&quot;blinky.elf&quot;"), QStringLiteral("&quot;second.elf&quot;"));
    second.replace(QStringLiteral("$(ProjectDir)/Debug\""), QStringLiteral("$(ProjectDir)/SecondDebug\""));

    QString main = blinky;
    // The dependency on util makes the library part of the build. util is also named in the debug
    // list, to check that a library there gets no debugger.
    main.replace(QStringLiteral("project_type=\"Executable\""),
                 QStringLiteral("project_type=\"Executable\" project_dependencies=\"util\" "
                                "debug_dependent_projects=\"util;;second\""));
    QString solution = text;
    solution.replace(begin, end - begin, library + main + second);
    // Saved next to the imported project file, so relative paths in the copied elements still lead
    // to the same sources.
    const QString path = sample + QStringLiteral("/three.qvProject");
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(solution.toUtf8());
    written.close();

    ASSERT_TRUE(explorer.loadSolution(Path(path), nullptr));
    app = explorer.project(QStringLiteral("blinky"));
    ASSERT_NE(app, nullptr);
    explorer.active = app;
    // The build command takes its configuration from the window and not from an argument, so it
    // has to be chosen first.
    edition->setBuildConfiguration(QStringLiteral("Debug External"));
    ASSERT_EQ(edition->buildConfiguration(), QStringLiteral("Debug External"));
    EXPECT_TRUE(edition->build(0))
        << buildLogRows(dynamic_cast<BuildLog*>(edition->mainBuildLog())).join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(sample + QStringLiteral("/Debug/blinky.elf")));
    EXPECT_TRUE(QFileInfo::exists(sample + QStringLiteral("/SecondDebug/second.elf")));
    // Any archive in the folder will do, since the test does not fix the library's file name.
    EXPECT_FALSE(QDir(sample + QStringLiteral("/UtilDebug")).entryList({QStringLiteral("*.a")}).isEmpty())
        << QDir(sample + QStringLiteral("/UtilDebug")).entryList().join(' ').toStdString();

    ASSERT_TRUE(qemu.start(qemutarget::qemuMachineArguments("netduino2", "none", {})));
    GdbServerTargetInterfaceImpl& backEnd = target->backEnd();
    set(backEnd.typeClass, "Custom");
    set(backEnd.autostartServerClass, "No");
    set(backEnd.hostnameClass, "127.0.0.1");
    set(backEnd.portClass, std::to_string(qemu.port()));
    set(backEnd.resetCommandClass, "system_reset");
    // The list grows with every connect, so it is emptied to show only the debuggers of the one
    // that follows.
    edition->debuggersMade.clear();
    edition->connectTargetInterface(target, false, app, QStringLiteral("Debug External"));
    ASSERT_TRUE(edition->targetConnected()) << targetLogRows().join('\n').toStdString();
    // The library names no debug project; the two executables do.
    EXPECT_EQ(edition->debuggersMade, QStringList({"blinky", "second"}));
    EXPECT_TRUE(targetLogRows().contains(QStringLiteral("Connecting second")))
        << targetLogRows().join('\n').toStdString();
    OwningLoadFileList list;
    try {
        ASSERT_NE(edition->createProjectLoadFiles(app, QStringLiteral("Debug External"), list), nullptr);
        edition->downloadLoadFiles(list.entries, false);
    } catch (const HException& error) {
        FAIL() << error.message;
    }
    disconnectForGdb();
    // Checks the ELF file the build wrote for blinky, the project whose load files were just
    // downloaded.
    const std::string compared =
        commandOutput("timeout 60 gdb-multiarch -batch -nx -ex 'set architecture armv7-m' -ex " +
                      shellQuote("target remote 127.0.0.1:" + std::to_string(qemu.port())) + " -ex compare-sections " +
                      shellQuote((sample + QStringLiteral("/Debug/blinky.elf")).toStdString()) + " 2>&1");
    EXPECT_EQ(compared.find("MIS-MATCHED"), std::string::npos) << compared;
    EXPECT_NE(compared.find("Section .text"), std::string::npos) << compared;
}

TEST_F(QemuTargetTest, HexAndSRecordImagesReachTheSameBytes)
{
    const std::string elf = shellQuote(path("program.elf"));
    ASSERT_EQ(std::system(("arm-none-eabi-objcopy -O ihex " + elf + " " + shellQuote(path("program.hex"))).c_str()), 0);
    ASSERT_EQ(std::system(("arm-none-eabi-objcopy -O srec " + elf + " " + shellQuote(path("program.srec"))).c_str()),
              0);
    const std::vector<LoadFileFormat>& formats = factory->formats();
    // Turns a format's name into its index in the factory's list, which is what downloadLoadFile
    // takes. It gives -1 for a name that is not in the list.
    auto formatIndex = [&](const char* name) {
        for (size_t i = 0; i < formats.size(); ++i) {
            // Going through QByteArray compares the characters; two char pointers would only be
            // compared by address.
            if (QByteArray(formats[i].name) == name)
                return int(i);
        }
        return -1;
    };
    for (const char* format : {"ihex", "srec"}) {
        // A fresh board for each image.
        ASSERT_TRUE(qemu.start(qemutarget::qemuMachineArguments("mps2-an385", "none", {})));
        set(target->backEnd().portClass, std::to_string(qemu.port()));
        ASSERT_TRUE(connectTarget()) << format << targetLogRows().join(QLatin1Char(10)).toStdString();
        g_chosenFile = QString::fromStdString(path(format == std::string("ihex") ? "program.hex" : "program.srec"));
        edition->downloadLoadFile(formatIndex(format));
        EXPECT_TRUE(boxes.isEmpty()) << format << boxes.join('\n').toStdString();
        disconnectForGdb();
        // The reference is still program.elf although a hex or S-record file was loaded, so this
        // checks that the converted file put the same bytes at the same addresses.
        const std::string compared = gdb("-ex compare-sections");
        EXPECT_EQ(compared.find("MIS-MATCHED"), std::string::npos) << format << compared;
        EXPECT_NE(compared.find("matched"), std::string::npos) << format << compared;
    }
}

TEST_F(QemuTargetTest, ScreenshotsOfTheTargetMenusAndPane)
{
    ASSERT_TRUE(connectTarget());
    g_chosenFile = QString::fromStdString(path("program.elf"));
    edition->downloadLoadFile(0);
    edition->resize(1200, 800);
    edition->show();
    // The output window may not be registered, hence the test for null before showing it.
    if (QWidget* output = edition->toolWindow(QStringLiteral("Output")))
        edition->showWindow(output);
    edition->showTargetTranscript(false);
    // Lets the pending layout and paint events run, so that the picture shows the finished window.
    QApplication::processEvents();
    EXPECT_FALSE(gui::saveScreenshot(edition, QStringLiteral("appdebugger-connected-status")).isEmpty());
    BuildLog* log = edition->targetLog();
    log->resize(900, 320);
    log->show();
    QApplication::processEvents();
    EXPECT_FALSE(gui::saveScreenshot(log->grab().toImage(), QStringLiteral("appdebugger-target-log")).isEmpty());

    // The menu is filled when it is about to open. Since it is only grabbed here and not popped
    // up, that slot is called by hand.
    edition->targetDownloadMenuAboutToShow();
    RezovoPopupMenu* menu = edition->downloadMenu();
    // A menu that was never shown has not been given its size yet; without this the picture could
    // be cut off.
    menu->adjustSize();
    EXPECT_FALSE(
        gui::saveScreenshot(menu->grab().toImage(), QStringLiteral("appdebugger-target-download-menu")).isEmpty());
}

} // namespace editiontest

// Commands of the edition window outside a session: STAPL runs, the
// stand-alone debugger (a stub script records its arguments), the upload
// dialog and its input errors, the project importers on the corpus, and the
// ELF/DWARF, GDB server and GCC edition windows.

#include "EditionTestSupport.h"

#include "app/debugger/DebugTerminalLink.h"
#include "app/debugger/commands/QuandrelUploadTargetDialog.h"
#include "app/debugger/editions/ElfDwarfQuandrelWindow.h"
#include "app/debugger/editions/GCCQuandrelWindow.h"
#include "app/debugger/editions/GdbServerQuandrelWindow.h"
#include "app/debugger/editions/ProjectGdbServerDebugger.h"
#include "app/debugger/editions/QuandrelEnvironmentSettings.h"
#include "app/mainwindow/StartUp.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/DebugViewsService.h"
#include "app/services/FileDialog.h"
#include "app/services/Services.h"
#include "app/webenv/JavaScriptRezovoObject.h"
#include "base/DisassemblyLineMap.h"
#include "base/HException.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "debugger/GdbServerTargetInterface.h"
#include "dwarf/DebuggerRegisters.h"
#include "gui/core/FileType.h"
#include "gui/output/BuildLog.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "import/ProjectCreation.h"
#include "objfile/ElfFile.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "tests/support/Tools.h"
#include "toolchains/ARMProjectSystem.h"
#include "toolchains/GCCProjectSystem.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace editiontest {

namespace {

// What the replaced file dialog returns, and what it was asked. An empty answer stands for a
// cancelled dialog. The three are globals because the chooser is a plain function that has no
// access to the fixture.
QString g_openAnswer;
QStringList g_openQuestions;
QStringList g_openDirectories;

// Stands in for the open dialog, so no test waits for input. Caption and filter are kept as one
// text joined by " | "; a dialog without a filter therefore leaves "Locate Lustrel Executable | "
// with nothing after the bar.
QString answerOpen(QWidget*, const QString& caption, const QString& directory, const QString& filter)
{
    g_openQuestions.append(caption + QStringLiteral(" | ") + filter);
    g_openDirectories.append(directory);
    return g_openAnswer;
}

class ListingViews : public DebugViewsService {
public:
    // Notes the request as the bare file name and the address in hex, without a prefix or leading
    // zeros: 0x08000000 gives "image.bin 8000000". It reports success without opening a view.
    bool openLoadFileDisassemblyAt(const Path& path, unsigned address) override
    {
        opened.append(QStringLiteral("%1 %2").arg(QFileInfo(path.toString()).fileName()).arg(address, 0, 16));
        return true;
    }
    QStringList opened;
};

} // namespace

class CommandsTest : public EditionTest {
protected:
    // The recorded answers are globals and outlive a test, so they are emptied before each one.
    // The chooser is set last, when the base fixture and the temporary directory are ready.
    void SetUp() override
    {
        EditionTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        g_openAnswer.clear();
        g_openQuestions.clear();
        g_openDirectories.clear();
        QuandrelWindow::setOpenFileChooser(answerOpen);
    }
    void TearDown() override
    {
        // The chooser and the dialog's run hook are static. Both are taken out before the base
        // fixture is torn down, so that no later test meets them.
        QuandrelWindow::setOpenFileChooser(nullptr);
        QuandrelUploadTargetDialog::setRunHook(nullptr);
        EditionTest::TearDown();
    }
    // Makes the directories in the name as well, so "p/My App.qvProject" works in a fresh
    // temporary directory. The file is flushed and closed when the function returns, so the path
    // that comes back can be read at once.
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    QStringList staplRows() { return buildLogRows(QuandrelWindow::staplLog()); }

    QTemporaryDir dir;
};

TEST_F(CommandsTest, StaplRunsParseReportAndReuseTheirPane)
{
    QSignalSpy messages(edition, SIGNAL(message(QString)));
    // Case matters: a capital extension is no STAPL script.
    edition->runScript(Path(dir.filePath(QStringLiteral("a.STP"))), QStringLiteral("CRC 1234;"));
    // The refusal is a single message and no exception; the script text itself, which is valid,
    // plays no part.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("No script engine registered for this file"));

    // The path only names the script and selects the engine by its extension. No file a.stp
    // exists, as the text is passed in directly.
    edition->runScript(Path(dir.filePath(QStringLiteral("a.stp"))), QStringLiteral("CRC 1234;"));
    ASSERT_NE(QuandrelWindow::staplLog(), nullptr);
    // Kept to compare after the next run, which has to write into the same pane instead of opening
    // a second one.
    BuildLog* pane = QuandrelWindow::staplLog();
    QStringList rows = staplRows();
    EXPECT_TRUE(rows.contains(QStringLiteral("Parsing successful"))) << rows.join('\n').toStdString();
    EXPECT_FALSE(rows.join('\n').contains(QStringLiteral("Semantic checking")));

    QString stray;
    // 150 stray words are more than the parser's error limit, so the run must give up with "too
    // many errors".
    for (int i = 0; i < 150; ++i)
        stray += QStringLiteral("BOGUS ");
    edition->runScript(Path(dir.filePath(QStringLiteral("b.jam"))), stray);
    EXPECT_EQ(QuandrelWindow::staplLog(), pane);
    rows = staplRows();
    ASSERT_FALSE(rows.isEmpty());
    // The first run's success row must be gone as well, which shows that the pane is emptied
    // before it is used again.
    EXPECT_FALSE(rows.contains(QStringLiteral("Parsing successful")));
    EXPECT_TRUE(rows.join('\n').contains(QStringLiteral("too many errors"))) << rows.join('\n').toStdString();
    // One row for each stray word would make 150; the report has to stop at 100 or fewer.
    EXPECT_LE(rows.filter(QStringLiteral("unexpected token")).size(), 100);

    // The corpus's chain interrogation parses and checks; without a JTAG
    // interface it stops with one error of the run.
    const QString jam =
        QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + QStringLiteral("/stapl/jam-stapl/test/idcode.jam");
    QFile file(jam);
    // This part runs only where the corpus file can be opened; elsewhere the test ends after the
    // checks above.
    if (file.open(QIODevice::ReadOnly)) {
        edition->runScript(Path(jam), QString::fromLatin1(file.readAll()));
        rows = staplRows();
        EXPECT_TRUE(rows.contains(QStringLiteral("Parsing successful"))) << rows.join('\n').toStdString();
        EXPECT_TRUE(rows.join('\n').contains(QStringLiteral("No JTAG interface connected")))
            << rows.join('\n').toStdString();
    }
}

TEST_F(CommandsTest, StandaloneDebuggerGetsTheProjectsCommandLine)
{
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    // A small shell script takes the debugger's place and writes each argument on a line of its
    // own. An argument with a blank in it stays one line, so wrong splitting would show in the
    // comparison below.
    const QString stub =
        write(QStringLiteral("lustrel"),
              ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n").toUtf8());
    // A file written by the helper is not executable, and without this permission the stub could
    // not be started.
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The solution has its own subdirectory. The relative build file "out/blinky.elf" and the
    // debugger's project file are both expected under it.
    const QString solutionDir = dir.filePath(QStringLiteral("p"));
    const QString solution =
        write(QStringLiteral("p/My App.qvProject"),
              "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"My App\" version=\"2\">\n"
              "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
              "  <project Name=\"Blinky Demo\"><configuration Name=\"Common\" project_type=\"Externally Built "
              "Executable\" external_build_file_name=\"out/blinky.elf\" arm_target_device_name=\"STM32F407VG\" "
              "arm_target_interface_type=\"SWD\" speed=\"4000\" Connection=\"USB 123\"/></project>\n"
              "</solution>\n");
    // The target options of the project, as a debug probe's interface declares them.
    std::vector<std::unique_ptr<PropertyClass>> options;
    // Properties the project system already knows are left alone; the missing ones are added for
    // this test. The vector owns them, while the project system receives only a plain pointer.
    for (const char* name : {"arm_target_device_name", "arm_target_interface_type", "speed"}) {
        if (g_projectSystem->findPropertyClass(QString::fromLatin1(name)))
            continue;
        options.push_back(std::make_unique<PropertyClass>(QString::fromLatin1(name), PropertyClass::String, 0));
        g_projectSystem->addPropertyClass(options.back().get());
    }
    const PropertyClass* connection = g_projectSystem->findPropertyClass(QStringLiteral("Connection"));
    if (!connection) {
        options.push_back(std::make_unique<PropertyClass>(QStringLiteral("Connection"), PropertyClass::String, 0));
        g_projectSystem->addPropertyClass(options.back().get());
    }
    // Takes the added properties out again on every way out of the test, a failed ASSERT included.
    // It is declared after options and so destroyed before it: the project system drops its
    // pointers while the objects still exist.
    struct Forget {
        std::vector<std::unique_ptr<PropertyClass>>& options;
        ~Forget()
        {
            for (const auto& option : options)
                g_projectSystem->removePropertyClass(option.get());
        }
    } forget{options};
    ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
    explorer.active = explorer.project(QStringLiteral("Blinky Demo"));
    edition->setBuildConfiguration(QStringLiteral("Debug"));
    EnvironmentPropertyValue* setting = windowSetting(QStringLiteral("ARM/Debugger/Lustrel Executable"));
    ASSERT_NE(setting, nullptr);

    // A missing executable is asked for; cancel starts nothing and keeps the setting.
    setting->setValue(dir.filePath(QStringLiteral("missing")));
    // The answer is still empty, which counts as a cancelled dialog.
    edition->debugStartLustrel();
    EXPECT_EQ(g_openQuestions, QStringList({"Locate Lustrel Executable | "}));
    EXPECT_EQ(setting->value(), dir.filePath(QStringLiteral("missing")));

    g_openAnswer = stub;
    edition->debugStartLustrel();
    // The chosen path is stored, so the next start would not have to ask again.
    EXPECT_EQ(setting->value(), stub);
    // The debugger runs as a separate process, so its record is awaited for up to 200 x 10 ms,
    // about two seconds.
    for (int i = 0; i < 200 && !QFileInfo::exists(record); ++i)
        QThread::msleep(10);
    // The shell creates the record file before the loop has written into it. The extra pause lets
    // the lines arrive.
    QThread::msleep(50);
    QFile arguments(record);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly)) << record.toStdString();
    const QStringList words = QString::fromUtf8(arguments.readAll()).split('\n', Qt::SkipEmptyParts);
    // The configuration the window builds (the test's own order may leave another than Debug).
    const QString project = QString(solutionDir + QStringLiteral("/My_App_Blinky_Demo_") +
                                    edition->buildConfiguration() + QStringLiteral(".vdebug"))
                                .replace(' ', '_');
    // The connection text "USB 123" is split at its blank and passed on as USB=123 after --select.
    // The build file is made absolute from the solution's directory.
    const QStringList expected = {
        "--device",  "STM32F407VG", "--if",    "SWD",        "--speed",
        "4000",      "--select",    "USB=123", "--datafile", solutionDir + QStringLiteral("/out/blinky.elf"),
        "--project", project};
    EXPECT_EQ(words, expected) << words.join('\n').toStdString();

    // Hostile connection texts stay single arguments: no redirection, no
    // shell, no crash.
    QFile::remove(record);
    PropertyClass* option = g_projectSystem->findPropertyClass(QStringLiteral("Connection"));
    ASSERT_NE(option, nullptr);
    // Signs that a shell would act on, more words than the usual two, a lone blank, and one word
    // of 4000 characters. If a shell read the command line, the first text would create the file
    // "hijacked".
    const QStringList texts = {QStringLiteral(">") + dir.filePath(QStringLiteral("hijacked")),
                               QStringLiteral("USB 1 2 3"),
                               QStringLiteral("$(ProjectName) `id`"),
                               QStringLiteral(" "),
                               QString(4000, QLatin1Char('x')),
                               QStringLiteral("<") + record,
                               QStringLiteral("2>&1 ; rm -rf /")};
    for (const QString& text : texts) {
        g_projectSystem->setPropertyValue(explorer.active, option, QStringLiteral("Common"), text);
        edition->debugStartLustrel();
    }
    // The wait ends with the first start that leaves a record, and the pause gives the others time
    // to finish. What is checked is that the redirection target was not created.
    for (int i = 0; i < 200 && !QFileInfo::exists(record); ++i)
        QThread::msleep(10);
    QThread::msleep(100);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("hijacked"))));
}

TEST_F(CommandsTest, UploadDialogRowsAndItsOkButton)
{
    RecordingTarget& target = makeTarget();
    QuandrelUploadTargetDialog dialog(edition, &target);
    // This target offers no choice of memory region, so the box is not made at all and the grid
    // has four rows.
    EXPECT_EQ(dialog.memoryRegionBox(), nullptr);
    auto* grid = dialog.mainFrame()->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 4);
    QStringList formats;
    for (int i = 0; i < dialog.fileTypeBox()->count(); ++i)
        formats.append(dialog.fileTypeBox()->itemText(i));
    EXPECT_EQ(formats, QStringList({"Binary", "Intel Hex", "Hex", "TI Hex", "Motorola S-Record"}));
    QPushButton* ok = dialog.button(1);
    ASSERT_NE(ok, nullptr);
    // Nothing has been filled in yet. OK needs the file name, the start address and the size
    // together, so it is still off after the first two.
    EXPECT_FALSE(ok->isEnabled());
    dialog.fileNameEdit()->setText(QStringLiteral("out.bin"));
    dialog.addressEdit()->setText(QStringLiteral("0"));
    EXPECT_FALSE(ok->isEnabled());
    dialog.sizeEdit()->setText(QStringLiteral("16"));
    EXPECT_TRUE(ok->isEnabled());
    // Emptying a field must switch the button off again; it follows each edit and does not simply
    // stay on once enabled.
    dialog.addressEdit()->clear();
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(CommandsTest, UploadRefusesBadInputBeforeTouchingTheTarget)
{
    RecordingTarget& target = makeTarget();
    edition->connectTargetInterface(&target, false, nullptr, QString());
    const QString locked = write(QStringLiteral("locked.bin"), "x");
    // Read permission alone lets the file exist but not be replaced, which is what the read-only
    // case needs.
    QFile::setPermissions(locked, QFile::ReadOwner);
    const QString fresh = dir.filePath(QStringLiteral("fresh.bin"));
    struct Case {
        QString file, address, size, message;
    };
    // The first three starts are an unfinished expression, an unknown name and 2^32, one more than
    // 32 bits can hold. Then come lengths that are a word or 40 digits long. In the last row both
    // numbers are valid alone, but 0xFFFFFFF0 + 0x20 is 0x100000010, past the last 32-bit address.
    const Case cases[] = {
        {fresh, QStringLiteral("0x20000000+"), QStringLiteral("4"), QStringLiteral("invalid start address")},
        {fresh, QStringLiteral("nothing"), QStringLiteral("4"), QStringLiteral("invalid start address")},
        {fresh, QStringLiteral("0x100000000"), QStringLiteral("1"), QStringLiteral("invalid start address")},
        {fresh, QStringLiteral("0x20000000"), QStringLiteral("four"), QStringLiteral("invalid length")},
        {fresh, QStringLiteral("0x20000000"), QStringLiteral("1234567890123456789012345678901234567890"),
         QStringLiteral("invalid length")},
        // A range past the end of the address space.
        {fresh, QStringLiteral("0xFFFFFFF0"), QStringLiteral("0x20"), QStringLiteral("invalid length")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.address.toStdString() + " " + row.size.toStdString());
        // Connecting and earlier cases may have left entries, so the list starts empty and the
        // check at the end speaks for this case alone.
        target.calls.clear();
        try {
            edition->uploadTargetMemory(QString(), row.file, QStringLiteral("Binary"), row.address, row.size);
            ADD_FAILURE() << "no error";
        } catch (const HException& error) {
            EXPECT_EQ(QString::fromStdString(error.message), row.message);
        }
        // A refusal must come before the first access: the recording target may not have seen a
        // single call.
        EXPECT_TRUE(target.calls.isEmpty()) << target.calls.join('\n').toStdString();
    }

    // Write protection binds everyone but root.
    if (!QFileInfo(locked).isWritable()) {
        try {
            edition->uploadTargetMemory(QString(), locked, QStringLiteral("Binary"), QStringLiteral("0"),
                                        QStringLiteral("4"));
            ADD_FAILURE() << "no error";
        } catch (const HException& error) {
            // The message carries the bare file name, without its directory.
            EXPECT_EQ(error.message, "locked.bin read-only");
        }
    }

    // Through the command the error is shown, not thrown out of the slot.
    QuandrelUploadTargetDialog::setRunHook([&](QuandrelUploadTargetDialog& dialog) {
        // The hook runs in place of the dialog: it fills the fields and answers Accepted, so the
        // command goes on as if the user had pressed OK.
        dialog.fileNameEdit()->setText(fresh);
        dialog.addressEdit()->setText(QStringLiteral("bad"));
        dialog.sizeEdit()->setText(QStringLiteral("4"));
        return int(QDialog::Accepted);
    });
    edition->showUploadDialog();
    // Either a message box or the status bar may carry the error; the test accepts both.
    EXPECT_TRUE(boxes.join('\n').contains(QStringLiteral("invalid start address")) ||
                edition->rezovoStatusBar()->currentMessage().contains(QStringLiteral("invalid start address")));

    // A good range of the target's RAM, as a binary image.
    target.ram.writeBlock(0x20000010, 4, reinterpret_cast<const uint8_t*>("\x01\x02\x03\x04"));
    // Address and length are expressions: 0x20000000 + 16 is 0x20000010, where the four bytes were
    // just written, and 2*2 is their count.
    edition->uploadTargetMemory(QString(), fresh, QStringLiteral("Binary"), QStringLiteral("0x20000000 + 16"),
                                QStringLiteral("2*2"));
    QFile uploaded(fresh);
    ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
    // A binary image holds the bytes and nothing else, so the whole file must equal the four
    // bytes, with no header or padding.
    EXPECT_EQ(uploaded.readAll(), QByteArray("\x01\x02\x03\x04", 4));
}

TEST_F(CommandsTest, ImportersOpenTheCorpusProjectsAndIgnoreUnknownExtensions)
{
    const QString corpus = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) +
                           QStringLiteral("/cdt-projects/STM32CubeF0/Projects/STM32F0308-Discovery/Templates");
    if (!QFileInfo(corpus).isDir())
        GTEST_SKIP() << "no corpus";
    // The importers work on a copy, so the corpus itself is not changed. Both paths are quoted,
    // because the command goes through a shell.
    ASSERT_EQ(std::system(("cp -r " + shellQuote(corpus.toStdString()) + " " +
                           shellQuote(dir.filePath(QStringLiteral("Templates")).toStdString()))
                              .c_str()),
              0);
    // The board's chip name ends in a package wildcard that the device library does not list.
    commandLineDeviceName = "STM32F030R8";
    const QString iar = dir.filePath(QStringLiteral("Templates/EWARM/Project.ewp"));
    // The same valid project under a capital extension. Only the name differs, so when nothing is
    // imported the extension is the reason.
    const QString upper = dir.filePath(QStringLiteral("Templates/EWARM/Copy.EWP"));
    QFile::copy(iar, upper);
    // A project file that is no project: its importer's error is shown.
    const QString corrupt = dir.filePath(QStringLiteral("Templates/EWARM/Corrupt.ewp"));
    QFile garbage(corrupt);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The elements are never closed, so the importer fails while it reads, although the extension
    // is right.
    garbage.write("<project><configuration>");
    garbage.close();

    // A case is one of three kinds. With imported set, the project must load; with error set, a
    // message must appear; with neither, the command asks its question and then ends in silence.
    struct Case {
        const char* slot;
        QString file;
        QString question;
        bool imported;
        bool error = false;
    };
    // An empty file name is a cancelled dialog. The last importer filters for the fixed name
    // ".project" and not for an extension.
    const Case cases[] = {
        {"fileImportProjectIARClicked", upper, QStringLiteral("IAR EWARM | IAR EWARM (*.ewp *.eww)"), false},
        {"fileImportProjectIARClicked", corrupt, QStringLiteral("IAR EWARM | IAR EWARM (*.ewp *.eww)"), false, true},
        {"fileImportProjectIARClicked", iar, QStringLiteral("IAR EWARM | IAR EWARM (*.ewp *.eww)"), true},
        {"fileImportProjectKeilClicked", dir.filePath(QStringLiteral("Templates/MDK-ARM/Project.uvprojx")),
         QStringLiteral("Keil MDK | Keil MDK (*.uvproj *.uvprojx *.uvmpw)"), true},
        {"fileImportProjectGPDSCClicked", QString(), QStringLiteral("CMSIS GPDSC | CMSIS (*.gpdsc)"), false},
        {"fileImportProjectDuvurovdClicked", QString(), QStringLiteral("Duvurov Project | Duvurov (.project)"), false},
        {"fileImportProjectDuvurovdClicked",
         dir.filePath(QStringLiteral("Templates/SW4STM32/STM32F0308-Discovery/.project")),
         QStringLiteral("Duvurov Project | Duvurov (.project)"), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.slot);
        boxes.clear();
        g_openQuestions.clear();
        g_openAnswer = row.file;
        // The explorer's counters run on from case to case, so each case is measured by the
        // difference.
        const int loads = explorer.loads.size();
        const int saves = explorer.saves;
        // The slots are called by name, so that one loop can serve the four import commands.
        QMetaObject::invokeMethod(edition, row.slot);
        EXPECT_EQ(g_openQuestions, QStringList({row.question}));
        if (row.imported) {
            // A successful import shows one box, which lists the imported items, and loads and
            // saves the new solution once each.
            ASSERT_EQ(boxes.size(), 1) << edition->rezovoStatusBar()->currentMessage().toStdString();
            EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Project Is Imported | The following items")));
            EXPECT_EQ(explorer.loads.size(), loads + 1);
            EXPECT_EQ(explorer.saves, saves + 1);
            EXPECT_TRUE(g_projectSystem->hasSolution());
        } else if (row.error) {
            // As with the upload, the text may be in a box or in the status bar; what matters is
            // that it is not empty and that nothing was loaded.
            EXPECT_FALSE((boxes.join(QLatin1Char('\n')) + edition->rezovoStatusBar()->currentMessage()).isEmpty());
            EXPECT_EQ(explorer.loads.size(), loads);
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
            EXPECT_EQ(explorer.loads.size(), loads);
            // A cancelled choice still closed the open solution.
            if (row.file.isEmpty()) {
                EXPECT_FALSE(g_projectSystem->hasSolution());
            }
        }
    }
    // The device name is a global, so it is cleared for the tests that follow.
    commandLineDeviceName = nullptr;
}

// The import's file dialog starts where the open solution is, else in the
// environment's solution directory.
TEST_F(CommandsTest, ImportDialogsStartAtTheSolutionOrTheSolutionDirectory)
{
    const QString home = dir.filePath(QStringLiteral("solutions"));
    QDir().mkpath(home);
    EnvironmentPropertyValue* solutions = setting("Environment/General/Solution Directory");
    ASSERT_NE(solutions, nullptr);
    solutions->setValue(home);
    // No solution is open, so the dialog has to start in the directory from the settings. The
    // answer is empty, so the command ends as a cancelled choice.
    QMetaObject::invokeMethod(edition, "fileImportProjectKeilClicked");
    ASSERT_EQ(g_openDirectories.size(), 1);
    EXPECT_EQ(g_openDirectories.last(), home);

    const QString solution = write(QStringLiteral("open/s.qvProject"),
                                   "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                                   "  <configuration Name=\"Common\"/>\n</solution>\n");
    ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
    QMetaObject::invokeMethod(edition, "fileImportProjectIARClicked");
    ASSERT_EQ(g_openDirectories.size(), 2);
    EXPECT_TRUE(g_openDirectories.last().startsWith(dir.filePath(QStringLiteral("open"))))
        << g_openDirectories.last().toStdString();
    // The import has closed the solution by now although the dialog was cancelled. Its directory
    // was still the one offered, so the command has to work out the start directory without losing
    // it to the close.
    EXPECT_FALSE(g_projectSystem->hasSolution());
}

TEST_F(CommandsTest, LoadFileDisassemblyGoesToTheViewsAtTheProjectsLoadAddress)
{
    ListingViews views;
    services().setDebugViews(&views);
    // An address that is no number, or past 32 bits, leaves the image at its
    // own start.
    struct Case {
        const char* address;
        const char* opened;
    };
    // 134217728 is 0x08000000 written in decimal, and blanks around a number are ignored.
    // 0x100000000 needs 33 bits and "08k" has a letter after its digits, so both fall back to 0,
    // as does an empty address.
    const Case cases[] = {
        {"0x08000000", "image.bin 8000000"}, {"134217728", "image.bin 8000000"}, {"", "image.bin 0"},
        {" 0x100 ", "image.bin 100"},        {"0x100000000", "image.bin 0"},     {"08k", "image.bin 0"}};
    QByteArray projects;
    // Each case gets its own project, P0, P1 and so on, so one solution serves them all and the
    // second loop finds each by its index.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        projects += QStringLiteral("  <project Name=\"P%1\"><configuration Name=\"Common\" "
                                   "external_load_address=\"%2\"/></project>\n")
                        .arg(i)
                        .arg(QString::fromLatin1(cases[i].address))
                        .toUtf8();
    const QString solution =
        write(QStringLiteral("s.qvProject"), "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                                             "  <configuration Name=\"Common\"/>\n" +
                                                 projects + "</solution>\n");
    ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
    const QString image = write(QStringLiteral("image.bin"), QByteArray(16, '\0'));
    // The file type is found by the image's name. Its disassemble call takes the project as well,
    // because the load address is a property of the project and not of the file.
    FileType* type = edition->lookupFileType(Path(image));
    ASSERT_NE(type, nullptr);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        views.opened.clear();
        EXPECT_TRUE(type->disassemble(Path(image), explorer.project(QStringLiteral("P%1").arg(i))));
        EXPECT_EQ(views.opened, QStringList({QString::fromLatin1(cases[i].opened)})) << cases[i].address;
    }
}

// The product window, built as qvRezovo builds it, over the edition's
// settings store.
class ProductWindowTest : public windowtest::MainWindowTest {
protected:
    // The base fixture's settings store is replaced by the edition's. The global pointer is
    // cleared first, because reset frees the store it referred to. Saving is off, so the tests
    // leave the user's settings file alone.
    void SetUp() override
    {
        windowtest::MainWindowTest::SetUp();
        setEnvironmentSettings(nullptr);
        settings.reset(StartUp::createSettingsStore(new ElfDwarfQuandrelEnvironmentSettings(false)));
        settings->setSavingEnabled(false);
        GdbServerQuandrelWindow::registerAsProductWindow();
        // The filter list is global and the windows add to it; emptied here, it shows what this
        // test's window contributed.
        fileFilterList.filters.clear();
    }
    void TearDown() override
    {
        // The window goes first, while the settings and the other globals of the base fixture
        // still exist. Then the factory set by registerAsProductWindow is cleared.
        window.reset();
        StartUp::setWindowFactory(nullptr);
        windowtest::MainWindowTest::TearDown();
    }
    // Builds the window through the registered factory. The result is null if the factory made a
    // window of another class, so the callers test it before they go on.
    GdbServerQuandrelWindow* open()
    {
        makeWindow(true);
        return dynamic_cast<GdbServerQuandrelWindow*>(window.get());
    }
};

TEST_F(ProductWindowTest, ElfFiltersObjectFilesAndDisassemblyByProcessor)
{
    GdbServerQuandrelWindow* product = open();
    ASSERT_NE(product, nullptr);
    EXPECT_NE(product->targetInterfaceRegistry()->find("GDB Server"), nullptr);
    EXPECT_NE(product->loadFileFactory(), nullptr);
    // The caller owns the parser that is returned, hence the unique_ptr.
    std::unique_ptr<DiagnosticParser> parser(product->createDiagnosticParser());
    EXPECT_NE(parser, nullptr);

    const QStringList filters = product->fileDialog()->filterStrings();
    EXPECT_TRUE(filters.contains(QStringLiteral("Elf Executable Files (*.elf;*.axf)")))
        << filters.join('\n').toStdString();
    // The same two extensions in another form: bare patterns here, and a titled entry in the
    // dialog's list above.
    EXPECT_EQ(product->symbolFileFilter(), QStringLiteral("*.elf;*.axf"));

    // The rest needs an object file from a real compiler. The checks above have already run when
    // the test is skipped here.
    if (!missingProgram({"arm-none-eabi-gcc"}).empty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("f.c"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("int f(int x) { return x * 3; }\n");
    file.close();
    const QString object = dir.filePath(QStringLiteral("f.o"));
    int status = 0;
    commandOutput("arm-none-eabi-gcc -mthumb -mcpu=cortex-m3 -g -c -o " + shellQuote(object.toStdString()) + " " +
                      shellQuote(source.toStdString()),
                  &status);
    ASSERT_EQ(status, 0);

    // Two interfaces share one parsed file; releasing both frees it.
    const int cached = product->elfFiles()->size();
    ObjectFileInterface* a = product->loadObjectFile(object, false);
    ObjectFileInterface* b = product->loadObjectFile(object, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(product->elfFiles()->size(), cached + 1);
    product->releaseObjectFile(a);
    // The first release must leave the shared file in the cache, as the second interface still
    // uses it.
    EXPECT_EQ(product->elfFiles()->size(), cached + 1);
    product->releaseObjectFile(b);
    EXPECT_EQ(product->elfFiles()->size(), cached);
    // A file that is no object file gives null and not an exception.
    EXPECT_EQ(product->loadObjectFile(source, false), nullptr);

    // The ELF view's disassembly by processor.
    QFile elf(object);
    ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
    const QByteArray bytes = elf.readAll();
    struct Case {
        uint16_t machine;
        const char* message;
        bool listed;
    };
    // 40 is ARM's machine number in ELF and must give a listing. Two of the others are refused
    // with a message. The remaining two have a null message: they must return without an exception
    // and without adding a line.
    const Case cases[] = {{40, nullptr, true},
                          {62, "x86-64 disassembly not supported.", false},
                          {0, nullptr, false},
                          {7, nullptr, false},
                          {243, "RISCV disassembly not supported.", false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.machine);
        QByteArray image = bytes;
        // The machine number is the 16-bit field at offset 18 of the ELF header, low byte first in
        // this little-endian file; 243 is stored as F3 00. The code stays the same, so only the
        // header decides the outcome.
        image[18] = char(row.machine & 0xFF);
        image[19] = char(row.machine >> 8);
        ElfFile parsed(false);
        // parse takes ownership of the data, so every case needs its own heap copy.
        std::unique_ptr<uint8_t[]> data(new uint8_t[size_t(image.size())]);
        memcpy(data.get(), image.constData(), size_t(image.size()));
        parsed.parse(std::move(data), uint32_t(image.size()));
        const ElfSection* text = parsed.sectionByName(QStringLiteral(".text"));
        ASSERT_NE(text, nullptr);
        // A listing that already holds lines, as the ELF view's does.
        QStringList lines{QStringLiteral("header"), QStringLiteral("section .text")};
        DisassemblyLineMap map;
        try {
            product->disassembleSection(nullptr, QString(), parsed, *text, lines, map);
            // Reached only when nothing was thrown, so it fails for a case that expects a message.
            // In the handler a null message is compared as an empty text, so an unexpected
            // exception fails as well.
            EXPECT_EQ(row.message, nullptr);
        } catch (const HException& error) {
            EXPECT_EQ(error.message, std::string(row.message ? row.message : ""));
        }
        // Two lines were there before the call; more than two means that instructions were added.
        EXPECT_EQ(lines.size() > 2, row.listed) << lines.join('\n').toStdString();
        // Every instruction line's map entry names that line.
        map.sort();
        for (int i = 2; i < lines.size(); ++i) {
            uint32_t address = 0;
            uint32_t length = 0;
            if (!map.addressForLine(uint32_t(i + 1), address, length))
                continue;
            EXPECT_TRUE(lines[i].startsWith(QString::asprintf("%8x:", address))) << lines[i].toStdString();
        }
    }

    // The load-file view's sections: one line per instruction, each in the
    // map, at the section's address.
    const uint8_t code[] = {0x03, 0x46, 0x5b, 0x00, 0xff, 0xf7, 0xfe, 0xff, 0x70, 0x47, 0xff};
    QStringList lines{QStringLiteral("section data")};
    DisassemblyLineMap map;
    product->disassembleLoadSection(nullptr, QString(), 0x08000000, sizeof code, code, lines, map);
    map.sort();
    // The gaps between the starts give the lengths 2, 2, 4 and 2, and the last entry is the single
    // byte at offset 10. A decoder that always stepped by two bytes would miss the start at offset
    // 8 as the fourth entry.
    const quint32 starts[] = {0x08000000, 0x08000002, 0x08000004, 0x08000008, 0x0800000a};
    ASSERT_EQ(lines.size(), 1 + int(sizeof starts / sizeof starts[0])) << lines.join('\n').toStdString();
    for (int i = 0; i < int(sizeof starts / sizeof starts[0]); ++i) {
        uint32_t line = 0;
        ASSERT_TRUE(map.lineForAddress(starts[i], line)) << i;
        EXPECT_EQ(line, uint32_t(i + 2));
        EXPECT_TRUE(lines[i + 1].startsWith(QString::asprintf("%8x:", starts[i]))) << lines[i + 1].toStdString();
    }
    EXPECT_TRUE(lines[3].contains(QLatin1String("bl"))) << lines[3].toStdString();
    // The left-over byte is listed as data instead of being dropped or read past the end of the
    // section.
    EXPECT_TRUE(lines[5].contains(QLatin1String(".byte"))) << lines[5].toStdString();
}

// A session's debugger takes its register documents from its project: the
// installation's CPU registers chosen for the project's core, and the
// project's register description file, read for the session, with the
// peripheral registers at their addresses.
TEST_F(ProductWindowTest, SessionDebuggersTakeTheProjectsRegisterDocuments)
{
    GdbServerQuandrelWindow* product = open();
    ASSERT_NE(product, nullptr);
    // The properties set below, such as arm_core_type, belong to the ARM project system, so the
    // test makes sure that this one is in place.
    ASSERT_NE(dynamic_cast<ARMProjectSystem*>(g_projectSystem), nullptr);
    const QString svd =
        QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/STMicro/STM32F407.svd");
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("device.svd"));
    ASSERT_TRUE(QFile::copy(svd, copy));
    struct Case {
        const char* core;
        const char* fpu;
        const char* file;
        const char* coreName;
        bool fpuGroup;
        bool peripherals;
    };
    // The floating-point unit decides both the group FPU and the "f" at the end of the core name:
    // Cortex-M4 gives cortex-m4f with it and cortex-m4 without. An empty or missing description
    // file costs only the peripherals; the debugger is still made.
    const Case cases[] = {
        {"Cortex-M4", "FPv4-SP-D16", "$(ProjectDir)/device.svd", "cortex-m4f", true, true},
        {"Cortex-M3", "None", "$(ProjectDir)/device.svd", "cortex-m3", false, true},
        {"Cortex-M4", "None", "", "cortex-m4", false, false},
        {"Cortex-M4", "None", "$(ProjectDir)/missing.svd", "cortex-m4", false, false},
    };
    // Declared outside the loop, so the target outlives the debuggers that are made on it.
    GdbServerTargetInterface target(product->targetServices());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.core) + " " + c.fpu + " " + c.file);
        // The element belongs to the test and is part of no solution. Its project directory is
        // therefore set by hand, so that $(ProjectDir) leads to the temporary directory.
        std::unique_ptr<ProjectElement> project(g_projectSystem->createElement(QStringLiteral("project")));
        project->setProperty(QStringLiteral("Name"), QStringLiteral("Board"));
        const QString common = QStringLiteral("Common");
        g_projectSystem->setProperty(project.get(), QStringLiteral("project_directory"), common, dir.path());
        g_projectSystem->setProperty(project.get(), QStringLiteral("arm_core_type"), common,
                                     QString::fromLatin1(c.core));
        g_projectSystem->setProperty(project.get(), QStringLiteral("arm_fpu_type"), common, QString::fromLatin1(c.fpu));
        g_projectSystem->setProperty(project.get(), QStringLiteral("debug_register_definition_file"), common,
                                     QString::fromLatin1(c.file));
        std::unique_ptr<SymbolicDebuggerInterface> debugger(
            product->createDebugger(project.get(), QStringLiteral("Debug"), &target, nullptr));
        auto* session = dynamic_cast<ProjectGdbServerDebugger*>(debugger.get());
        ASSERT_NE(session, nullptr);
        // The project may go while its session runs.
        project.reset();
        // From here on the project no longer exists. What follows works only if the debugger took
        // what it needs from the project when it was created.
        EXPECT_EQ(session->coreName(), QString::fromLatin1(c.coreName));
        const QStringList groups = session->readRegisterGroups();
        EXPECT_TRUE(groups.contains(QStringLiteral("CPU"))) << groups.join(' ').toStdString();
        EXPECT_EQ(groups.contains(QStringLiteral("FPU")), c.fpuGroup) << groups.join(' ').toStdString();
        // The CPU's system registers come from the installation's documents, so basepri is
        // expected in each case, also where the project names no description file.
        const std::vector<RegisterDescription>* system = session->readRegisters(QStringLiteral("System"));
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(std::any_of(system->begin(), system->end(),
                              [](const RegisterDescription& r) { return r.name == QLatin1String("basepri"); }),
                  true);
        const QStringList peripherals = session->readPeripheralGroups();
        EXPECT_EQ(peripherals.contains(QStringLiteral("GPIOA")), c.peripherals) << peripherals.join(' ').toStdString();
        if (!c.peripherals)
            continue;
        // Asked for a group's name, findRegister returns the registers of that group. The first
        // one, MODER, has offset 0 and so sits at the port's base address, 0x40020000.
        const std::vector<RegisterDescription>* gpio = session->findRegister(QStringLiteral("GPIOA"));
        ASSERT_NE(gpio, nullptr);
        ASSERT_FALSE(gpio->empty());
        EXPECT_EQ(gpio->front().name, QStringLiteral("MODER"));
        EXPECT_EQ(gpio->front().location, 0x40020000u);
        // A released description is read again on the next request.
        session->clearRegisterDescriptions(false);
        EXPECT_TRUE(session->readPeripheralGroups().contains(QStringLiteral("GPIOA")));
    }
}

TEST_F(ProductWindowTest, ObjectExtensionsGiveTheFilterEntries)
{
    // The setting is changed before the window is opened, because the window makes its filter
    // entries while it is built.
    EnvironmentPropertyValue* objects = setting("ElfDwarf/Environment/Object File Extensions");
    ASSERT_NE(objects, nullptr);
    objects->setValue(QStringLiteral("o;obj"));
    GdbServerQuandrelWindow* product = open();
    ASSERT_NE(product, nullptr);
    // One setting feeds two lists: the global entry keeps the text "o;obj" as it is, and the
    // dialog's filter turns each extension into a pattern.
    EXPECT_TRUE(fileFilterList.filters.contains(QStringLiteral("Object Files|o;obj")))
        << fileFilterList.filters.join('\n').toStdString();
    EXPECT_TRUE(product->fileDialog()->filterStrings().contains(QStringLiteral("Elf Object Files (*.o;*.obj)")));
}

TEST_F(ProductWindowTest, EmptyObjectExtensionsGiveAnEmptyEntryAndNoFilter)
{
    EnvironmentPropertyValue* objects = setting("ElfDwarf/Environment/Object File Extensions");
    ASSERT_NE(objects, nullptr);
    objects->setValue(QString());
    // The default is emptied too, so that an empty value cannot fall back on the standard
    // extensions.
    objects->propertyClass()->setDefaultValue(QString());
    GdbServerQuandrelWindow* product = open();
    ASSERT_NE(product, nullptr);
    // The entry itself stays, with nothing after the bar, while the dialog must not offer a filter
    // that has no pattern.
    EXPECT_TRUE(fileFilterList.filters.contains(QStringLiteral("Object Files|")))
        << fileFilterList.filters.join('\n').toStdString();
    for (const QString& filter : product->fileDialog()->filterStrings())
        EXPECT_FALSE(filter.startsWith(QStringLiteral("Elf Object Files"))) << filter.toStdString();
}

// The pages of the shipped window get the environment object with all its
// methods (reached by name, as the page engine reaches them), and hear the
// debug terminal's output.
TEST_F(ProductWindowTest, PagesGetTheEnvironmentObjectAndTheTerminalOutput)
{
    GdbServerQuandrelWindow* product = open();
    ASSERT_NE(product, nullptr);
    // The page is the parent of the script object and deletes it at the end of the test, so the
    // object needs no owner of its own.
    QObject page;
    QObject* made = product->createRezovoScriptObject(&page);
    auto* object = qobject_cast<JavaScriptRezovoObject*>(made);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->parent(), &page);
    // invokeMethod returns false when no method has this name and these argument types, so the
    // ASSERT also catches a method that is not visible to the meta object.
    ASSERT_TRUE(QMetaObject::invokeMethod(object, "setUserSetting", Q_ARG(QString, "edition"), Q_ARG(QString, "yes")));
    QString value;
    ASSERT_TRUE(
        QMetaObject::invokeMethod(object, "getUserSetting", Q_RETURN_ARG(QString, value), Q_ARG(QString, "edition")));
    EXPECT_EQ(value, QStringLiteral("yes"));
    // For these methods it is enough that they can be found; calling them would need a session or
    // stored solutions.
    for (const char* method : {"getDirectoryList(QString)", "getRecentSolutions(int)", "getCurrentDeviceName()",
                               "evaluateDebuggerExpression(QString)"})
        EXPECT_GE(object->metaObject()->indexOfMethod(method), 0) << method;

    // The spy has to listen before the first write, as signals are not repeated for late
    // listeners.
    QSignalSpy shown(object, &JavaScriptRezovoObject::debugTerminalTextAppended);
    ASSERT_NE(product->debugTerminal(), nullptr);
    product->debugTerminal()->writeText(QStringLiteral("hello\n"));
    product->debugTerminal()->writeText(QStringLiteral("world"));
    // Each write gives its own signal. "world" has no line feed and must still arrive at once
    // instead of waiting for the end of its line.
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.at(0).at(0).toString() + shown.at(1).at(0).toString(), QStringLiteral("hello\nworld"));
}

class GCCEditionTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        windowtest::MainWindowTest::SetUp();
        // Kept before the test builds its window, which will replace the global project system.
        standardSystem = g_projectSystem;
    }
    // The window publishes its project system for the rest of the process:
    // the next tests get the standard one back.
    void TearDown() override
    {
        // The window is destroyed before the project system that it published. The comparison then
        // makes sure that only a replacement is deleted, and not the standard system when no
        // window got that far.
        window.reset();
        StartUp::setWindowFactory(nullptr);
        if (g_projectSystem != standardSystem) {
            delete g_projectSystem;
            g_projectSystem = standardSystem;
        }
        windowtest::MainWindowTest::TearDown();
    }
    ProjectSystem* standardSystem = nullptr;
};

TEST_F(GCCEditionTest, PublishesTheGccProjectSystemAndOneDebugger)
{
    StartUp::setWindowFactory([] { return new GCCQuandrelWindow(QString()); });
    makeWindow(false);
    auto* gcc = dynamic_cast<GCCQuandrelWindow*>(window.get());
    ASSERT_NE(gcc, nullptr);
    // The window must have put its own project system into the global; the property lookups below
    // depend on it.
    ASSERT_NE(dynamic_cast<GCCProjectSystem*>(g_projectSystem), nullptr);
    PropertyClass* directory = g_projectSystem->findPropertyClass(QStringLiteral("build_toolchain_directory"));
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->defaultValue(), QStringLiteral("$(GCCDIR)"));
    EXPECT_EQ(setting("Environment/Build/Tool Chain Root Directory")->propertyClass()->defaultValue(),
              QStringLiteral("$(GCCDIR)"));
    // Each call makes a new parser that belongs to the caller, so two users do not share one
    // parser's state.
    std::unique_ptr<DiagnosticParser> one(gcc->createDiagnosticParser());
    std::unique_ptr<DiagnosticParser> two(gcc->createDiagnosticParser());
    EXPECT_NE(one.get(), two.get());
    // The debugger stays the window's property and is not deleted here. The same object is
    // returned when no project is given.
    SymbolicDebuggerInterface* debugger = gcc->debugger();
    ASSERT_NE(debugger, nullptr);
    EXPECT_EQ(gcc->debuggerForProject(nullptr), debugger);
    EXPECT_TRUE(gcc->debuggedProjectName().isEmpty());
    // Nothing is being debugged, so stopping needs no question and is agreed to at once.
    EXPECT_TRUE(gcc->confirmStopDebugging());
    // An existing program file is still not loaded by this edition; the answer is null.
    EXPECT_EQ(gcc->loadObjectFile(QStringLiteral("/bin/sh"), false), nullptr);
    EXPECT_EQ(debugger->wordSize(), 4);
    // With no program loaded, a line that cannot be found is -1 and an address that cannot be
    // found is 0xFFFFFFFF. Address 0 could not serve for this, as it may be a real one.
    EXPECT_EQ(debugger->lineOfAddress(0x100), -1);
    EXPECT_EQ(debugger->addressOfLine(3), 0xFFFFFFFFu);
    EXPECT_EQ(debugger->lowestAddressOfLine(QString(), Path(QStringLiteral("a.c")), 3), 0xFFFFFFFFu);
    EXPECT_EQ(debugger->sourceLineOfAddress(0x100), -1);

    // Its environment answers are the main window's.
    setting("Environment/Debugger/Disassembly Show Labels")->setValue(QStringLiteral("Yes"));
    setting("Environment/Debugger/Disassembly Show Source")->setValue(QStringLiteral("No"));
    setting("Environment/Debugger/Maximum Backtrace Calls")->setValue(QStringLiteral("17"));
    EXPECT_TRUE(debugger->showDisassemblyLabels());
    EXPECT_FALSE(debugger->showDisassemblySource());
    EXPECT_EQ(debugger->maximumBacktrace(), 17);
    QTemporaryDir dir;
    QFile source(dir.filePath(QStringLiteral("lines.c")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("first\nsecond\n");
    source.close();
    EXPECT_EQ(debugger->sourceLineText(Path(source.fileName()), 2), QStringLiteral("second"));
    // A path that already leads to a file is returned unchanged.
    EXPECT_EQ(debugger->resolveSourceFile(Path(source.fileName())), Path(source.fileName()));
    // An error reported by the debugger ends up in the window's status bar; it is neither thrown
    // nor lost.
    debugger->reportError(QStringLiteral("no such register"));
    EXPECT_TRUE(gcc->rezovoStatusBar()->currentMessage().contains(QStringLiteral("no such register")))
        << gcc->rezovoStatusBar()->currentMessage().toStdString();
}

} // namespace editiontest

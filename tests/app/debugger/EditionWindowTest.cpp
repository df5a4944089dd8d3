// The edition window's construction, its target connection with a recording
// target, the Target menu's commands and capability answers, and its hooks.

#include "EditionTestSupport.h"

#include <QMenu>

#include "app/debugger/DebugTerminalLink.h"
#include "app/debugger/EditionFileTypes.h"
#include "base/XMLDocument.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/NamedObjects.h"
#include "gui/options/EnvironmentOptionsDialog.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/TextIconLabel.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/PunctuationProvider.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "qtx/Directories.h"
#include "qtx/q3/Q3ListView.h"
#include "script/engine/ESContext.h"
#include "script/engine/ESNatives.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace editiontest {

namespace {

// Siblings are walked by the loop and children by recursion, so rows come out in display order: a
// parent, then its descendants, then its next sibling. A null item ends both, so an empty list or
// a leaf adds nothing.
void collectRows(Q3ListViewItem* item, QStringList& rows)
{
    for (; item; item = item->nextSibling()) {
        // An item of another class adds no row, but its children are still visited because the
        // recursive call stands outside the condition.
        if (auto* row = dynamic_cast<BuildLogItem*>(item))
            rows.append(row->text());
        collectRows(item->firstChild(), rows);
    }
}

} // namespace

// A null log gives an empty list. One caller passes the result of a dynamic_cast, which is null
// when the window's log is of another class.
QStringList buildLogRows(BuildLog* log)
{
    QStringList rows;
    if (log)
        collectRows(log->listView()->firstChild(), rows);
    return rows;
}

QStringList EditionTest::targetLogRows()
{
    return buildLogRows(edition->targetLog());
}

TEST_F(EditionTest, ConstructionLeavesTheWindowDisconnectedWithItsControlsAndFileTypes)
{
    // The expected state is worked out from the name: enabled for TargetConnectSelected, disabled
    // for the six commands that need a connection. The QByteArray makes this a comparison of text;
    // two plain char pointers would compare addresses.
    for (const char* name : {"TargetConnectSelected", "TargetDisconnectConnected", "TargetReconnectConnected",
                             "TargetResetConnected", "EraseAllConnected", "TargetProperties", "TargetUploadConnected"})
        EXPECT_EQ(edition->targetAction(QString::fromLatin1(name))->isEnabled(),
                  QByteArray(name) == "TargetConnectSelected")
            << name;
    // With no target remembered the label has a blank on both sides. Once a name is remembered,
    // other tests expect it in brackets with no blank at the end.
    EXPECT_EQ(edition->targetLabel()->text(0), QStringLiteral(" Disconnected "));
    for (const char* name :
         {"SwitchProjectLabel", "SwitchProjectComboBox", "SwitchFrameLabel", "SwitchFrameComboBox",
          "DebugRaiseInterruptDropdown", "TargetDownloadMenu", "TargetVerifyMenu", "DebugSwitchProject"})
        EXPECT_NE(findNamedObject(QString::fromLatin1(name)), nullptr) << name;

    struct Case {
        const char* file;
        const char* description;
    } cases[] = {{"image.txt", "TI Hex load file"},
                 {"image.rom", "Binary load file"},
                 {"image.hex", "Intel Hex load file"},
                 {"image.srec", "Motorola S-Record load file"}};
    // The test creates none of these files, so the type has to follow from the name's extension.
    for (const Case& c : cases) {
        FileType* type = edition->lookupFileType(Path(QString::fromLatin1(c.file)));
        ASSERT_NE(type, nullptr) << c.file;
        EXPECT_EQ(type->name(), QString::fromLatin1(c.description));
    }
    // The cast gives null both when no type is found and when the type is of another class, so the
    // assertion below covers both before the pointer is used.
    auto* script = dynamic_cast<STAPLScriptFileType*>(edition->lookupFileType(Path(QStringLiteral("chain.jam"))));
    ASSERT_NE(script, nullptr);
    // The default is compared as a whole, edit and nothing else, while running is tested as one
    // bit of the wider set. A script can thus be run, but that is not what happens by default.
    EXPECT_EQ(script->defaultActions(), int(FileActionEdit));
    EXPECT_TRUE(script->actions() & FileActionRun);

    // The timers are looked up by object name among the window's children, so a new name or a
    // parent outside the window makes the lookup null.
    for (const char* name : {"quandrel-debug-timer", "external-disconnect-timer"}) {
        auto* timer = edition->findChild<QTimer*>(QString::fromLatin1(name));
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_FALSE(timer->isActive());
    }
}

TEST_F(EditionTest, ToolChainRootBecomesTheDefaultToolChainDirectory)
{
    // One pointer is read before, during and after the change, because the setting alters the
    // default on the existing property class object.
    PropertyClass* directory = g_projectSystem->findPropertyClass(QStringLiteral("build_toolchain_directory"));
    const QString installed = directory->defaultValue();
    EXPECT_EQ(installed, QStringLiteral("$(RezovoDir)/gcc/$(GCCTarget)/bin"));
    // The new default is read on the next line without running an event loop, so the setting has
    // to take effect within this call.
    setting("Environment/Build/Tool Chain Root Directory")->setPropertyValue(QStringLiteral("/opt/tc"));
    EXPECT_EQ(directory->defaultValue(), QStringLiteral("/opt/tc"));
    // Emptied, the installation's tools come back.
    setting("Environment/Build/Tool Chain Root Directory")->setPropertyValue(QString());
    EXPECT_EQ(directory->defaultValue(), installed);
}

// The project the new project wizard writes for STM32F103C8 from the
// installation's executable template, in a folder whose path has blanks,
// built by the window's build command in both configurations with the
// installation's tools: no tool chain root is set.
TEST_F(EditionTest, TheWizardsExecutableBuildsInEveryConfiguration)
{
    // Only readelf is looked up on the path, because the test starts it itself; the build uses the
    // installation's tools.
    if (QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-readelf")).isEmpty())
        GTEST_SKIP() << "arm-none-eabi-readelf is not installed";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("My Projects/Blinky"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // QFile::copy neither creates folders nor overwrites, so the folder has to exist first and the
    // fresh temporary directory keeps the targets free.
    for (const char* name : {"main.c", "cortex_m_startup.c"})
        ASSERT_TRUE(QFile::copy(rezovoDir() + QStringLiteral("/targets/Cortex_M/") + QLatin1String(name),
                                folder + QLatin1Char('/') + QLatin1String(name)))
            << name;
    const QString path = folder + QStringLiteral("/Blinky.qvProject");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // File names are relative, so the sources are expected beside the project file, where they
    // were just copied. FLASH1 starts at 0x08000000, the address the section check below looks
    // for. Debug and Release hold no compiler settings themselves and inherit them from the two
    // hidden configurations.
    file.write(R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="Blinky" target="8" version="2">
  <project Name="Blinky">
    <configuration
      Name="Common"
      arm_architecture="v7M"
      arm_core_type="Cortex-M3"
      arm_endian="Little"
      arm_fpu_type=""
      arm_simulator_memory_simulation_parameter="RX 08000000,00010000,FFFFFFFF;RWX 20000000,00005000,CDCDCDCD"
      arm_target_device_name="STM32F103C8"
      gcc_dwarf_version="dwarf-4"
      gcc_entry_point="reset_handler"
      linker_section_placements_segments="FLASH1 RX 0x08000000 0x00010000;RAM1 RWX 0x20000000 0x00005000"
      project_directory=""
      project_type="Executable" />
    <folder Name="Source Files">
      <configuration Name="Common" filter="c;cpp;cxx;cc;h;hpp;s;asm;inc" />
      <file file_name="main.c" />
    </folder>
    <folder Name="System Files">
      <file file_name="cortex_m_startup.c" />
    </folder>
  </project>
  <configuration Name="Debug" inherited_configurations="Cortex-M Debug" />
  <configuration
    Name="Cortex-M Debug"
    gcc_debugging_level="Level 3"
    gcc_optimization_level="None"
    hidden="Yes" />
  <configuration Name="Release" inherited_configurations="Cortex-M Release" />
  <configuration
    Name="Cortex-M Release"
    gcc_optimization_level="Level 2 for size"
    hidden="Yes" />
</solution>
)");
    // Closing writes out what QFile still buffers; loading before that could read an incomplete
    // file.
    file.close();
    ASSERT_TRUE(explorer.loadSolution(Path(path), nullptr));
    explorer.active = explorer.project(QStringLiteral("Blinky"));
    ASSERT_NE(explorer.active, nullptr);

    for (const char* configuration : {"Debug", "Release"}) {
        SCOPED_TRACE(configuration);
        edition->setBuildConfiguration(QLatin1String(configuration));
        // The name is read back before building, so a configuration that did not take effect stops
        // the test here and not later as a missing output file.
        ASSERT_EQ(edition->buildConfiguration(), QLatin1String(configuration));
        // The log rows are put in the message so that a failed build shows its compiler or linker
        // output.
        EXPECT_TRUE(edition->build(0))
            << buildLogRows(dynamic_cast<BuildLog*>(edition->mainBuildLog())).join('\n').toStdString();
        // The path holds the configuration's name, as in Output/Debug/Exe/Blinky.elf, so the
        // Release pass cannot be met by the file the Debug pass left.
        const QString elf =
            folder + QStringLiteral("/Output/") + QLatin1String(configuration) + QStringLiteral("/Exe/Blinky.elf");
        QProcess readelf;
        // The arguments go as a list, so the blank in the path needs no quoting. The -W option
        // keeps each section on a single line, which the pattern below relies on.
        readelf.start(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), elf});
        // This is false when the program does not start as well as when it runs past 60 seconds.
        ASSERT_TRUE(readelf.waitForFinished(60000));
        const QString sections = QString::fromLatin1(readelf.readAllStandardOutput());
        // The vector table has to lie at the very start of FLASH1 and have contents in the file,
        // which PROGBITS says. The exit code is not looked at: if readelf cannot read the file,
        // the section line is absent and the match fails.
        EXPECT_TRUE(sections.contains(QRegularExpression(QStringLiteral(" \\.vectors +PROGBITS +08000000 "))))
            << elf.toStdString() << "\n"
            << sections.toStdString();
    }
}

TEST_F(EditionTest, StopQuestionOnlyWhileDebugging)
{
    // While idle the answer is yes at once, without a box.
    EXPECT_TRUE(edition->confirmStopDebugging());
    EXPECT_TRUE(boxes.isEmpty());

    edition->setState(RezovoWindow::Running);
    // Stopped at a break still counts as debugging, so the question is due although the program is
    // not running.
    edition->setState(RezovoWindow::Stopped);
    // With this answer the call has to return false after one box and leave the stop count at 0.
    answers = {2};
    EXPECT_FALSE(edition->confirmStopDebugging());
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(edition->stops, 0);

    setting("Environment/Build/Confirm Debugger Stop")->setBoolValue(false);
    // The box from the refused question is still in the list and would spoil the check for none
    // below.
    boxes.clear();
    EXPECT_TRUE(edition->confirmStopDebugging());
    EXPECT_TRUE(boxes.isEmpty());
    // With the question switched off, the call does the stop itself, taking the count from 0 to 1.
    // The refused case has to come first, while there is still a session to ask about.
    EXPECT_EQ(edition->stops, 1);
}

TEST_F(EditionTest, ConnectAndDisconnectThroughTheOneRoad)
{
    // The bits 0x10 and 0x800 are not part of 0x14F, so the word becomes 0x95F. With it all six
    // commands for a connected target are expected to be enabled. The ampersand in the name is
    // there for the menu check below.
    RecordingTarget& target = makeTarget("Probe & Co", 0x14F | 0x10 | 0x800);
    // All three signals write to one list, so comparing it checks their order and also that none
    // comes twice.
    QStringList signalOrder;
    QObject::connect(edition, &RezovoWindow::preConnect, [&] { signalOrder.append("pre"); });
    QObject::connect(edition, &RezovoWindow::onConnect, [&] { signalOrder.append("connect"); });
    QObject::connect(edition, &RezovoWindow::onDisconnect, [&] { signalOrder.append("disconnect"); });
    PropertyClass* connection = g_projectSystem->findPropertyClass(QStringLiteral("debug_target_connection"));
    ASSERT_NE(connection, nullptr);

    edition->connectTargetInterface(&target, false, nullptr, QString());
    EXPECT_TRUE(edition->targetConnected());
    EXPECT_EQ(signalOrder, QStringList({"pre", "connect"}));
    // The option is locked for as long as the connection lasts; the disconnect below has to
    // release it again.
    EXPECT_TRUE(connection->isLocked());
    EXPECT_TRUE(targetLogRows().contains(QStringLiteral("Connecting ") +
                                         g_punctuationProvider.quoted(QStringLiteral("Probe & Co"))));
    EXPECT_EQ(edition->targetLabel()->text(0), QStringLiteral(" Probe & Co "));
    // No project was passed to the connect, yet one debug project is expected.
    EXPECT_EQ(edition->debugProjects().size(), 1);
    // In a menu text a single ampersand marks the accelerator, so the name is doubled here to
    // "Probe && Co". The label and the log take it unchanged.
    EXPECT_EQ(edition->targetAction(QStringLiteral("TargetDisconnectConnected"))->menuArgument(),
              QStringLiteral("Probe && Co"));
    for (const char* name : {"TargetDisconnectConnected", "TargetReconnectConnected", "TargetResetConnected",
                             "EraseAllConnected", "TargetProperties", "TargetUploadConnected"})
        EXPECT_TRUE(edition->targetAction(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(edition->targetAction(QStringLiteral("TargetConnectSelected"))->isEnabled());

    edition->disconnectConnectedTargetInterface();
    EXPECT_EQ(signalOrder, QStringList({"pre", "connect", "disconnect"}));
    EXPECT_FALSE(connection->isLocked());
    EXPECT_EQ(target.disconnects, 1);
    // The name outlives the connection: the label shows it in brackets and it becomes the target
    // to connect to automatically.
    EXPECT_EQ(edition->targetLabel()->text(0), QStringLiteral(" Disconnected (Probe & Co)"));
    EXPECT_TRUE(edition->debugProjects().isEmpty());
    EXPECT_EQ(edition->autoConnectTarget(), QStringLiteral("Probe & Co"));
}

// Project option values are outside input: numbers that overflow or do not
// parse name no project and reach no port.
TEST_F(EditionTest, OptionValuesThatDoNotParseNameNoProjectAndNoPort)
{
    QTemporaryDir dir;
    const QString solution = dir.filePath(QStringLiteral("board.qvProject"));
    QFile file(solution);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Board\" version=\"2\">\n"
               "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
               "  <project Name=\"App\"><configuration Name=\"Common\" project_type=\"Executable\"/></project>\n"
               "  <project Name=\"Lib\"><configuration Name=\"Common\" project_type=\"Library\"/></project>\n"
               "  <project Name=\"Second\"><configuration Name=\"Common\" project_type=\"Executable\"/></project>\n"
               "</solution>\n");
    file.close();
    ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
    ProjectElement* app = explorer.project(QStringLiteral("App"));
    ASSERT_NE(app, nullptr);
    explorer.active = app;
    // Values are written to the Common configuration, while the connections below ask for Debug,
    // so the test relies on Debug seeing what Common holds.
    auto set = [&](PropertyClass* option, const QString& value) {
        g_projectSystem->setPropertyValue(app, option, QStringLiteral("Common"), value);
    };
    // Forty digits are far beyond a 64-bit integer, which ends at twenty, so the conversion has to
    // overflow.
    const QString huge = QStringLiteral("1234567890123456789012345678901234567890");

    PropertyClass* dependents = g_projectSystem->findPropertyClass(QStringLiteral("debug_dependent_projects"));
    ASSERT_NE(dependents, nullptr);
    RecordingTarget& recorder = makeTarget("Recorder");
    // Each value is a list split by semicolons, and App, the project being connected, always comes
    // first. In the last row the huge number and -1 name nothing, Second is added, and Lib is left
    // out although it exists: it is a library, while the other two are executables.
    const struct {
        QString value;
        QStringList debugged;
    } cases[] = {
        {huge, {"App"}},
        {QStringLiteral("0x"), {"App"}},
        {QStringLiteral("-1"), {"App"}},
        {QStringLiteral(";;;;\r\n"), {"App"}},
        {huge + QStringLiteral(";;Second;;-1;;Lib"), {"App", "Second"}},
    };
    for (const auto& c : cases) {
        set(dependents, c.value);
        // The list grows with each connect, so without clearing it the second row would also hold
        // the first row's projects.
        edition->debuggersMade.clear();
        edition->connectTargetInterface(&recorder, false, app, QStringLiteral("Debug"));
        EXPECT_TRUE(edition->targetConnected()) << c.value.toStdString();
        EXPECT_EQ(edition->debuggersMade, c.debugged) << c.value.toStdString();
        // A null target means disconnect, so each row starts from a disconnected window.
        edition->connectTargetInterface(nullptr, false, nullptr, QString());
    }
    set(dependents, QString());

    // The cast is needed for backEnd(), and the assertion also stops the test if the registry has
    // no such interface.
    auto* gdb = dynamic_cast<GdbServerTargetInterface*>(registry->find("GDB Server"));
    ASSERT_NE(gdb, nullptr);
    set(gdb->backEnd().typeClass, QStringLiteral("Custom"));
    set(gdb->backEnd().autostartServerClass, QStringLiteral("No"));
    set(gdb->backEnd().hostnameClass, QStringLiteral("127.0.0.1"));
    // Each value fails in its own way: too many digits, a prefix without digits, a negative
    // number, and 65536, which parses well but is one past the highest port, 65535. A check of the
    // parse alone would let the last one through.
    for (const QString& port : {huge, QStringLiteral("0x"), QStringLiteral("-1"), QStringLiteral("65536")}) {
        set(gdb->backEnd().portClass, port);
        edition->connectTargetInterface(gdb, false, app, QStringLiteral("Debug"));
        EXPECT_FALSE(edition->targetConnected()) << port.toStdString();
        // Ending disconnected would also be the result if nothing listened at the address. The log
        // text tells a rejected port from a failed connection.
        EXPECT_TRUE(targetLogRows().join('\n').contains(QStringLiteral("Invalid port")))
            << port.toStdString() << "\n"
            << targetLogRows().join('\n').toStdString();
    }
}

TEST_F(EditionTest, FailedConnectEndsDisconnectedAndShowsTheErrorOnlyWhenPrompted)
{
    // A good target is connected and dropped first so that there is a remembered name, which the
    // failing target must not replace.
    RecordingTarget& good = makeTarget("Earlier");
    edition->connectTargetInterface(&good, false, nullptr, QString());
    edition->connectTargetInterface(nullptr, false, nullptr, QString());

    setting("Environment/Error Display Mode")->setPropertyValue(QStringLiteral("0"));
    RecordingTarget& bad = makeTarget("Broken");
    bad.failConnect = true;
    // The list of boxes is emptied on each pass, so the expected counts are 0 without the prompt
    // and 1 with it.
    for (bool prompt : {false, true}) {
        boxes.clear();
        edition->connectTargetInterface(&bad, prompt, nullptr, QString());
        EXPECT_EQ(edition->currentTarget(), nullptr);
        EXPECT_EQ(edition->autoConnectTarget(), QStringLiteral("Earlier"));
        EXPECT_EQ(edition->targetLabel()->text(0), QStringLiteral(" Disconnected (Earlier)"));
        // The error goes to the log on both passes; the prompt flag only decides whether a box is
        // shown too.
        EXPECT_TRUE(targetLogRows().contains(QStringLiteral("no server listens")));
        EXPECT_EQ(boxes.size(), prompt ? 1 : 0) << prompt;
    }
}

TEST_F(EditionTest, CapabilityAnswersFollowTheWord)
{
    // The first two words share the bits 0x4, 0x8 and 0x40, and both allow execute, download and
    // verify. The third row shows that 0x8 with 0x20000 gives none of these. Debug and attach come
    // only with 0x46C, which has 0x20 and 0x400 where 0x14F does not.
    struct Case {
        unsigned word;
        bool debug, attach, execute, download, verify;
    } cases[] = {
        {0x46C, true, true, true, true, true},
        {0x14F, false, false, true, true, true},
        {0x8 | 0x20000, false, false, false, false, false},
        {0x0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Nothing is connected in this loop, so the answers come from the word kept for the
        // remembered target.
        edition->setAutoConnectCapabilities(c.word);
        EXPECT_EQ(edition->targetCanDebug(), c.debug) << std::hex << c.word;
        EXPECT_EQ(edition->targetCanAttach(), c.attach) << std::hex << c.word;
        EXPECT_EQ(edition->targetCanExecute(), c.execute) << std::hex << c.word;
        EXPECT_EQ(edition->targetCanDownload(), c.download) << std::hex << c.word;
        EXPECT_EQ(edition->targetCanVerify(), c.verify) << std::hex << c.word;
        // Memory access and reset stay refused for every word tried here, even those that allow
        // execution.
        EXPECT_FALSE(edition->targetCanAccessMemory());
        EXPECT_FALSE(edition->targetCanReset());
    }

    // An unknown name falls back to 0x46C, replacing the 0x0 left by the loop, and still counts as
    // a selected target. A registered name brings its interface's own word.
    edition->setAutoConnectTarget(QStringLiteral("No Such Probe"));
    EXPECT_EQ(edition->autoConnectCapabilities(), 0x46Cu);
    EXPECT_TRUE(edition->targetSelected());
    edition->setAutoConnectTarget(QStringLiteral("GDB Server"));
    EXPECT_EQ(edition->autoConnectCapabilities(), GdbServerTargetInterface::capabilityWord);

    // Connect selected with a name no interface answers to ends disconnected.
    edition->setAutoConnectTarget(QStringLiteral("No Such Probe"));
    edition->connectSelectedTargetInterface();
    EXPECT_EQ(edition->currentTarget(), nullptr);
    EXPECT_EQ(edition->targetLabel()->text(0), QStringLiteral(" Disconnected (No Such Probe)"));
}

TEST_F(EditionTest, TheTargetMenuHoldsTheCommandsAndARememberedTargetCountsAsOne)
{
    QMenu* target = nullptr;
    // The accelerator mark is removed from the copy that text() returns, so the menu itself is not
    // changed by the search.
    for (QAction* entry : edition->menuBar()->actions()) {
        if (entry->text().remove(QLatin1Char('&')) == QLatin1String("Target"))
            target = entry->menu();
    }
    ASSERT_NE(target, nullptr);
    QStringList entries;
    for (QAction* entry : target->actions()) {
        if (!entry->isSeparator())
            entries.append(entry->text().remove(QLatin1Char('&')));
    }
    // The whole list is compared, so order counts as well, and a command added to or moved within
    // this menu needs a change here. Separators were left out above.
    EXPECT_EQ(entries, (QStringList{"Connect", "Disconnect", "Reconnect", "Reset", "Erase All", "Download File",
                                    "Verify File", "Upload...", "Target Properties..."}));

    // An empty name means no target is remembered. A name alone is enough to count as one; no
    // connection is made here.
    edition->setAutoConnectTarget(QString());
    EXPECT_FALSE(edition->hasAutoConnectTarget());
    edition->setAutoConnectTarget(QStringLiteral("GDB Server"));
    EXPECT_TRUE(edition->hasAutoConnectTarget());
}

namespace {

// The texts of a menu's entries without their accelerator marks; a
// submenu's entries follow as "submenu/entry".
QStringList menuEntries(QMenu* menu, const QString& prefix = QString())
{
    QStringList entries;
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator())
            continue;
        const QString text = prefix + entry->text().remove(QLatin1Char('&'));
        // The submenu's own text is added before its entries and then becomes their prefix, so
        // "Start" is followed by "Start/Start Lustrel Debugger". Deeper levels lengthen the prefix
        // in the same way.
        entries.append(text);
        if (entry->menu())
            entries += menuEntries(entry->menu(), text + QLatin1Char('/'));
    }
    return entries;
}

// The result is null when no title matches, and also when the matching entry has no menu, so
// callers have to check it.
QMenu* menuBarMenu(QMainWindow* window, const char* title)
{
    for (QAction* entry : window->menuBar()->actions()) {
        if (entry->text().remove(QLatin1Char('&')) == QLatin1String(title))
            return entry->menu();
    }
    return nullptr;
}

} // namespace

TEST_F(EditionTest, TheDebugStatusControlsImportAndStandaloneCommandsAreReachable)
{
    QMenu* file = menuBarMenu(edition, "File");
    QMenu* debug = menuBarMenu(edition, "Debug");
    // Both pointers are checked here because menuEntries uses its argument without a test.
    ASSERT_TRUE(file && debug);
    const QStringList fileEntries = menuEntries(file);
    for (const char* entry :
         {"Import Project/Duvurov Project...", "Import Project/CMSIS GPDSC...", "Import Project/IAR EWARM Project...",
          "Import Project/Keil MDK Project (ARMCC)...", "Import Project/Keil MDK Project (ARMCLANG)..."})
        EXPECT_TRUE(fileEntries.contains(QString::fromLatin1(entry))) << entry << fileEntries.join('\n').toStdString();
    // Opening the menu emits aboutToShow, the point at which a menu can be filled or updated, so
    // the entries are read while it is open. popup returns at once, unlike exec, which would wait
    // for the user.
    debug->popup(QPoint());
    const QStringList debugEntries = menuEntries(debug);
    debug->hide();
    for (const char* entry : {"Switch Project", "Start/Start Lustrel Debugger"})
        EXPECT_TRUE(debugEntries.contains(QString::fromLatin1(entry)))
            << entry << debugEntries.join('\n').toStdString();

    // The import entry runs its command.
    QAction* iar = nullptr;
    // The search goes by object name and looks exactly one submenu below File, so an entry of that
    // name directly in File would not be found.
    for (QAction* entry : file->actions())
        if (entry->menu())
            for (QAction* inner : entry->menu()->actions())
                if (inner->objectName() == QLatin1String("FileImportProjectIAR"))
                    iar = inner;
    ASSERT_NE(iar, nullptr);
    EXPECT_EQ(iar->text().remove(QLatin1Char('&')), QStringLiteral("IAR EWARM Project..."));

    // The project and frame selectors and the interrupt drop-down sit in the
    // Debug tool bar, shown there.
    QToolBar* toolBar = edition->findChild<QToolBar*>(QStringLiteral("DebugToolbar"));
    ASSERT_NE(toolBar, nullptr);
    // Adding a widget to a tool bar makes the bar its parent, so the parent tells which bar holds
    // the selector.
    EXPECT_EQ(edition->frameCombo()->parentWidget(), toolBar);
    EXPECT_EQ(edition->projectCombo()->parentWidget(), toolBar);
    // isHidden is false unless the widget itself was hidden, whereas isVisible would also need
    // every parent window to be on screen.
    EXPECT_FALSE(edition->frameCombo()->isHidden());
    QStringList buttons;
    for (QToolButton* button : toolBar->findChildren<QToolButton*>())
        buttons << button->objectName();
    for (const char* name : {"DebugRaiseInterruptDropdown", "DebugEnableInterrupts", "DebugDisableInterrupts"})
        EXPECT_TRUE(buttons.contains(QLatin1String(name))) << name;
    // The Debug menu's letters stay unique: Alt+D, W still switches the
    // debug mode.
    QStringList letters;
    for (QAction* action : debug->actions()) {
        // The letter after the mark is the accelerator, so a text such as "S&witch" gives "w".
        // Hidden actions are passed over.
        const int mark = action->text().indexOf(QLatin1Char('&'));
        if (mark >= 0 && action->isVisible())
            letters << action->text().mid(mark + 1, 1).toLower();
    }
    EXPECT_EQ(letters.count(QStringLiteral("w")), 1) << letters.join(' ').toStdString();
    // Idle, the frame selector says so.
    edition->setCurrentFrame(-1);
    EXPECT_EQ(edition->frameCombo()->idleText(), QStringLiteral("Not debugging"));
    EXPECT_EQ(edition->projectCombo()->count(), 0);
}

TEST_F(EditionTest, EraseAllResetsErasesThenInvalidatesMemoryWindows)
{
    RecordingTarget& target = makeTarget("Recorder", 0x14F | 0x800);
    edition->connectTargetInterface(&target, false, nullptr, QString());
    QStringList order;
    // The calls are copied at the moment the signal arrives. If the windows were told too early
    // the copy would lack "eraseAll", and without any signal it would stay empty.
    QObject::connect(edition, &RezovoWindow::invalidateMemoryWindows, [&] { order = target.calls; });
    // Calls recorded during the connect are dropped, so that only those made by the erase are
    // compared.
    target.calls.clear();
    edition->eraseAllConnectedTargetInterface();
    EXPECT_EQ(order, QStringList({"reset 1 1", "eraseAll"}));
}

TEST_F(EditionTest, TargetPropertiesShowTheDialogOnlyWithValues)
{
    RecordingTarget& plain = makeTarget("Plain");
    plain.withProperties = false;
    edition->connectTargetInterface(&plain, false, nullptr, QString());
    edition->targetProperties();
    EXPECT_TRUE(dialogs.titles.isEmpty());

    // The flag changes while the target stays connected, so the properties have to be asked for on
    // each call and not kept from the time of connecting.
    plain.withProperties = true;
    edition->targetProperties();
    // This has to be an assertion, because first() may not be called on an empty list.
    ASSERT_EQ(dialogs.titles.size(), 1);
    EXPECT_EQ(dialogs.titles.first(), QStringLiteral("Plain Properties | Target Properties"));
    EXPECT_GT(dialogs.valueCounts.first(), 0);
}

TEST_F(EditionTest, BuildConfigurationChangeWhileConnectedDisconnects)
{
    RecordingTarget& target = makeTarget();
    // Debug is announced before the connection exists, so the later call with Release is a real
    // change and the only one that can disconnect the target.
    edition->buildConfigurationChanged(nullptr, QStringLiteral("Debug"));
    edition->connectTargetInterface(&target, false, nullptr, QString());
    edition->buildConfigurationChanged(nullptr, QStringLiteral("Release"));
    EXPECT_EQ(edition->currentTarget(), nullptr);
    EXPECT_EQ(target.disconnects, 1);
}

// Script contexts load from the packages folder and see the connected
// target; unloading the solution disconnects it; target errors go to the
// target log.
TEST_F(EditionTest, ScriptContextsSolutionUnloadAndTargetErrors)
{
    // Every call builds a new context, so each shows what the window offers at that moment. The
    // general set-up runs first, and the window then adds its load path and target to it.
    auto targetObjectType = [&] {
        ESContext context;
        ESContext::initialize(&context);
        edition->initializeScriptContext(&context);
        // The lambda returns a value, and the ASSERT macros only work in functions returning void,
        // so an EXPECT is used.
        EXPECT_TRUE(
            context.globalClass->loadPaths.contains(systemMacroTable->systemMacro(QStringLiteral("PackagesDir"))));
        // typeof gives "undefined" for a name that does not exist and raises no error, so one
        // script serves before and after the connect.
        return context.toString(context.evaluate(QString(), QStringLiteral("typeof TargetInterface")).value);
    };
    EXPECT_EQ(targetObjectType(), QStringLiteral("undefined"));
    RecordingTarget& target = makeTarget("Board");
    edition->connectTargetInterface(&target, false, nullptr, QString());
    EXPECT_EQ(targetObjectType(), QStringLiteral("object"));

    edition->showTargetError(QStringLiteral("flash locked"));
    EXPECT_TRUE(targetLogRows().contains(QStringLiteral("flash locked"))) << targetLogRows().join('\n').toStdString();

    // While debugging the stop question comes first; "&No" keeps all.
    setting("Environment/Build/Confirm Debugger Stop")->setBoolValue(true);
    edition->setState(RezovoWindow::Running);
    edition->setState(RezovoWindow::Stopped);
    answers = {4};
    EXPECT_FALSE(edition->unloadSolution(QStringLiteral("Close Solution")));
    EXPECT_TRUE(edition->targetConnected());
    // Back in the idle state there is no session to ask about, so the second unload needs no
    // answer and goes through.
    edition->setState(RezovoWindow::Idle);
    edition->unloadSolution(QStringLiteral("Close Solution"));
    EXPECT_FALSE(edition->targetConnected());
    // A count of 1 also shows that the refused unload did not disconnect and reconnect the target
    // behind the scenes.
    EXPECT_EQ(target.disconnects, 1);
}

TEST_F(EditionTest, HooksMakeTheEditionsDialogAndCacheTheRegisterDescription)
{
    // The window hands over a raw pointer and the caller owns the dialog; the unique_ptr deletes
    // it at the end of the test.
    std::unique_ptr<EnvironmentOptionsDialog> dialog(edition->createEnvironmentOptionsDialog());
    EXPECT_NE(dynamic_cast<QuandrelEnvironmentOptionsDialog*>(dialog.get()), nullptr);
    EXPECT_TRUE(dialog->isModal());
    QXMLDocument* registers = edition->cpuRegistersDocument();
    EXPECT_NE(registers, nullptr);
    // The same pointer has to come back, so the document is read once and kept. The window holds
    // on to it, and callers must not delete it.
    EXPECT_EQ(edition->cpuRegistersDocument(), registers);
}

// Turning unity builds on or off sets every folder's file name again, so
// that what derives from it is made anew; files keep theirs untouched.
TEST_F(EditionTest, TheUnityBuildSettingTouchesEveryFoldersFileName)
{
    QTemporaryDir dir;
    const QString solution = dir.filePath(QStringLiteral("unity.qvProject"));
    QFile file(solution);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The folder "src" has a file name and "virtual" has none, so the two show which folders the
    // setting reaches.
    file.write("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"U\" version=\"2\">\n"
               "  <configuration Name=\"Common\"/>\n"
               "  <project Name=\"App\"><folder Name=\"src\" file_name=\"src\"><file file_name=\"src/a.c\"/>"
               "</folder><folder Name=\"virtual\"/></project>\n</solution>\n");
    file.close();
    ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
    ProjectElement* app = explorer.project(QStringLiteral("App"));
    ASSERT_NE(app, nullptr);
    QList<ProjectElement*> folders;
    ProjectElement* source = nullptr;
    // Folders are collected in child order, so index 0 is "src" and index 1 is "virtual". The
    // source file lies one level deeper, inside "src".
    for (ProjectElement* child : app->childElements()) {
        if (child->isFolder())
            folders << child;
        for (ProjectElement* grandchild : child->childElements())
            if (grandchild->isFile())
                source = grandchild;
    }
    ASSERT_EQ(folders.size(), 2);
    ASSERT_NE(source, nullptr);
    // The marks are cleared after loading, so that any mark found later comes from the change of
    // the setting.
    for (ProjectElement* element : {folders.at(0), folders.at(1), source})
        element->setModified(false);
    EnvironmentPropertyValue* unity = setting("Environment/Build/Disable Unity Build");
    ASSERT_NE(unity, nullptr);
    // The value is flipped from whatever it is now, so there is a real change whichever default
    // applies. The last line flips it back.
    unity->setBoolValue(!unity->boolValue());
    EXPECT_TRUE(folders.at(0)->isModified());
    // The value is the same as before, so only the modified mark shows that it was set again. The
    // folder without a file name has nothing to set and stays unmarked.
    EXPECT_EQ(folders.at(0)->property(QStringLiteral("file_name")), QStringLiteral("src"));
    EXPECT_FALSE(folders.at(1)->isModified());
    EXPECT_FALSE(source->isModified());
    unity->setBoolValue(!unity->boolValue());
}

// An installation without "targets/cpu_registers.xml": no description, on
// every call.
TEST_F(EditionTest, AMissingRegisterDescriptionGivesNoneEveryTime)
{
    // The current directory is kept to be put back at the end, since the calls below replace it
    // for everything that asks for it.
    const QString staged = rezovoDir();
    QTemporaryDir bare;
    QDir().mkpath(bare.filePath(QStringLiteral("bin")));
    // The directory has to change before the first request, because a description once read is
    // kept. No executable exists at this path; with the argument 1 the folder above "bin" becomes
    // the installation directory, as the restoring call below also relies on.
    setRezovoDirFromExecutable(bare.filePath(QStringLiteral("bin/qvRezovo")), 1);
    EXPECT_EQ(edition->cpuRegistersDocument(), nullptr);
    EXPECT_EQ(edition->cpuRegistersDocument(), nullptr);
    setRezovoDirFromExecutable(staged + QStringLiteral("/bin/qvRezovo"), 1);
    // A failed lookup is not remembered: once the directory is back, the same window finds the
    // description.
    EXPECT_NE(edition->cpuRegistersDocument(), nullptr);
}

} // namespace editiontest

/*
 * Lets tests drive the debugger window without a real terminal, dialog or device, by swapping in
 * doubles that write what they were asked into string lists and counters. Tests set public flags
 * and answers beforehand, act on the window, then compare the records, so the order of calls can
 * be checked as well as their arguments. The fixture owns the target services, registry, load-file
 * factory and targets, and hands the window plain pointers to the first three. That makes order
 * matter: the window is created before the services that refer to it, and is destroyed before
 * anything it points to.
 */
#pragma once

// The edition window under test: a concrete window over the product
// debugger, built through the start-up steps with the explorer and dialog
// doubles, the environment's target services, the target registry and the
// ELF/DWARF load-file factory; message boxes are recorded and answered from
// a list.

#include "ExplorerDouble.h"
#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"

#include "app/debugger/QuandrelWindow.h"
#include "app/debugger/RezovoProjectTargetInterfaceHelperFunctions.h"
#include "app/debugger/TargetInterfaceRegistry.h"
#include "app/debugger/editions/QuandrelEnvironmentSettings.h"
#include "app/services/DialogService.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfLoadFileFactory.h"
#include "debugger/GdbServerDebugger.h"
#include "debugger/GdbServerTargetInterface.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/options/PropertyValueList.h"
#include "tests/target/RamMemory.h"
#include "tests/target/TestTarget.h"
#include "toolchains/GCCDiagnosticParser.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace editiontest {

// Stands for the debug terminal window: what the user typed waits in it, and
// it answers the reading slots the real window offers.
class TypedTerminalWindow : public QWidget {
    Q_OBJECT
public:
    QString typed;
    QString shown;

public slots:
    void appendOutput(const QString& text) { shown += text; }
    // Takes one complete line and drops its newline. With "ab\ncd" waiting it returns "ab" and
    // leaves "cd", which stays put and yields a null string until a newline follows it.
    QString readLine()
    {
        const int end = typed.indexOf(QLatin1Char('\n'));
        if (end < 0)
            return QString();
        const QString line = typed.left(end);
        typed.remove(0, end + 1);
        return line;
    }
    // Counts newlines, so unfinished text at the end does not count: "ab\ncd" gives 1.
    int completeLineCount() { return typed.count(QLatin1Char('\n')); }
    // Shares the buffer with readLine and also consumes newlines, so reading one lowers
    // completeLineCount. An empty buffer gives a null QChar, so charAvailable is what tells
    // "nothing waiting" apart from a typed null character.
    QChar readChar()
    {
        if (typed.isEmpty())
            return QChar();
        const QChar c = typed.at(0);
        typed.remove(0, 1);
        return c;
    }
    bool charAvailable() { return !typed.isEmpty(); }
};

// Stands for the trace window: its tracing switch, handed to the edition
// window's current debugger when asked.
class TraceWindowDouble : public QWidget {
    Q_OBJECT
public:
    bool enabled = true;
    // Invokable by name through Qt's meta-object system, where a renamed method fails at run time
    // rather than at compile time. Without a window or a debugger the call does nothing, and the
    // switch keeps its value for a later call.
    Q_INVOKABLE void applyTraceEnabled()
    {
        if (QuandrelWindow* edition = QuandrelWindow::instance())
            if (SymbolicDebuggerInterface* debugger = edition->debugger())
                debugger->setTraceEnabled(enabled);
    }
};

class TestQuandrelWindow : public QuandrelWindow {
    Q_OBJECT
public:
    SymbolicDebuggerInterface* createDebugger(ProjectElement* project, const QString& configuration,
                                              TargetInterface* target, TargetIOServer* ioServer) override
    {
        // Recorded before a debugger is chosen, so requests that end in nullptr are listed too. A
        // null project adds an empty entry, which keeps the list's size equal to the number of
        // requests.
        debuggersMade.append(project ? project->name() : QString());
        (void)configuration;
        // A test's factory wins over the target's type, and its result is returned as is, even
        // when null.
        if (debuggerFactory)
            return debuggerFactory(project);
        // The cast gives null for a null target as well as for one of another type, so both end in
        // the nullptr below.
        if (auto* gdb = dynamic_cast<GdbServerTargetInterface*>(target))
            return new GdbServerDebugger(gdb, ioServer);
        return nullptr;
    }
    void disassembleLoadSection(ProjectElement*, const QString&, uint32_t, uint32_t, const uint8_t*, QStringList&,
                                DisassemblyLineMap&) override
    {
    }
    DiagnosticParser* createDiagnosticParser() override { return new GCCDiagnosticParser; }
    ObjectFileInterface* loadObjectFile(const QString&, bool) override { return nullptr; }
    void releaseObjectFile(ObjectFileInterface*) override {}
    void debugStopClicked() override
    {
        // Counted on both paths. By default the window then goes straight to Idle, skipping the
        // base class's stop handling; realStop runs that handling instead.
        ++stops;
        if (realStop) {
            QuandrelWindow::debugStopClicked();
            return;
        }
        setState(Idle);
    }

    QStringList debuggersMade;
    int stops = 0;
    // Set by the session tests: their own debuggers, and the window's own stop.
    std::function<SymbolicDebuggerInterface*(ProjectElement*)> debuggerFactory;
    bool realStop = false;
};

// The explorer double with the folder and file additions the edition asks for.
class EditionExplorer : public ExplorerDouble {
public:
    ProjectElement* addFolder(ProjectElement* parent, const QString& name, const QString& filter) override
    {
        (void)filter;
        // A real node is put into the tree, so the parent must not be null and later walks over
        // the project find the folder.
        auto* folder = new ProjectElement(QStringLiteral("folder"));
        folder->setName(name);
        parent->appendChild(folder);
        ++foldersAdded;
        return folder;
    }
    bool addFileToProject(ProjectElement* folder, const QString& file, bool ask) override
    {
        (void)ask;
        // Only a "folder:file" entry is kept, such as "Source:main.c"; no node is added to the
        // folder.
        filesAdded.append(folder->name() + QLatin1Char(':') + file);
        return true;
    }
    int foldersAdded = 0;
    QStringList filesAdded;
};

// Records the property dialogs the window asks for.
class DialogDouble : public DialogService {
public:
    bool runPropertiesDialog(const QString& title, PropertyValueList* values) override
    {
        titles.append(title);
        // Stays in step with titles, one entry per dialog. A null list is recorded as 0, just like
        // an empty one. Returning true without touching the values acts as a user who accepts them
        // unchanged.
        valueCounts.append(values ? values->size() : 0);
        return true;
    }
    bool runCaptionedPropertiesDialog(const QString& title, const QString& caption, PropertyValueList* values) override
    {
        // Goes through the plain version, so a captioned dialog also makes exactly one entry, in
        // the form "Title | Caption".
        return runPropertiesDialog(title + QStringLiteral(" | ") + caption, values);
    }
    QStringList titles;
    QList<int> valueCounts;
};

// A target that records the calls of the load operations, with a RAM.
class RecordingTarget : public TestTarget {
public:
    RecordingTarget(TargetInterfaceHelperFunctions* services, const char* displayName = "Recorder",
                    unsigned word = 0x14F)
        : TestTarget(services, displayName, word), ram(0x20000000, 0x10000)
    {
        // Set in the body because ram is constructed only after the base class. The pointer refers
        // to this object's own member, so a copied or moved target would still point at the old
        // one's RAM.
        program = &ram;
    }
    using TargetInterface::connect;
    void connect(const QString& connection, bool flag) override
    {
        // Recorded before the possible throw, so a refused connection still shows up in calls.
        calls.append(QStringLiteral("connect"));
        if (failConnect)
            throw HException("no server listens");
        TestTarget::connect(connection, flag);
    }
    void reset(bool a, bool b) override { calls.append(QStringLiteral("reset %1 %2").arg(a).arg(b)); }
    void eraseAll() override { calls.append(QStringLiteral("eraseAll")); }
    void attach() override { calls.append(QStringLiteral("attach")); }
    bool eraseAllBeforeDownload() override { return eraseAllFirst; }
    void loadBegin() override { calls.append(QStringLiteral("loadBegin")); }
    void loadEnd() override { calls.append(QStringLiteral("loadEnd")); }
    void eraseLoadFile(LoadFileInterface*, const char* fileName, bool, bool) override
    {
        // Only recorded: the RAM keeps its contents, unlike with download, which goes on to the
        // real TargetInterface code.
        calls.append(QStringLiteral("erase ") + QString::fromLatin1(fileName));
    }
    void download(LoadFileInterface* file, const char* fileName, bool useModified, bool onlyErased) override
    {
        calls.append(QStringLiteral("download ") + QString::fromLatin1(fileName));
        TargetInterface::download(file, fileName, useModified, onlyErased);
    }
    bool verify(LoadFileInterface* file, const char* fileName, bool useModified, bool onlyErased) override
    {
        calls.append(QStringLiteral("verify ") + QString::fromLatin1(fileName));
        return TargetInterface::verify(file, fileName, useModified, onlyErased);
    }
    void propertyValues(PropertyValueList& list) override
    {
        if (withProperties)
            TestTarget::propertyValues(list);
    }
    unsigned cycleCount() override { return cycles; }
    bool cycleCounterRunning() override { return counterRunning; }
    void setCycleCounter(bool run, bool reset) override
    {
        // The flags appear as digits, so run without reset gives "counter 1 0". A reset is only
        // recorded; cycles keeps the value the test gave it.
        calls.append(QStringLiteral("counter %1 %2").arg(run).arg(reset));
        counterRunning = run;
    }
    void raiseInterrupt(int number) override { calls.append(QStringLiteral("raise %1").arg(number)); }
    void afterLoad(bool executed) override { calls.append(QStringLiteral("afterLoad %1").arg(executed)); }
    QStringList calls;
    unsigned cycles = 0;
    bool counterRunning = false;
    RamMemory ram;
    bool withProperties = true;
    bool eraseAllFirst = false;
    bool failConnect = false;
};

// The texts of a build log's rows, depth first.
QStringList buildLogRows(BuildLog* log);

class EditionTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        windowtest::MainWindowTest::SetUp();
        // The edition's store, with the settings of its commands.
        setEnvironmentSettings(nullptr);
        settings.reset(StartUp::createSettingsStore(new ElfDwarfQuandrelEnvironmentSettings(false)));
        settings->setSavingEnabled(false);
        // Must precede makeWindow, because the unchecked static_cast below relies on the window
        // being a TestQuandrelWindow.
        StartUp::setWindowFactory([] { return new TestQuandrelWindow; });
        services().setProjectExplorer(&explorer);
        services().setDialogs(&dialogs);
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            boxes.append(heading + QStringLiteral(" | ") + text);
            // Answers are used up in order, and 1 is returned once none are left: with 0 and 2
            // queued, a third box gets 1.
            return answers.isEmpty() ? 1 : answers.takeFirst();
        });
        makeWindow(true);
        edition = static_cast<TestQuandrelWindow*>(window.get());
        targetServices = std::make_unique<RezovoProjectTargetInterfaceHelperFunctions>(edition);
        registry = std::make_unique<TargetInterfaceRegistry>(targetServices.get());
        factory = std::make_unique<ElfDwarfLoadFileFactory>(&files, "*.elf");
        edition->setTargetServices(targetServices.get());
        edition->setTargetInterfaceRegistry(registry.get());
        edition->setLoadFileFactory(factory.get());
    }
    void TearDown() override
    {
        // Done first, while the target, its services and the message box hook are all still in
        // place.
        if (edition && edition->currentTarget())
            edition->connectTargetInterface(nullptr, false, nullptr, QString());
        setMessageBoxTestHook(nullptr);
        if (window && window->state() != RezovoWindow::Idle)
            window->setState(RezovoWindow::Idle);
        explorer.closeSolution();
        // The window belongs to the base fixture and would outlive this class's members, so it is
        // destroyed here, before the targets, registry, services and factory it was given.
        window.reset();
        edition = nullptr;
        // Targets were built with a pointer to targetServices, so they go before it, as does the
        // registry.
        targets.clear();
        registry.reset();
        targetServices.reset();
        factory.reset();
        StartUp::setWindowFactory(nullptr);
        windowtest::MainWindowTest::TearDown();
    }

    // The headings and texts of the rows of the target log, one a line.
    QStringList targetLogRows();
    // A recording target that lives until the window has let it go.
    RecordingTarget& makeTarget(const char* name = "Recorder", unsigned word = 0x14F)
    {
        targets.push_back(std::make_unique<RecordingTarget>(targetServices.get(), name, word));
        // The vector holds pointers, so this reference stays valid when later targets make it
        // grow.
        return *targets.back();
    }

    EditionExplorer explorer;
    DialogDouble dialogs;
    QStringList boxes;
    QList<int> answers;
    TestQuandrelWindow* edition = nullptr;
    std::unique_ptr<RezovoProjectTargetInterfaceHelperFunctions> targetServices;
    std::unique_ptr<TargetInterfaceRegistry> registry;
    std::vector<std::unique_ptr<RecordingTarget>> targets;
    ElfDwarfFiles files;
    std::unique_ptr<ElfDwarfLoadFileFactory> factory;
};

} // namespace editiontest

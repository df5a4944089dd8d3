#pragma once

// QuandrelWindow: the main window of the debugging edition. It holds the one
// current target interface and changes it only through connectTargetInterface,
// offers the Target menu (connect, reset, erase, properties, download and
// verify of load files), answers the main window's capability questions and
// serves the target I/O server. Abstract: a product window supplies the
// debugger, the object-file operations and the section disassembler.

#include "app/mainwindow/RezovoWindow.h"
#include "debugger/FileDisassemblyHosts.h"
#include "target/ProjectLoadFileList.h"
#include "target/io/TargetIOServer.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class CycleCounterLabel;
class DebugTerminalLink;
class DebuggerBreakpoint;
class DropdownAction;
class EnvironmentPropertyValue;
class InterruptAction;
class Q3ActionGroup;
class QTimer;
class QXMLDocument;
class QuandrelProjectWindow;
class RezovoAction;
class RezovoComboAction;
class RezovoComboBox;
class RezovoLabel;
class RezovoPopupMenu;
class RezovoProjectTargetInterfaceHelperFunctions;
class TargetInterface;
class TargetInterfaceRegistry;

// One project being debugged: its debugger, and the entry point and load
// files the debug session fills.
struct DebugProjectEntry {
    DebugProjectEntry(ProjectElement* element, const QString& configurationName, SymbolicDebuggerInterface* debugger);
    ~DebugProjectEntry();
    DebugProjectEntry(const DebugProjectEntry&) = delete;
    DebugProjectEntry& operator=(const DebugProjectEntry&) = delete;

    ProjectElement* project;
    QString configuration;
    SymbolicDebuggerInterface* debugger;
    QString entryPoint;
    OwningLoadFileList loadFiles;
};

class QuandrelWindow : public RezovoWindow,
                       public TargetIOServerHelperFunctions,
                       public ProjectLoadFileList,
                       public LoadFileDisassemblyHost {
    Q_OBJECT
    Q_PROPERTY(QString autoConnectTarget READ autoConnectTarget WRITE setAutoConnectTarget)
    Q_PROPERTY(uint autoConnectCapabilities READ autoConnectCapabilities WRITE setAutoConnectCapabilities)

public:
    QuandrelWindow();
    ~QuandrelWindow() override;

    // The process-wide edition window; null without one.
    static QuandrelWindow* instance();

    // Supplied by the product window.
    virtual SymbolicDebuggerInterface* createDebugger(ProjectElement* project, const QString& configuration,
                                                      TargetInterface* target, TargetIOServer* ioServer) = 0;
    void disassembleLoadSection(ProjectElement* project, const QString& configuration, uint32_t address, uint32_t size,
                                const uint8_t* data, QStringList& lines, DisassemblyLineMap& addressMap) override = 0;
    virtual void setJtagPadding(unsigned preIR, unsigned postIR, unsigned preDR, unsigned postDR);
    LoadFileFactory* loadFileFactory() override { return m_loadFileFactory; }
    virtual void connectTargetInterface(TargetInterface* target, bool prompt, ProjectElement* project,
                                        const QString& configuration);
    virtual bool connectRequiresExecutableProject() { return false; }
    bool askLoadAddress(uint32_t* address) override;

    void setTargetServices(RezovoProjectTargetInterfaceHelperFunctions* services) { m_targetServices = services; }
    RezovoProjectTargetInterfaceHelperFunctions* targetServices() const { return m_targetServices; }
    void setTargetInterfaceRegistry(TargetInterfaceRegistry* registry) { m_registry = registry; }
    TargetInterfaceRegistry* targetInterfaceRegistry() const { return m_registry; }
    void setLoadFileFactory(LoadFileFactory* factory) { m_loadFileFactory = factory; }
    TargetIOServer* targetIOServer() const { return m_ioServer.get(); }
    DebugTerminalLink* debugTerminal() const { return m_terminal.get(); }
    TargetInterface* currentTarget() const { return m_target; }
    const QList<DebugProjectEntry*>& debugProjects() const { return m_debugProjects; }
    DebugProjectEntry* currentDebugProject() const { return m_currentEntry; }
    const QList<InterruptAction*>& interruptSources() const { return m_interruptSources; }
    QTimer* externalDisconnectTimer() const { return m_disconnectTimer; }
    QTimer* debugTimer() const { return m_debugTimer; }
    RezovoAction* targetAction(const QString& name) const;
    // The explorer's extension, registered with the explorer by connectActions.
    QuandrelProjectWindow* projectWindowHooks() const { return m_projectWindow; }
    RezovoPopupMenu* downloadMenu() const { return m_downloadMenu; }
    RezovoPopupMenu* verifyMenu() const { return m_verifyMenu; }

    // The target log: the "&Target" pane of the output window.
    BuildLog* targetLog();

    // Target connection.
    void applyDebugProject(ProjectElement* project, const QString& configuration);
    void addInterruptSource(int number, const QString& name, const QString& description);
    void setTargetInterface(TargetInterface* target);

    // Load files: opens one, giving a file without addresses a load address
    // (the project's option, else the user's answer) and the project's entry
    // point. A load address that is not a number is refused.
    std::unique_ptr<LoadFileInterface> openLoadFile(const Path& file, const QString& format, ProjectElement* project,
                                                    const QString& configuration);
    using ProjectLoadFileList::openLoadFile;
    // Opens the project's main and additional load files into the list; the
    // main one, null when it could not be opened.
    LoadFileInterface* createProjectLoadFiles(ProjectElement* project, const QString& configuration,
                                              OwningLoadFileList& list);
    void downloadLoadFiles(LoadFileList& list, bool useModified);
    void verifyLoadFiles(LoadFileList& list, bool useModified, bool showSuccess, bool incremental);
    void prepareLoadFilesForDownload(LoadFileList& list);
    void releaseLoadFiles(LoadFileList& list);
    void downloadOneLoadFile(LoadFileInterface* file, const QString& path);
    void verifyOneLoadFile(LoadFileInterface* file, const QString& path, bool showSuccess, bool incremental);

    // True when programming or debugging the project may go on (built, or
    // the user chose to go on with the old build).
    bool checkProjectStatus(ProjectElement* project, const QString& configuration);
    void showTargetTranscript(bool clear);
    // The register description of the installation; null when it cannot be read.
    QXMLDocument* cpuRegistersDocument();

    // The file chooser of the Target menu's download and verify; the
    // toolkit's open-file dialog unless a test sets another (null goes back).
    typedef QString (*LoadFileChooser)(QWidget* parent, const QString& caption, const QString& filter);
    static void setLoadFileChooser(LoadFileChooser chooser);
    // The load-address question; the toolkit's text input unless a test sets
    // another. The answer, and whether the user accepted.
    typedef QString (*AddressQuestion)(QWidget* parent, bool* accepted);
    static void setAddressQuestion(AddressQuestion question);

    // Properties.
    QString autoConnectTarget() const;
    void setAutoConnectTarget(const QString& name);
    uint autoConnectCapabilities() const;
    void setAutoConnectCapabilities(uint word) { m_autoConnectCapabilities = word; }

    // RezovoWindow
    using RezovoWindow::setBuildConfiguration;
    void connectActions() override;
    void initializeScriptContext(ESContext* context) override;
    bool confirmStopDebugging() override;
    bool unloadSolution(const QString& caption) override;
    ProjectWindow* createProjectWindow() override;
    bool targetConnected() override;
    // A remembered target is connected on the first command that needs one.
    bool hasAutoConnectTarget() override { return !autoConnectTarget().isEmpty(); }
    bool targetSelected() override;
    bool targetCanDebug() override;
    bool targetCanAttach() override;
    bool targetCanExecute() override;
    bool targetCanDownload() override;
    bool targetCanAccessMemory() override;
    bool targetCanReset() override;
    bool targetCanVerify() override;
    void buildConfigurationChanged(ProjectElement* project, const QString& configuration) override;
    // The two additional-project options of debugging take the project
    // dependency editor.
    bool isSpecialProperty(PropertyClass* propertyClass) const override;
    PropertyEditor* createPropertyEditor(PropertyClass* propertyClass) override;
    EnvironmentOptionsDialog* createEnvironmentOptionsDialog() override;
    QObject* createRezovoScriptObject(QObject* parent) override;
    SymbolicDebuggerInterface* debugger() override;
    QString debuggedProjectName() override;
    SymbolicDebuggerInterface* debuggerForProject(ProjectElement* project) override;
    void debugStart(ProjectElement* project, const QString& configuration, int mode) override;
    void debugExecute(ProjectElement* project, const QString& configuration) override;
    void debugVerify(ProjectElement* project, const QString& configuration) override;
    void debugExecuteVerify(ProjectElement* project, const QString& configuration, bool execute);
    void debugGo() override;
    void debugBreak() override;
    void debugStep(bool stepInto, bool instruction) override;
    void debugStepOut(DebuggerCallFrame* returnFrame) override;
    void debugSessionEnded() override;
    void switchDebugProject(ProjectElement* project) override;
    void enterDebugPerspective() override;
    void setCurrentFrame(int index) override;
    bool targetBusy() override;
    // Opens the project's debug terminal log file, closing the one open.
    void openDebugTerminalLog(ProjectElement* project, const QString& configuration, bool truncate);
    // Loads the symbols of the project's load files into the current
    // debugger and fills the entry point; the main load file, or null.
    LoadFileInterface* loadDebugSymbols(ProjectElement* project, const QString& configuration, OwningLoadFileList& list,
                                        QString& entryPoint);
    void setStartupBreakpoints(ProjectElement* project, const QString& configuration);
    // Hands the trace window's tracing switch to the current debugger.
    void applyTraceSwitch();
    void updateCycleCounterLabel();
    // Runs the menu at the global position with the item of the index under
    // the pointer; the chosen item's identifier, or -1.
    int execPopupMenu(RezovoPopupMenu* menu, const QPoint& position, int index);
    RezovoComboBox* projectCombo() const { return m_projectCombo; }
    RezovoComboBox* frameCombo() const { return m_frameCombo; }
    RezovoComboAction* switchProjectAction() const { return m_switchProjectAction; }
    RezovoPopupMenu* switchProjectMenu() const { return m_switchProjectMenu; }
    CycleCounterLabel* cycleCounterLabel() const { return m_cycleCounterLabel; }
    bool terminalShowPending(bool input) const { return input ? m_sessionFlagB : m_sessionFlagA; }
    // Runs a STAPL script against the connected target's JTAG interface.
    void runStaplDocument(const QString& fileName, const QString& text);
    // The STAPL log; null before the first run.
    static BuildLog* staplLog();
    // Asks for a project of the kind, imports it and opens the new solution.
    void runProjectImportCommand(const QString& kind);
    // Writes the range of target memory to the file in the format; throws
    // HException for bad input before the target is touched.
    void uploadTargetMemory(const QString& region, const QString& fileName, const QString& type,
                            const QString& addressText, const QString& sizeText);

    // The file choosers of the import and stand-alone debugger commands; the
    // toolkit's dialogs unless a test sets others (null goes back).
    typedef QString (*OpenFileChooser)(QWidget* parent, const QString& caption, const QString& directory,
                                       const QString& filter);
    static void setOpenFileChooser(OpenFileChooser chooser);

    // TargetIOServerHelperFunctions
    void targetError(const QString& text) override;
    void stopTarget() override;
    void inputRequested() override;
    void outputWritten() override;
    void targetExit(int status) override;
    void debugLoad(const QString& fileName, uint32_t address, const QString& symbol) override;
    void debugUnload(const QString& fileName) override;

    // The window's side of the server's services.
    void targetServerError(const QString& message);
    void terminalInputRequested();
    // Shows the debug terminal once per debug start.
    void terminalOutputWritten();
    void programExited(int status);

public slots:
    void connectTargetInterface(TargetInterface* target);
    void connectTargetInterface(TargetInterface* target, bool prompt);
    void connectTargetInterface(TargetInterface* target, bool prompt, ProjectElement* project);
    void logTargetError(const QString& text);
    void onTargetConnect();
    void onTargetDisconnect();
    void environmentPropertyChanged(EnvironmentPropertyValue* value);

    // Target commands.
    void connectSelectedTargetInterface();
    void disconnectConnectedTargetInterface();
    void reconnectConnectedTargetInterface();
    void resetConnectedTargetInterface();
    void eraseAllConnectedTargetInterface();
    void targetProperties();
    void propertyChanged(ProjectElement* element, const QString& configuration, const PropertyClass* option);
    void activeProjectChanged(ProjectElement* project) override;
    void setBuildConfiguration(int index) override;

    // Download and verify.
    void targetDownloadMenuAboutToShow();
    void targetVerifyMenuAboutToShow();
    void downloadLoadFile(int format);
    void verifyLoadFile(int format);

    // Hooks.
    void showTargetError(const QString& text);
    void findTargetConnection() {}
    void updateTargetFrame() override {}
    void runScript(const Path& file, const QString& text) override;
    void updateDebugActions() override;
    void updateDebugState() override;
    void updateTargetFrameFromTimer() override;
    unsigned cycleCount();
    void debugInterruptsToggled(bool on);
    void targetContextMenuRequested(const QPoint& point) { (void)point; }
    void switchThreadSelected(int index) { (void)index; }

    void debugStopClicked() override;
    void debugRestartClicked() override;

    // Debug sessions, the cycle counter and interrupts, STAPL scripts,
    // project and frame switching, the stand-alone debugger, upload and
    // project import: the debug layer fills them.
    void switchProjectSelected(int index);
    void switchFrameSelected(int index);
    void switchProjectMenuAboutToShow();
    void interruptPressed();
    void interruptSourceToggled(bool on);
    void debugInterruptsClicked();
    virtual void cycleCounterReset();
    virtual void cycleCounterPause();
    virtual void cycleCounterStart();
    void cycleCounterMenuRequested(const QPoint& point);
    void pollExternalDisconnection();
    void pollDebugger();
    void showUploadDialog();
    void debugStartLustrel();
    void fileImportProjectDuvurovdClicked();
    void fileImportProjectGPDSCClicked();
    void fileImportProjectIARClicked();
    void fileImportProjectKeilClicked();
    void fileImportProjectKeil2Clicked();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Makes the entry current and points the target services at it.
    void makeCurrent(DebugProjectEntry* entry, bool apply);
    void resetTargetIOSession(ProjectElement* project, const QString& configuration);
    DebuggerBreakpoint* setTemporaryBreakpoint(SymbolicDebuggerInterface* debugger, const QString& expression,
                                               const char* failurePrefix);
    void applyInterruptsEnabled(bool wanted);
    void runImportSlot(const QString& kind);
    void setCycleCounterActions(bool running);
    void disconnectCurrentTarget();
    void clearTargetState();
    void showTargetInStatusLabel();
    void updateTargetActions();
    // The current interface's word, else the remembered one.
    unsigned capabilityWord() const;
    bool isDebugging() const { return state() == Running || state() == Stopped; }
    QList<ProjectElement*> additionalDebugProjects(ProjectElement* project, const QString& configuration);
    void writeAutoConnectTargetFor(ProjectElement* project, const QString& configuration);
    void fillLoadFileMenu(RezovoPopupMenu* menu, bool verify);
    void transferLoadFile(int format, bool verify);
    RezovoAction* makeTargetAction(const char* name, bool icon, const char* slot);

    TargetInterface* m_target = nullptr;
    RezovoProjectTargetInterfaceHelperFunctions* m_targetServices = nullptr;
    std::unique_ptr<DebugTerminalLink> m_terminal;
    std::unique_ptr<TargetIOServer> m_ioServer;
    LoadFileFactory* m_loadFileFactory = nullptr;
    TargetInterfaceRegistry* m_registry = nullptr;
    RezovoAction* m_enableInterrupts = nullptr;
    RezovoAction* m_disableInterrupts = nullptr;
    DropdownAction* m_raiseInterrupt = nullptr;
    RezovoPopupMenu* m_interruptMenu = nullptr;
    Q3ActionGroup* m_interruptGroup = nullptr;
    InterruptAction* m_selectedInterrupt = nullptr;
    RezovoAction* m_cycleCounterPause = nullptr;
    RezovoAction* m_cycleCounterStart = nullptr;
    RezovoAction* m_cycleCounterReset = nullptr;
    RezovoAction* m_connect = nullptr;
    RezovoAction* m_disconnect = nullptr;
    RezovoAction* m_reconnect = nullptr;
    RezovoAction* m_reset = nullptr;
    RezovoAction* m_eraseAll = nullptr;
    RezovoAction* m_properties = nullptr;
    RezovoPopupMenu* m_downloadMenu = nullptr;
    RezovoAction* m_upload = nullptr;
    RezovoPopupMenu* m_verifyMenu = nullptr;
    QList<InterruptAction*> m_interruptSources;
    QTimer* m_disconnectTimer = nullptr;
    QTimer* m_debugTimer = nullptr;
    QString m_rememberedTarget;
    unsigned m_autoConnectCapabilities = 0;
    bool m_sessionFlagA = false;
    bool m_sessionFlagB = false;
    RezovoPopupMenu* m_switchProjectMenu = nullptr;
    QList<DebugProjectEntry*> m_debugProjects;
    DebugProjectEntry* m_currentEntry = nullptr;
    RezovoComboAction* m_switchProjectAction = nullptr;
    RezovoLabel* m_projectLabel = nullptr;
    RezovoComboBox* m_projectCombo = nullptr;
    RezovoLabel* m_frameLabel = nullptr;
    RezovoComboBox* m_frameCombo = nullptr;
    QString m_cpuRegistersPath;
    QXMLDocument* m_cpuRegisters = nullptr;
    CycleCounterLabel* m_cycleCounterLabel = nullptr;
    QPointer<BuildLog> m_targetLog;
    QuandrelProjectWindow* m_projectWindow = nullptr;
};

/*
 * Builds the debugging edition's main window and ties it to the rest of the application: debug
 * controls, target commands, the project explorer extension, environment settings and scripting.
 * Setup has two phases. The constructor creates the actions, menus, timers and I/O helpers, and
 * connectActions later hooks up services and settings and shows the status controls that a bar has
 * taken in. The current target is dropped by passing null to connectTargetInterface, which happens
 * at start, on a configuration change while connected, and before a solution is unloaded. Queries
 * about debugging go through the current entry or the list of debugged projects, whose entries own
 * their debuggers.
 */
#include "QuandrelWindow.h"

#include "CycleCounterLabel.h"
#include "DebugTerminalLink.h"
#include "EditionFileTypes.h"
#include "InterruptAction.h"
#include "QuandrelJavaScriptRezovoObject.h"
#include "QuandrelProjectWindow.h"
#include "RezovoProjectTargetInterfaceHelperFunctions.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/DialogService.h"
#include "app/services/ProjectExplorerService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/XMLDocument.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "editor/tokenizers/CodeEditRegistration.h"
#include "gui/commands/Actions.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/NamedObjects.h"
#include "gui/options/EnvironmentOptionsDialog.h"
#include "gui/output/BuildLog.h"
#include "gui/output/OutputWindow.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/RezovoComboAction.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroTable.h"
#include "project/macros/RezovoMacros.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "qtx/Directories.h"
#include "qtx/XMLDocumentLoad.h"
#include "qtx/q3/Q3Action.h"
#include "script/engine/ESContext.h"
#include "script/engine/ESNatives.h"
#include "target/TargetInterface.h"

#include <QTimer>

namespace {

// Not owned. The constructor sets it and the destructor clears it, so it is null while no edition
// window exists.
QuandrelWindow* g_editionWindow = nullptr;

// These paths serve twice: as keys for windowSetting and, for the two build settings, as the
// property class name that environmentPropertyChanged compares with.
const char kStandaloneDebuggerSetting[] = "ARM/Debugger/Lustrel Executable";
const char kToolChainRootSetting[] = "Environment/Build/Tool Chain Root Directory";
const char kDisableUnityBuildSetting[] = "Environment/Build/Disable Unity Build";

// Sets the "file_name" attribute of every folder below the element to its
// own value again, so that what derives from it is recomputed.
void touchFolderFileNames(ProjectElement* element)
{
    // Null is accepted because there may be no solution. Configurations and files end the descent,
    // as no folders are looked for below them.
    if (!element || element->isConfiguration() || element->isFile())
        return;
    // Folders without the property are skipped, so none gains a file_name it did not have.
    if (element->isFolder() && element->hasProperty(QStringLiteral("file_name")))
        element->setProperty(QStringLiteral("file_name"), element->property(QStringLiteral("file_name")));
    // The descent also passes through elements that are not folders, such as the solution itself,
    // so nested folders are reached at any depth.
    for (ProjectElement* child : element->childElements())
        touchFolderFileNames(child);
}

} // namespace

// The entry takes over the debugger and deletes it when it goes. The project element is merely
// referenced, so it must stay alive as long as the entry is used.
DebugProjectEntry::DebugProjectEntry(ProjectElement* element, const QString& configurationName,
                                     SymbolicDebuggerInterface* debuggerObject)
    : project(element), configuration(configurationName), debugger(debuggerObject)
{
}

DebugProjectEntry::~DebugProjectEntry()
{
    delete debugger;
}

QuandrelWindow* QuandrelWindow::instance()
{
    // May be null, before the first window is built or after it is gone, so callers have to check.
    return g_editionWindow;
}

QuandrelWindow::QuandrelWindow()
{
    // Relative to the installation directory and starting with a slash. cpuRegistersDocument joins
    // the two and reads the file on first use.
    m_cpuRegistersPath = QStringLiteral("/targets/cpu_registers.xml");
    // Set before the rest of the construction, so that code called from here on already gets this
    // window from instance().
    g_editionWindow = this;

    m_switchProjectAction =
        new RezovoComboAction(QStringLiteral("Active Debug Project"), QStringLiteral("S&witch Project"), QKeySequence(),
                              this, "DebugSwitchProjectAction");
    // The combo action and the combo box below lead to the same slot, so an index has to mean the
    // same project in both.
    connect(m_switchProjectAction, &RezovoComboAction::activated, this, &QuandrelWindow::switchProjectSelected);

    m_projectLabel = new RezovoLabel(QStringLiteral(" Project: "), this, "switch-project-label:gradient");
    registerNamedObject(m_projectLabel, QStringLiteral("SwitchProjectLabel"));
    m_projectCombo = new RezovoComboBox(this, "switch-project-combo::gradient");
    m_projectCombo->setDuplicatesEnabled(false);
    // Without focus the combo box does not take the keyboard away from the editor when it is
    // clicked.
    m_projectCombo->setFocusPolicy(Qt::NoFocus);
    m_projectCombo->setMinimumWidth(130);
    m_projectCombo->setToolTip(QStringLiteral("Switch the debug project."));
    registerNamedObject(m_projectCombo, QStringLiteral("SwitchProjectComboBox"));
    // QComboBox::activated is emitted for a choice by the user, not when code sets the current
    // index, so refilling or synchronising the box does not switch projects.
    connect(m_projectCombo, QOverload<int>::of(&QComboBox::activated), this, &QuandrelWindow::switchProjectSelected);
    m_frameLabel = new RezovoLabel(QStringLiteral(" Frame: "), this, "switch-frame-label:gradient");
    registerNamedObject(m_frameLabel, QStringLiteral("SwitchFrameLabel"));
    m_frameCombo = new RezovoComboBox(this, "switch-frame-combo::gradient");
    m_frameCombo->setDuplicatesEnabled(false);
    m_frameCombo->setFocusPolicy(Qt::NoFocus);
    m_frameCombo->setMinimumWidth(230);
    m_frameCombo->setToolTip(QStringLiteral("Switch the debug frame."));
    registerNamedObject(m_frameCombo, QStringLiteral("SwitchFrameComboBox"));
    connect(m_frameCombo, QOverload<int>::of(&QComboBox::activated), this, &QuandrelWindow::switchFrameSelected);
    // Hidden explicitly, because child widgets created before their window is shown would
    // otherwise appear along with it. connectActions shows those that have been placed.
    m_projectLabel->hide();
    m_projectCombo->hide();
    m_frameLabel->hide();
    m_frameCombo->hide();

    registerEditionFileTypes(this);
    registerEditionCodeEditParsers();
    registerRezovoMacros(rezovoDir());

    // Exclusive, so at most one of the interrupt actions added to it is on at a time.
    m_interruptGroup = new Q3ActionGroup(this, nullptr, true);
    m_interruptMenu = new RezovoPopupMenu(this);
    m_raiseInterrupt =
        new DropdownAction(QStringLiteral("Raise Interrupt"), QIcon(), QStringLiteral("Raise Selected Interrupt"),
                           QKeySequence(), this, m_interruptMenu, "DebugRaiseInterruptDropdown");
    registerNamedObject(m_raiseInterrupt, QStringLiteral("DebugRaiseInterruptDropdown"));
    auto* processing = new Q3ActionGroup(this, nullptr, true);
    connect(m_raiseInterrupt, SIGNAL(activated()), this, SLOT(interruptPressed()));
    m_enableInterrupts = new RezovoAction(
        QStringLiteral("Enable Interrupt Processing"), QIcon(), QStringLiteral("&Enable Interrupt Processing"),
        QKeySequence(QStringLiteral("Ctrl+T, N")), processing, "DebugEnableInterrupts", true);
    m_enableInterrupts->setStatusTip(QStringLiteral("Allows interrupts to be processed by the CPU"));
    m_disableInterrupts = new RezovoAction(
        QStringLiteral("Disable Interrupt Processing"), QIcon(), QStringLiteral("&Disable Interrupt Processing"),
        QKeySequence(QStringLiteral("Ctrl+T, X")), processing, "DebugDisableInterrupts", true);
    m_disableInterrupts->setStatusTip(QStringLiteral("Prohibits interrupt processing by the CPU"));
    // Actions join an exclusive group only when added to it.
    processing->add(m_enableInterrupts);
    processing->add(m_disableInterrupts);
    // Going from one action to the other turns the first off and the second on, so a single change
    // can reach the slot twice. From the state with neither on, it is reached once.
    connect(m_enableInterrupts, SIGNAL(toggled(bool)), this, SLOT(debugInterruptsClicked()));
    connect(m_disableInterrupts, SIGNAL(toggled(bool)), this, SLOT(debugInterruptsClicked()));

    // The first argument becomes the name under which targetAction finds the action, so renaming
    // it here also changes what callers must ask for.
    m_connect = makeTargetAction("TargetConnectSelected", true, SLOT(connectSelectedTargetInterface()));
    m_disconnect = makeTargetAction("TargetDisconnectConnected", true, SLOT(disconnectConnectedTargetInterface()));
    m_reconnect = makeTargetAction("TargetReconnectConnected", true, SLOT(reconnectConnectedTargetInterface()));
    m_reset = makeTargetAction("TargetResetConnected", true, SLOT(resetConnectedTargetInterface()));
    m_eraseAll = makeTargetAction("EraseAllConnected", false, SLOT(eraseAllConnectedTargetInterface()));
    m_properties = makeTargetAction("TargetProperties", true, SLOT(targetProperties()));

    connect(this, &RezovoWindow::onConnect, this, &QuandrelWindow::onTargetConnect);
    connect(this, &RezovoWindow::onDisconnect, this, &QuandrelWindow::onTargetDisconnect);

    m_downloadMenu = new RezovoPopupMenu(this, "TargetDownloadMenu");
    // The id of the chosen item arrives as the slot's format number, so whoever fills this menu
    // has to give its items ids that downloadLoadFile understands. The verify menu works the same
    // way.
    connect(m_downloadMenu, &Q3PopupMenu::activated, this, &QuandrelWindow::downloadLoadFile);
    connect(m_downloadMenu, &QMenu::aboutToShow, this, &QuandrelWindow::targetDownloadMenuAboutToShow);
    registerNamedObject(m_downloadMenu, QStringLiteral("TargetDownloadMenu"));
    m_upload = makeTargetAction("TargetUploadConnected", false, SLOT(showUploadDialog()));
    registerNamedObject(m_upload, QStringLiteral("TargetUploadConnected"));
    m_verifyMenu = new RezovoPopupMenu(this, "TargetVerifyMenu");
    connect(m_verifyMenu, &Q3PopupMenu::activated, this, &QuandrelWindow::verifyLoadFile);
    connect(m_verifyMenu, &QMenu::aboutToShow, this, &QuandrelWindow::targetVerifyMenuAboutToShow);
    registerNamedObject(m_verifyMenu, QStringLiteral("TargetVerifyMenu"));

    m_projectWindow = new QuandrelProjectWindow(this);
    // The terminal must exist before the I/O server, which receives a plain pointer to it. The
    // header declares the members in the same order, so the server is also destroyed first; keep
    // both orders.
    m_terminal = std::make_unique<DebugTerminalLink>(this);
    m_ioServer = std::make_unique<TargetIOServer>(this, m_terminal.get());

    m_cycleCounterReset = new RezovoAction(QIcon(*debugCycleCounterResetIcon()), this, "DebugCycleCounterReset");
    m_cycleCounterPause = new RezovoAction(QIcon(*debugCycleCounterPauseIcon()), this, "DebugCycleCounterPause");
    m_cycleCounterStart = new RezovoAction(QIcon(*debugCycleCounterStartIcon()), this, "DebugCycleCounterStart");
    // Disabled at first. Their slots are connected in connectActions, not here.
    for (RezovoAction* action : {m_cycleCounterReset, m_cycleCounterPause, m_cycleCounterStart})
        action->setEnabled(false);
    // After the target label in the status bar.
    m_cycleCounterLabel = new CycleCounterLabel(statusBar(), "cycle-counter-label");
    m_cycleCounterLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The index counts the items already in the status bar, so the base window must have added its
    // own before this point. Qt appends the widget at the end if the index is out of range.
    statusBar()->insertPermanentWidget(2, m_cycleCounterLabel, 0);
    m_cycleCounterLabel->hide();

    // Both timers are created idle here. Being children of the window, they are destroyed with it.
    m_disconnectTimer = new QTimer(this);
    m_disconnectTimer->setObjectName(QStringLiteral("external-disconnect-timer"));
    connect(m_disconnectTimer, &QTimer::timeout, this, &QuandrelWindow::pollExternalDisconnection);
    m_debugTimer = new QTimer(this);
    m_debugTimer->setObjectName(QStringLiteral("quandrel-debug-timer"));
    connect(m_debugTimer, &QTimer::timeout, this, &QuandrelWindow::pollDebugger);

    m_switchProjectMenu = new RezovoPopupMenu(this, "DebugSwitchProject");
    registerNamedObject(m_switchProjectMenu, QStringLiteral("DebugSwitchProject"));
    connect(m_switchProjectMenu, &QMenu::aboutToShow, this, &QuandrelWindow::switchProjectMenuAboutToShow);

    // Sets the default and not the value, since the path depends on the installation directory,
    // which is known at run time.
    if (EnvironmentPropertyValue* setting = windowSetting(QString::fromLatin1(kStandaloneDebuggerSetting))) {
        if (PropertyClass* option = setting->propertyClass())
            option->setDefaultValue(rezovoDir() + QStringLiteral("/bin/lustrel"));
    }
    if (g_actions) {
        // A command of the action registry, made there once for the process.
        Q3Action* lustrel = g_actions->findAction(QStringLiteral("DebugStartLustrel"));
        // The parent is the registry's and not this window, so the action survives the window. Qt
        // ends the connection made below by itself when the window is destroyed.
        if (!lustrel && g_actions->actionParent())
            lustrel = new RezovoAction(QIcon(*debugStartLustrelIcon()), g_actions->actionParent(), "DebugStartLustrel");
        if (lustrel)
            connect(lustrel, SIGNAL(activated()), this, SLOT(debugStartLustrel()));
    }

    // One import command: the action's name and the slot it triggers.
    struct Import {
        const char* name;
        // Text made by SLOT(), as the string-based connect needs it.
        const char* slot;
    };
    static const Import imports[] = {
        {"FileImportProjectDuvurov", SLOT(fileImportProjectDuvurovdClicked())},
        {"FileImportProjectGPDSC", SLOT(fileImportProjectGPDSCClicked())},
        {"FileImportProjectIAR", SLOT(fileImportProjectIARClicked())},
        {"FileImportProjectKeil", SLOT(fileImportProjectKeilClicked())},
        {"FileImportProjectKeil2", SLOT(fileImportProjectKeil2Clicked())},
    };
    // The actions are not kept in members, as the window owns them as their parent. A new import
    // command needs a row above and a slot declared in the header.
    for (const Import& row : imports) {
        auto* action = new RezovoAction(this, row.name);
        connect(action, SIGNAL(activated()), this, row.slot);
    }
}

QuandrelWindow::~QuandrelWindow()
{
    // Deletes the debuggers along with their entries. This happens in the destructor's body, while
    // the I/O server and the terminal, which are members, still exist.
    qDeleteAll(m_debugProjects);
    m_debugProjects.clear();
    qDeleteAll(m_interruptSources);
    delete m_cpuRegisters;
    // A window created later may have taken over the pointer, in which case it must stay as it is.
    if (g_editionWindow == this)
        g_editionWindow = nullptr;
}

// Makes an action for a target command, disabled until its command becomes available. The slot is
// text from SLOT() and is resolved at run time, so a misspelt or renamed slot still compiles and
// shows up as no more than a Qt warning.
RezovoAction* QuandrelWindow::makeTargetAction(const char* name, bool icon, const char* slot)
{
    auto* action = icon ? new RezovoAction(QIcon(), this, name) : new RezovoAction(this, name);
    action->setEnabled(false);
    connect(action, SIGNAL(activated()), this, slot);
    return action;
}

// Searches by exact object name and gives null for an unknown one. Download and verify are menus
// and have accessors of their own.
RezovoAction* QuandrelWindow::targetAction(const QString& name) const
{
    for (RezovoAction* action : {m_connect, m_disconnect, m_reconnect, m_reset, m_eraseAll, m_properties, m_upload}) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Creates the log on first use. The member is a QPointer, so if the log is deleted elsewhere it
// reads as null and the next call makes a new one. While the window is being destroyed no log is
// created, so callers must expect null.
BuildLog* QuandrelWindow::targetLog()
{
    if (!m_targetLog && !isDestroying()) {
        m_targetLog = new BuildLog(this, "TargetLog");
        m_targetLog->hide();
        // The pane is added at the moment of creation, so the output window has to exist before
        // the first call for the log to become visible. Without it the log still takes messages.
        if (auto* output = outputWindow())
            output->addPane(QStringLiteral("&Target"), m_targetLog, BuildLog::viewActions());
    }
    return m_targetLog.data();
}

// Second phase of the setup. The signal connections here use Qt::UniqueConnection, so running this
// again does not make a slot fire twice for one signal.
void QuandrelWindow::connectActions()
{
    RezovoWindow::connectActions();
    services().projectExplorer()->setProjectWindowHooks(m_projectWindow);
    // Starts from the state without a target, without prompting.
    connectTargetInterface(nullptr, true, nullptr, QString());
    if (g_projectSystem)
        connect(g_projectSystem, &ProjectSystem::propertyChanged, this, &QuandrelWindow::propertyChanged,
                Qt::UniqueConnection);
    connect(m_cycleCounterLabel, &CycleCounterLabel::contextMenuRequested, this,
            &QuandrelWindow::cycleCounterMenuRequested, Qt::UniqueConnection);
    connect(m_cycleCounterLabel, &CycleCounterLabel::doubleClicked, this, &QuandrelWindow::cycleCounterReset,
            Qt::UniqueConnection);
    // The debug status controls are shown where the GUI definition put them.
    for (QWidget* control : {static_cast<QWidget*>(m_projectLabel), static_cast<QWidget*>(m_projectCombo),
                             static_cast<QWidget*>(m_frameLabel), static_cast<QWidget*>(m_frameCombo)}) {
        // A control whose parent is still this window was not placed in any bar; shown, it would
        // lie loose over the window's contents.
        if (control->parentWidget() != this)
            control->show();
    }
    connect(m_cycleCounterPause, SIGNAL(activated()), this, SLOT(cycleCounterPause()), Qt::UniqueConnection);
    connect(m_cycleCounterReset, SIGNAL(activated()), this, SLOT(cycleCounterReset()), Qt::UniqueConnection);
    connect(m_cycleCounterStart, SIGNAL(activated()), this, SLOT(cycleCounterStart()), Qt::UniqueConnection);
    if (EnvironmentPropertyValue* root = windowSetting(QString::fromLatin1(kToolChainRootSetting))) {
        // Without a root of its own the setting stands for the project system's tool directory.
        PropertyClass* option =
            g_projectSystem ? g_projectSystem->findPropertyClass(QStringLiteral("build_toolchain_directory")) : nullptr;
        // Must come before the call of environmentPropertyChanged below, which overwrites the
        // option's default. Done afterwards, it would copy the user's own root here and lose the
        // project system's directory. On a repeated run the default is no longer empty and is left
        // alone.
        if (option && root->propertyClass() && root->propertyClass()->defaultValue().isEmpty())
            root->propertyClass()->setDefaultValue(option->defaultValue());
        connect(root, &EnvironmentPropertyValue::changed, this, &QuandrelWindow::environmentPropertyChanged,
                Qt::UniqueConnection);
        // The signal reports later changes, so the value already stored is applied once by hand.
        environmentPropertyChanged(root);
    }
    // Unlike the root directory, this setting is not applied at once; file names are recomputed
    // when it changes.
    if (EnvironmentPropertyValue* unity = windowSetting(QString::fromLatin1(kDisableUnityBuildSetting)))
        connect(unity, &EnvironmentPropertyValue::changed, this, &QuandrelWindow::environmentPropertyChanged,
                Qt::UniqueConnection);
}

// Carries a changed environment setting over to the project system. Settings other than the two
// compared below are ignored, as is a call without a project system.
void QuandrelWindow::environmentPropertyChanged(EnvironmentPropertyValue* value)
{
    if (!value || !value->propertyClass() || !g_projectSystem)
        return;
    const QString key = value->propertyClass()->name();
    if (key == QLatin1String(kToolChainRootSetting)) {
        // An empty root keeps the project system's own tool directory.
        const QString root = value->value();
        // With the default "/opt/tools", a root of "/home/gcc" makes the option's default
        // "/home/gcc", and clearing the root brings back "/opt/tools". Projects that set the
        // option themselves are not written to.
        if (PropertyClass* option = g_projectSystem->findPropertyClass(QStringLiteral("build_toolchain_directory")))
            option->setDefaultValue(root.isEmpty() ? value->propertyClass()->defaultValue() : root);
    } else if (key == QLatin1String(kDisableUnityBuildSetting)) {
        // Changes no name. Assigning the same values again makes what is derived from them follow
        // the new setting.
        touchFolderFileNames(g_projectSystem->solution());
    }
}

void QuandrelWindow::initializeScriptContext(ESContext* context)
{
    RezovoWindow::initializeScriptContext(context);
    // Lets scripts load files from the packages directory by name. The macro table may not exist
    // yet, and then the path is left out.
    if (context && context->globalClass && systemMacroTable)
        context->globalClass->addLoadPath(systemMacroTable->systemMacro(QStringLiteral("PackagesDir")));
    // The target current at this moment adds its own part to the script context.
    if (m_target)
        m_target->install(context);
}

// True means that the caller may go on, because nothing was being debugged or the user agreed and
// the stop was issued. False means that the session continues and the caller must give up its
// operation.
bool QuandrelWindow::confirmStopDebugging()
{
    if (!isDebugging())
        return true;
    const int answer =
        showRezovoMessageBox(2, this, QStringLiteral("Debugger"), QStringLiteral("Stop debugging?"),
                             QStringLiteral("This operation needs to stop the debugger.  Stop the debugger?"), 0x1103,
                             0x202, 0, windowSetting(QStringLiteral("Environment/Build/Confirm Debugger Stop")));
    // 3 is the one answer that stops the debugger; any other leaves it running.
    if (answer != 3)
        return false;
    debugStopClicked();
    return true;
}

// The question comes first, so a refusal leaves target and solution untouched. The target is then
// released before the base class unloads the solution, while the project elements it was connected
// for still exist.
bool QuandrelWindow::unloadSolution(const QString& caption)
{
    if (!confirmStopDebugging())
        return false;
    connectTargetInterface(nullptr, true, nullptr, QString());
    return RezovoWindow::unloadSolution(caption);
}

ProjectWindow* QuandrelWindow::createProjectWindow()
{
    // The explorer is the project-explorer subsystem's; the edition extends
    // it through its hooks.
    return nullptr;
}

// Stores the four padding values in the active project as options of its "Common" configuration.
// Without an active project nothing is stored.
void QuandrelWindow::setJtagPadding(unsigned preIR, unsigned postIR, unsigned preDR, unsigned postDR)
{
    ProjectElement* project = activeProjectElement();
    if (!project || !g_projectSystem)
        return;
    // The names, the declared classes and the values are parallel arrays: position i must mean the
    // same option in all three.
    const char* names[] = {"arm_linker_jtag_pad_pre_ir", "arm_linker_jtag_pad_post_ir", "arm_linker_jtag_pad_pre_dr",
                           "arm_linker_jtag_pad_post_dr"};
    // Options a target interface declares without entering them in the
    // project system are taken from the current interface.
    PropertyClass* declared[] = {nullptr, nullptr, nullptr, nullptr};
    if (m_target) {
        declared[0] = m_target->jtagPadPreIrClass;
        declared[1] = m_target->jtagPadPostIrClass;
        declared[2] = m_target->jtagPadPreDrClass;
        declared[3] = m_target->jtagPadPostDrClass;
    }
    const unsigned values[] = {preIR, postIR, preDR, postDR};
    // For setJtagPadding(4, 0, 1, 0) this stores "4" for pre_ir, "0" for post_ir, "1" for pre_dr
    // and "0" for post_dr. The project system's own class wins over the one the target declares,
    // and an option known to neither is skipped.
    for (int i = 0; i < 4; ++i) {
        PropertyClass* option = g_projectSystem->findPropertyClass(QString::fromLatin1(names[i]));
        if (!option)
            option = declared[i];
        if (option)
            g_projectSystem->setPropertyValue(project, option, QStringLiteral("Common"), QString::number(values[i]));
    }
}

// Reads the document once and keeps it; the window owns it, so callers must not delete it. A
// failed read is not remembered, and the next call tries again.
QXMLDocument* QuandrelWindow::cpuRegistersDocument()
{
    if (m_cpuRegisters)
        return m_cpuRegisters;
    auto* document = new QXMLDocument(0);
    if (!loadFile(*document, rezovoDir() + m_cpuRegistersPath)) {
        delete document;
        return nullptr;
    }
    m_cpuRegisters = document;
    return m_cpuRegisters;
}

// Disconnects a connected target whichever project or configuration changed, since the connection
// was made under the earlier settings. A target that is selected but not connected stays selected.
void QuandrelWindow::buildConfigurationChanged(ProjectElement* project, const QString& configuration)
{
    (void)project;
    (void)configuration;
    if (m_target && m_target->isConnected())
        connectTargetInterface(nullptr, true, nullptr, QString());
}

namespace {

// Shared by the two methods below so that they agree on which options are special. Null counts as
// not special.
bool isAdditionalProjectsOption(const PropertyClass* option)
{
    return option && (option->name() == QLatin1String("debug_load_additional_projects") ||
                      option->name() == QLatin1String("debug_dependent_projects"));
}

} // namespace

bool QuandrelWindow::isSpecialProperty(PropertyClass* propertyClass) const
{
    return isAdditionalProjectsOption(propertyClass) || RezovoWindow::isSpecialProperty(propertyClass);
}

// The additional-project options get their editor from the dialog service, with this window as
// parent; other options are left to the base class.
PropertyEditor* QuandrelWindow::createPropertyEditor(PropertyClass* propertyClass)
{
    if (isAdditionalProjectsOption(propertyClass))
        return services().dialogs()->createPropertyEditor(propertyClass, this);
    return RezovoWindow::createPropertyEditor(propertyClass);
}

EnvironmentOptionsDialog* QuandrelWindow::createEnvironmentOptionsDialog()
{
    auto* dialog = new QuandrelEnvironmentOptionsDialog(this);
    dialog->setModal(true);
    return dialog;
}

QObject* QuandrelWindow::createRezovoScriptObject(QObject* parent)
{
    // The script object gets a plain pointer to the terminal, which belongs to this window, so it
    // must not be used after the window is gone.
    return new QuandrelJavaScriptRezovoObject(this, parent, m_terminal.get());
}

// Reports the error twice, as a lasting entry in the target log and through displayError. While
// the window is being destroyed there may be no log, and the second way remains.
void QuandrelWindow::showTargetError(const QString& text)
{
    if (BuildLog* log = targetLog())
        log->addError(text, 0);
    displayError(text);
}

// The debugger of the current entry, still owned by that entry. Null when no project is current,
// so callers have to check.
SymbolicDebuggerInterface* QuandrelWindow::debugger()
{
    return m_currentEntry ? m_currentEntry->debugger : nullptr;
}

// An empty string stands for no debugged project.
QString QuandrelWindow::debuggedProjectName()
{
    return m_currentEntry && m_currentEntry->project ? m_currentEntry->project->name() : QString();
}

// Compares element pointers and ignores the configuration, so the first entry for the project
// decides. Null means that the project is not being debugged.
SymbolicDebuggerInterface* QuandrelWindow::debuggerForProject(ProjectElement* project)
{
    for (DebugProjectEntry* entry : qAsConst(m_debugProjects)) {
        if (entry->project == project)
            return entry->debugger;
    }
    return nullptr;
}

// The environment state with the title and the status display, the status-bar
// commands, deferred actions, the cancel flag and the window's own reactions
// to setting changes.

#include "ActionWiring.h"
#include "DeferredAction.h"
#include "RezovoApplication.h"
#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/docking/WindowGroup.h"
#include "gui/output/BuildLog.h"
#include "gui/output/RezovoBuilder.h"
#include "gui/style/FluentRibbon.h"
#include "gui/widgets/RezovoComboAction.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/TextIconLabel.h"
#include "images/Pixmaps.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/HostDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QToolButton>
#include <QUrl>

namespace {

// Turns the window's state into what the user sees: setState stores the new state and then updates
// actions, markers, target picture, title and status display, in steps that read m_state
// themselves. The three counters here outlive a build and decide what the build field shows.
// Settings take a separate path: a command writes a value, and settingChanged applies it to the
// widgets and services. Changed keys are collected there, along with the need for a restart, for
// the options command to read.
int lastErrors = 0;
int lastWarnings = 0;
int lastNotes = 0;

// Accepts null, so that the result of findAction can be passed straight in.
void enableAction(Q3Action* action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

} // namespace

// Building and the debug states meet only through Idle: Building to Running is refused, while
// Running and Stopped may alternate freely. From NotSet, or when the state is repeated, any real
// state is accepted. That range test needs Idle to be the lowest and Stopped the highest of the
// real states in the enumeration.
bool RezovoWindow::isLegalStateMove(int from, int to)
{
    if (from == NotSet || from == to)
        return to >= Idle && to <= Stopped;
    switch (from) {
    case Idle:
        return to == Building || to == Running;
    case Building:
        return to == Idle;
    case Running:
        return to == Stopped || to == Idle;
    case Stopped:
        return to == Running || to == Idle;
    default:
        return false;
    }
}

// Like the two getters below, reports what setBuildErrorCounts stored last. The values stay after
// the build ends and return to zero when the state is next set to Building.
int RezovoWindow::lastErrorCount()
{
    return lastErrors;
}

int RezovoWindow::lastWarningCount()
{
    return lastWarnings;
}

int RezovoWindow::lastNoteCount()
{
    return lastNotes;
}

bool RezovoWindow::solutionLoaded() const
{
    return g_projectSystem && g_projectSystem->hasSolution();
}

// The solution is reached only after solutionLoaded has confirmed that the project system and a
// solution exist.
bool RezovoWindow::solutionModifiable() const
{
    return solutionLoaded() && g_projectSystem->solution()->canModify();
}

// The single place where a state takes effect. m_state is stored before the updates because
// applyStateEnabling, setCurrentFrame, updateTargetFrame and windowTitleText read it instead of
// taking it as an argument.
void RezovoWindow::setState(int newState)
{
    // Checked only where Qt's assertions are compiled in; elsewhere an illegal move is carried out
    // like any other, so callers have to keep to the legal ones.
    Q_ASSERT_X(isLegalStateMove(m_state, newState), "RezovoWindow::setState", "illegal move of the state");
    const bool loaded = solutionLoaded();
    const bool modifiable = solutionModifiable();
    const int oldState = m_state;
    m_state = newState;

    // Has to follow the assignment of m_state: setBuildErrorCounts writes the " Building " text
    // only if the state is already Building.
    if (newState == Building) {
        setBuildErrorCounts(0, 0, 0);
    } else if (lastErrors == 0 && lastWarnings == 0 && lastNotes == 0) {
        // With any count above zero the fields filled by setBuildErrorCounts stay as they are;
        // only three zeros give this text.
        m_buildStatusLabel->setPixmap(0, *buildSucceededIcon());
        m_buildStatusLabel->setText(0, QStringLiteral(" Built OK "));
    }

    updateDebugActions();
    applyStateEnabling(loaded, modifiable);
    services().projectExplorer()->updateSourceControlActions();
    // Stopped is the one state with a current execution position. All others remove the markers
    // and set the frame index to -1.
    if (newState == Stopped) {
        updateDebugState();
    } else {
        clearExecutionMarkers();
        setCurrentFrame(-1);
    }
    updateTargetFrame();
    WindowGroup::updateAllContextStrips();
    setWindowTitle(windowTitleText());
    updateGUI(nullptr);

    // Emitted last, so that listeners find the window fully updated. Setting the same state again
    // emits nothing, but reapplyState goes through NotSet, so repeating Running or Stopped that
    // way does emit its signal.
    if (newState != oldState) {
        if (newState == Running)
            emit onDebugRun();
        else if (newState == Stopped)
            emit onDebugStop();
    }
}

// Line -1 takes the marker away. The disassembly editor is asked for separately and may be null.
void RezovoWindow::clearExecutionMarkers()
{
    for (const QPointer<QWidget>& widget : qAsConst(m_codeEditors)) {
        if (CodeDocument* editor = codeDocumentOf(widget))
            editor->setExecutionLine(-1);
    }
    if (CodeDocument* disassembly = services().debugViews()->disassemblyEditor())
        disassembly->setExecutionLine(-1);
}

// Going through NotSet makes any remembered state a legal move. A window that has had no state yet
// starts in Idle. Repeating Building sets the build counts back to zero, as setState does so on
// entry.
void RezovoWindow::reapplyState()
{
    const int remembered = m_state;
    m_state = NotSet;
    setState(remembered == NotSet ? Idle : remembered);
}

// Reads m_state, so it has to run after the new state is stored. Without the action registry it
// returns early and leaves the two popup menus and the configuration box unchanged as well.
void RezovoWindow::applyStateEnabling(bool loaded, bool modifiable)
{
    Actions* actions = g_actions;
    if (!actions)
        return;
    enableAction(actions->findAction(QStringLiteral("BuildCancelBuild")), m_state == Building && loaded);
    // Dependencies and configurations change the solution and so need it to be modifiable. The
    // batch-build entry below does not ask for that, only for a loaded solution and no running
    // build.
    const bool configurable = loaded && modifiable && m_state != Building;
    enableAction(actions->findAction(QStringLiteral("ViewProjectDependencies")), configurable);
    enableAction(actions->findAction(QStringLiteral("ViewProjectConfigurations")), configurable);
    enableAction(actions->findAction(QStringLiteral("ViewBatchBuildConfigurations")), loaded && m_state != Building);
    for (const char* name : kBuildActionNames)
        enableAction(actions->findAction(QString::fromLatin1(name)), loaded && m_state != Building);

    // The active project and configuration can be changed in Idle only. A change during a build or
    // a debug session would no longer match what is being built or run.
    const bool idleWithSolution = loaded && m_state == Idle;
    m_buildConfigurationBox->setEnabled(idleWithSolution);
    popupMenu(QStringLiteral("BuildConfigurationMenu"))->setEnabled(idleWithSolution);
    enableAction(actions->findAction(QStringLiteral("ProjectSetActiveProject")), idleWithSolution);
    popupMenu(QStringLiteral("ActiveProjectMenu"))->setEnabled(idleWithSolution);

    // These work on breakpoints in any state, Building included, as long as a solution is loaded.
    // The three actions that follow need a connected target as well.
    for (const char* name :
         {"BreakpointDelete", "BreakpointDeleteAll", "BreakpointDisableAll", "BreakpointEnableAll", "BreakpointToggle",
          "BreakpointToggleEnable", "BreakpointGoToNext", "BreakpointGoToPrev", "BreakpointNewGroup",
          "BreakpointDisableGroup", "BreakpointEnableGroup", "SetExpressionBreakpoint"})
        enableAction(actions->findAction(QString::fromLatin1(name)), loaded);
    const bool connected = loaded && targetConnected();
    for (const char* name :
         {"BreakpointNewSourceCodeBreakpoint", "BreakpointNewFunctionBreakpoint", "BreakpointNewDataBreakpoint"})
        enableAction(actions->findAction(QString::fromLatin1(name)), connected);
}

// Joins the parts in a fixed order: a solution "Demo" that is running gives "Demo - ", the product
// name, " V", the version and " (Running)". Without a solution the title begins with the product
// name, and in Idle it ends with the version.
QString RezovoWindow::windowTitleText() const
{
    QString title;
    if (solutionLoaded()) {
        if (windowBoolSetting(QStringLiteral("Environment/General/Title Bar/Show Full Solution Path"), false))
            title = g_projectSystem->solutionPath;
        else
            title = g_projectSystem->solution()->name();
        title += QStringLiteral(" - ");
    }
    title += QString::fromUtf8(ideBranding());
    title += QStringLiteral(" V") + QString::fromUtf8(versionString());
    switch (m_state) {
    case Building:
        title += QStringLiteral(" (Building)");
        break;
    case Running:
        // Auto-stepping alternates between Running and Stopped; with the same word in both states
        // the title stays steady.
        title += m_autoStepping ? QStringLiteral(" (Stepping)") : QStringLiteral(" (Running)");
        break;
    case Stopped:
        title += m_autoStepping ? QStringLiteral(" (Stepping)") : QStringLiteral(" (Stopped)");
        break;
    default:
        break;
    }
    return title;
}

// The counts are stored before the label is tested, so they are right even while the label does
// not exist yet.
void RezovoWindow::setBuildErrorCounts(int errors, int warnings, int notes)
{
    lastErrors = errors;
    lastWarnings = warnings;
    lastNotes = notes;
    if (!m_buildStatusLabel)
        return;
    auto item = [this](int index, int count, bool shown, const QPixmap* picture) {
        m_buildStatusLabel->setText(index, shown ? QStringLiteral(" %1 ").arg(count) : QString());
        m_buildStatusLabel->setPixmap(index, shown ? *picture : QPixmap());
    };
    // The error field also appears when there are only warnings: 0 errors and 3 warnings show " 0
    // " and " 3 ". With 5 notes alone, the first two fields are empty and the third shows " 5 ".
    item(0, errors, errors != 0 || warnings != 0, errorIcon());
    item(1, warnings, warnings != 0, warningIcon());
    item(2, notes, notes != 0, informationIcon());
    // With nothing to count, the first field gets the success picture, and a text only during a
    // build. In other states setState adds the text.
    if (errors == 0 && warnings == 0 && notes == 0) {
        m_buildStatusLabel->setPixmap(0, *buildSucceededIcon());
        if (m_state == Building)
            m_buildStatusLabel->setText(0, QStringLiteral(" Building "));
    }
}

// Building returns before anything is changed, so the target label and the build log keep what
// they had.
void RezovoWindow::updateTargetFrame()
{
    // Passed to the build log as true for both Running and Stopped and as false for the default
    // case; in Building the log is not called from here.
    bool building = false;
    switch (m_state) {
    case Stopped:
        // During auto-stepping the running picture is left in place, as it would otherwise flicker
        // at each short stop.
        if (!m_autoStepping)
            m_targetStateLabel->setPixmap(0, *targetStoppedIcon());
        m_targetStateLabel->setToolTip(QString());
        m_targetStateLabel->setToolTip(QStringLiteral("Stopped"));
        building = true;
        break;
    case Running:
        m_targetStateLabel->setPixmap(0, *targetRunningIcon());
        m_blinkPhase = 1;
        m_targetStateLabel->setToolTip(QString());
        m_targetStateLabel->setToolTip(QStringLiteral("Running"));
        building = true;
        break;
    case Building:
        return;
    default:
        m_targetStateLabel->setPixmap(0, targetConnected() ? *targetConnectedIdleIcon() : *targetRunningBlinkIcon());
        m_targetStateLabel->setToolTip(QString());
        m_targetStateLabel->setToolTip(QStringLiteral("Idle"));
        break;
    }
    if (BuildLog* log = mainBuildLogWidget())
        log->setBuilding(building);
}

// Alternates two pictures while running. updateTargetFrame sets the phase to 1, so the first tick
// shows the running picture again and sets 0, the second shows the other one and sets 1. In all
// other states a tick does nothing, so the timer may keep going.
void RezovoWindow::updateTargetFrameFromTimer()
{
    if (m_state != Running)
        return;
    m_targetStateLabel->setPixmap(0, m_blinkPhase ? *targetRunningIcon() : *targetRunningBlinkIcon());
    m_blinkPhase = m_blinkPhase ? 0 : 1;
}

void RezovoWindow::updateGUI()
{
    updateGUI(nullptr);
}

// Switches, does not count: after two calls with false, one call with true turns the display on
// again. Nested users therefore cannot rely on their own pair of calls.
void RezovoWindow::setDisplayEnabled(bool enable)
{
    if (enable == m_displayEnabled)
        return;
    m_displayEnabled = enable;
    QMainWindow::setUpdatesEnabled(enable);
    // Both histories are switched together with the display, so they are off while it is.
    if (g_fileHistory)
        g_fileHistory->setEnabled(enable);
    if (g_browserHistory)
        g_browserHistory->setEnabled(enable);
    if (!enable)
        return;
    // Catches up once with what was left out while the display was off. There may be no active
    // editor; the actions are refreshed even so, and only the selection in the explorer is
    // skipped.
    Edit* editor = activeEdit(false);
    refreshWindowActions(editor);
    if (editor)
        services().projectExplorer()->selectFileItem(editor->path());
    updateGUI(nullptr);
}

// The box is the source of this value, so it is empty until the box exists and follows each change
// of its text.
QString RezovoWindow::buildConfiguration() const
{
    return m_buildConfigurationBox ? m_buildConfigurationBox->currentText() : QString();
}

QString RezovoWindow::activeProject() const
{
    return m_activeProjectBox ? m_activeProjectBox->currentText() : QString();
}

// When stopped, only the index is stored and the list of frames stays. In the other states the
// list is meaningless and is replaced by one text, chosen by m_state, which setState has already
// updated.
void RezovoWindow::setCurrentFrame(int index)
{
    m_currentFrameIndex = index;
    if (m_state == Stopped)
        return;
    m_callFrameBox->clear();
    m_callFrameBox->setComboText(m_state == Running ? QStringLiteral("Running...") : QStringLiteral("Not debugging"));
}

// Touches only the box; the stored frame index keeps its value.
void RezovoWindow::resetCallFrameSelector()
{
    m_callFrameBox->clear();
    m_callFrameBox->setComboText(QStringLiteral("Not running"));
}

// Status-bar commands: each only writes its setting; settingChanged shows
// the change.

void RezovoWindow::toggleBoolSetting(const QString& key)
{
    // An unknown key gives null and is ignored. The new value is derived from the stored setting,
    // not from the widget, so the two cannot drift apart.
    if (EnvironmentPropertyValue* value = windowSetting(key))
        value->setBoolValue(!value->boolValue());
}

void RezovoWindow::hideStatusBar()
{
    if (EnvironmentPropertyValue* value = windowSetting(QStringLiteral("Environment/Status Bar")))
        value->setBoolValue(false);
}

void RezovoWindow::showStatusBar()
{
    if (EnvironmentPropertyValue* value = windowSetting(QStringLiteral("Environment/Status Bar")))
        value->setBoolValue(true);
}

void RezovoWindow::toggleStatusBar()
{
    toggleBoolSetting(QStringLiteral("Environment/Status Bar"));
}

void RezovoWindow::toggleTargetDeviceStatusDisplay()
{
    toggleBoolSetting(QStringLiteral("Environment/General/Status Bar/Show Target"));
}

void RezovoWindow::toggleBuildStatusDisplay()
{
    toggleBoolSetting(QStringLiteral("Environment/General/Status Bar/Show Build Status"));
}

void RezovoWindow::toggleInsertOverwriteStatusDisplay()
{
    toggleBoolSetting(QStringLiteral("Environment/General/Status Bar/Show Insert Mode"));
}

void RezovoWindow::toggleReadOnlyStatusDisplay()
{
    toggleBoolSetting(QStringLiteral("Environment/General/Status Bar/Show Read Only"));
}

void RezovoWindow::toggleCaretPositionStatusDisplay()
{
    toggleBoolSetting(QStringLiteral("Environment/General/Status Bar/Show Caret Pos"));
}

void RezovoWindow::toggleTimeDisplay()
{
    toggleBoolSetting(QStringLiteral("Environment/General/Status Bar/Show Time"));
}

void RezovoWindow::toggleStatusBarSizeGrip()
{
    toggleBoolSetting(QStringLiteral("Environment/General/Status Bar/Show Size Grip"));
}

void RezovoWindow::toggleRibbon()
{
    toggleBoolSetting(QStringLiteral("Environment/General/Ribbon/Show"));
}

void RezovoWindow::copyStatusBarMessage()
{
    QApplication::clipboard()->setText(m_statusBar->currentMessage(), QClipboard::Clipboard);
}

void RezovoWindow::showMessage(const QString& text)
{
    if (text.isEmpty())
        m_statusBar->removeMessage();
    m_statusBar->showMessage(text, 0);
}

void RezovoWindow::showError(const QString& text)
{
    m_statusBar->error(text);
}

// The installation's configuration may name another address for a key.
QString RezovoWindow::redirectURL(const QString& name)
{
    // The name "news" is looked up as "redirect-news", with the built-in link as the default.
    // constData() points into a temporary that lives until the end of this statement, which is
    // long enough for the nested call.
    return rezovoConfiguration()->setting(QStringLiteral("redirect-") + name,
                                          QString::fromUtf8(webLink(name.toUtf8().constData())));
}

// A subject of "A & B" becomes "A%20%26%20B". In the address the "@" is left as it is, as the mail
// program needs it to separate name and host.
void RezovoWindow::sendMail(const QString& address, const QString& subject, const QString& body)
{
    // Subject and body are percent-encoded (RFC 6068): a "&", "?", "#" or "%"
    // in them stays text instead of ending or corrupting the address.
    const QString url = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@")) +
                        QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)) +
                        QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
    openUrl(url);
}

void RezovoWindow::linkClicked(const Bookmark& mark)
{
    locateBookmark(mark);
}

// Queues the action instead of running it, so it happens once control is back in the event loop.
// The event goes to the application object and carries the target with it. It must be created with
// new, as Qt deletes posted events itself; without an application none is created.
void RezovoWindow::postDeferredAction(QObject* target)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QCoreApplication::postEvent(application, new DeferredAction(target));
}

void RezovoWindow::emit_invalidateDisplayWindows()
{
    emit invalidateDisplayWindows();
}

void RezovoWindow::emit_invalidateMemoryWindows()
{
    emit invalidateMemoryWindows();
}

// The flag is set in every state, so that long operations other than builds can notice it; only a
// build needs its builders stopped. The flag is not cleared here.
void RezovoWindow::cancelOperation()
{
    m_cancelRequested = true;
    if (m_state == Building)
        cancelBuild();
}

// Entries of the builder list may be null. The project system is told after the builders have been
// asked to terminate.
void RezovoWindow::cancelBuild()
{
    for (RezovoBuilder* builder : m_builders) {
        if (builder)
            builder->terminate();
    }
    if (g_projectSystem)
        g_projectSystem->buildCancelled = true;
}

void RezovoWindow::refreshPackageUpdateAvailableIcon()
{
    services().help()->refreshPackageUpdate();
}

// The window's own part of the reactions to setting changes: the changed
// list, icon size, ribbon, status bar and backup depth.
void RezovoWindow::settingChanged(const QString& key)
{
    // During destruction the widgets used below may already be gone.
    if (m_destroying)
        return;
    // Holds each key once, in the order of the first change, until clearChangedSettings empties
    // it.
    if (!m_changedSettings.contains(key))
        m_changedSettings.append(key);
    if (key == QLatin1String("Environment/General/Large Icons")) {
        const bool large = windowBoolSetting(key, false);
        setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    }
    if (key == QLatin1String("Environment/General/Ribbon/Show"))
        applyRibbonSetting();
    // The field settings begin with "Environment/General/Status Bar" and do not match this prefix;
    // they are handled below. The value is read by its full key, as the changed key may be longer.
    if (key.startsWith(QLatin1String("Environment/Status Bar"))) {
        const bool shown = windowBoolSetting(QStringLiteral("Environment/Status Bar"), true);
        m_statusBar->setVisible(shown);
        if (g_actions)
            g_actions->toggleStatusBar->setOn(shown);
    }
    if (key.startsWith(QLatin1String("Environment/General/Status Bar")))
        applyStatusBarFieldSettings();
    if (key == QLatin1String("Text Editor/Backup File Depth")) {
        if (EnvironmentPropertyValue* depth = windowSetting(key))
            services().codeEditor()->setBackupFileDepth(depth->intValue());
    }
    if (key.startsWith(QLatin1String("Environment/Debugger/Disassembly"))) {
        if (CodeDocument* disassembly = findCodeEditByTitleAndKind(QStringLiteral("disassembly"), 2))
            disassembly->refresh();
    }
    applyInternetSetting(key);
    // These are not applied to the running window. The flag only records the need, and
    // toolOptionsClicked reads it after its dialog has closed.
    if (key == QLatin1String("Environment/Application Monospace Font") ||
        key == QLatin1String("Environment/Application Main Font") || key == QLatin1String("Environment/Qt Style Sheet"))
        m_restartRequired = true;
    if (key == QLatin1String("Environment/Macros/Global Macros")) {
        if (EnvironmentPropertyValue* macros = windowSetting(key)) {
            // Replaces the whole table of global macros, so one deleted from the setting
            // disappears here as well.
            if (systemMacroTable)
                systemMacroTable->globalMacros = parseMacroAssignments(macros->valueOrDefault(false));
        }
    }
    if (key == QLatin1String("Text Editor/FormattingStyle")) {
        if (EnvironmentPropertyValue* style = windowSetting(key))
            services().language()->applyFormattingStyle(style->propertyValue());
    }
    // Handles the whole group in one place by passing the key on with its value; a new
    // source-control setting needs no line here.
    if (key.startsWith(QLatin1String("Environment/Source Code Control/"))) {
        if (EnvironmentPropertyValue* value = windowSetting(key))
            services().sourceControl()->settingChanged(key, value->propertyValue());
    }
}

// Title and kind must both match exactly, and the first match is returned. The guarded pointers
// turn null when their window is destroyed, so each is tested before use.
CodeDocument* RezovoWindow::findCodeEditByTitleAndKind(const QString& title, int kind) const
{
    for (const QPointer<QWidget>& window : m_codeEditors) {
        CodeDocument* document = window ? codeDocumentOf(window) : nullptr;
        if (document && window->windowTitle() == title && document->editorKind() == kind)
            return document;
    }
    return nullptr;
}

// The network follows its settings only: nothing here runs at start-up,
// and the feeds wait for "RSS Update".
void RezovoWindow::applyInternetSetting(const QString& key)
{
    if (key == QLatin1String("Environment/Internet/HTTP Proxy Port") ||
        key == QLatin1String("Environment/Internet/HTTP Proxy Server")) {
        // A new proxy concerns everything that is fetched, so all three are started again. The
        // feeds take part only if they are switched on, and switching them off later fetches
        // nothing.
        if (windowBoolSetting(QStringLiteral("Environment/Internet/RSS Update"), false))
            updateFeeds();
        services().packages()->refreshPackageList();
        refreshReleaseUpdateAvailableIcon();
    } else if (key == QLatin1String("Environment/Internet/RSS Update")) {
        if (windowBoolSetting(key, false))
            updateFeeds();
    } else if (key == QLatin1String("Environment/Internet/Check Packages")) {
        services().packages()->refreshPackageList();
    } else if (key == QLatin1String("Environment/Internet/Check Updates")) {
        refreshReleaseUpdateAvailableIcon();
    }
}

// The toggle button shows what a click would do, not the present state: a visible ribbon gets the
// minimize picture and text. A missing setting counts as hidden.
void RezovoWindow::applyRibbonSetting()
{
    const bool shown = windowBoolSetting(QStringLiteral("Environment/General/Ribbon/Show"), false);
    m_ribbon->setVisible(shown);
    m_ribbonToggle->setIcon(QIcon(shown ? *minimizeRibbonIcon() : *expandRibbonIcon()));
    m_ribbonToggle->setToolTip(QString());
    m_ribbonToggle->setToolTip(shown ? QStringLiteral("Minimize the ribbon") : QStringLiteral("Expand the ribbon"));
}

void RezovoWindow::applyStatusBarFieldSettings()
{
    // Ties a status field to its setting and to the menu action that shows the setting's value, so
    // that one loop can keep the three in step.
    struct Field {
        QWidget* widget;
        const char* key;
        RezovoAction* action;
    };
    Actions* actions = g_actions;
    // The entries read members of the action registry, so it has to exist before this method is
    // called.
    const Field fields[] = {
        {m_targetLabel, "Environment/General/Status Bar/Show Target", actions->toggleTargetDeviceStatus},
        {m_insertModeLabel, "Environment/General/Status Bar/Show Insert Mode", actions->toggleInsertOverwriteStatus},
        {m_editorStatusLabel, "Environment/General/Status Bar/Show Caret Pos", actions->toggleCaretPositionStatus},
        {m_buildStatusLabel, "Environment/General/Status Bar/Show Build Status", actions->toggleBuildStatus},
        {m_readOnlyLabel, "Environment/General/Status Bar/Show Read Only", actions->toggleReadOnlyStatus},
        {m_clockLabel, "Environment/General/Status Bar/Show Time", actions->toggleTimeStatus},
    };
    for (const Field& field : fields) {
        const bool shown = windowBoolSetting(QString::fromLatin1(field.key), true);
        // The target field stays hidden until an edition fills it.
        if (field.widget != m_targetLabel || !shown)
            field.widget->setVisible(shown);
        // The action follows the setting and not the widget: the target action can be on while its
        // field is still hidden.
        if (field.action)
            field.action->setOn(shown);
    }
    const bool grip = windowBoolSetting(QStringLiteral("Environment/General/Status Bar/Show Size Grip"), true);
    // A maximized window keeps its grip as it is, but the menu action below still shows the new
    // setting.
    if (!isMaximized())
        m_statusBar->setSizeGripEnabled(grip);
    if (actions->toggleStatusBarSizeGrip)
        actions->toggleStatusBarSizeGrip->setOn(grip);
    m_statusBar->update();
}

void RezovoWindow::clearChangedSettings()
{
    m_changedSettings.clear();
}

// Replaces the whole list without emitting sessionSettingChanged. Entries are not checked: one
// such as "zoom=2" can be found by its key, while one without "=" matches no lookup.
void RezovoWindow::setSessionSettings(const QStringList& settings)
{
    m_sessionSettings = settings;
}

// The debug status controls of the edition window: switching the current
// debug project and frame, the cycle counter and the interrupt controls, the
// debug action state and the per-project target label.

#include "app/debugger/CycleCounterLabel.h"
#include "app/debugger/InterruptAction.h"
#include "app/debugger/QuandrelWindow.h"
#include "app/debugger/RezovoProjectTargetInterfaceHelperFunctions.h"

#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/RezovoComboAction.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/TextIconLabel.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentHelpers.h"
#include "project/model/ProjectElement.h"
#include "qtx/Path.h"
#include "target/TargetInterface.h"
#include "target/TargetPropertyTypes.h"

#include <QSignalBlocker>
#include <QTimer>

namespace {

// Gradient style of the idle texts: colour family 0x21, lines on all edges.
const int kIdleTextStyle = 0xF21;

QString entryName(const DebugProjectEntry* entry)
{
    return entry && entry->project ? entry->project->name() : QString();
}

} // namespace

// Project, thread and frame switching.

void QuandrelWindow::switchProjectSelected(int index)
{
    if (index < 0 || index >= m_debugProjects.size())
        return;
    DebugProjectEntry* entry = m_debugProjects.at(index);
    applyDebugProject(entry->project, entry->configuration);
    m_currentEntry = entry;
    {
        const QSignalBlocker comboBlock(m_projectCombo);
        const QSignalBlocker actionBlock(m_switchProjectAction);
        m_projectCombo->setCurrentIndex(index);
        m_switchProjectAction->setCurrentItem(index);
    }
    if (!isDebugging() || !entry->debugger)
        return;
    SymbolicDebuggerInterface* symbolic = entry->debugger;
    if (symbolic->poll()) {
        const bool automatic = symbolic->checkStartupBreakpoints();
        services().debugViews()->applyBreakpoints();
        sourceBreakpointStateChanged(Path(), 0);
        if (automatic) {
            symbolic->go();
            setState(Running);
            m_debugTimer->start(1);
            switchDebugSession(entry->project, entry->configuration);
        } else {
            m_debugTimer->stop();
            switchDebugSession(entry->project, entry->configuration);
            enterDebugPerspective();
        }
        return;
    }
    setState(Running);
    m_debugTimer->start(1);
    switchDebugSession(entry->project, entry->configuration);
}

void QuandrelWindow::switchDebugProject(ProjectElement* project)
{
    if (m_debugProjects.size() == 1 || !project)
        return;
    const QString name = project->name();
    for (int i = 0; i < m_debugProjects.size(); ++i) {
        DebugProjectEntry* entry = m_debugProjects.at(i);
        if (entry->debugger != debugger() && entryName(entry) == name) {
            switchProjectSelected(i);
            return;
        }
    }
}

void QuandrelWindow::switchProjectMenuAboutToShow()
{
    m_switchProjectMenu->clear();
    if (m_debugProjects.isEmpty()) {
        const int id = m_switchProjectMenu->insertItem(QStringLiteral("(Not connected)"));
        m_switchProjectMenu->setItemEnabled(id, false);
        return;
    }
    for (int i = 0; i < m_debugProjects.size(); ++i) {
        DebugProjectEntry* entry = m_debugProjects.at(i);
        const int id = m_switchProjectMenu->insertItem(entryName(entry), i);
        if (QAction* action = m_switchProjectMenu->findItem(id))
            action->setCheckable(true);
        m_switchProjectMenu->setItemChecked(id, entry == m_currentEntry);
    }
    connect(m_switchProjectMenu, SIGNAL(activated(int)), this, SLOT(switchProjectSelected(int)), Qt::UniqueConnection);
}

void QuandrelWindow::switchFrameSelected(int index)
{
    RezovoWindow::setCurrentFrame(m_frameCombo->count() - 1 - index);
}

// Cycle counter and interrupts.

void QuandrelWindow::setCycleCounterActions(bool running)
{
    m_cycleCounterReset->setEnabled(running);
    m_cycleCounterPause->setEnabled(running);
    m_cycleCounterStart->setEnabled(!running);
}

void QuandrelWindow::cycleCounterReset()
{
    if (!m_target)
        return;
    m_target->setCycleCounter(true, true);
    setCycleCounterActions(true);
}

void QuandrelWindow::cycleCounterPause()
{
    if (!m_target)
        return;
    m_target->setCycleCounter(false, false);
    setCycleCounterActions(false);
}

void QuandrelWindow::cycleCounterStart()
{
    if (!m_target)
        return;
    m_target->setCycleCounter(true, false);
    setCycleCounterActions(true);
}

unsigned QuandrelWindow::cycleCount()
{
    return m_target ? m_target->cycleCount() : 0;
}

void QuandrelWindow::updateCycleCounterLabel()
{
    if (!m_target)
        return;
    const unsigned word = m_target->capabilities();
    QString pattern;
    if (word & 0x200)
        pattern = QStringLiteral(" %1 Cycles ");
    else if (word & 0x1000)
        pattern = QStringLiteral(" %1 Instructions ");
    else
        return;
    m_cycleCounterLabel->setText(0, pattern.arg(formatUnsignedGrouped(m_target->cycleCount())));
}

int QuandrelWindow::execPopupMenu(RezovoPopupMenu* menu, const QPoint& position, int index)
{
    return menu->exec(position, index >= 0 && index < menu->count() ? index : -1);
}

void QuandrelWindow::cycleCounterMenuRequested(const QPoint& point)
{
    auto* menu = new RezovoPopupMenu(this);
    for (RezovoAction* action : {m_cycleCounterStart, m_cycleCounterPause, m_cycleCounterReset})
        action->addTo(menu);
    clearMenuShortcuts(menu);
    execPopupMenu(menu, point, 0);
    delete menu;
}

void QuandrelWindow::interruptSourceToggled(bool on)
{
    if (!on)
        return;
    auto* source = qobject_cast<InterruptAction*>(sender());
    if (!source)
        return;
    m_selectedInterrupt = source;
    m_raiseInterrupt->setText(source->statusTip());
}

void QuandrelWindow::interruptPressed()
{
    if (m_selectedInterrupt && m_target)
        m_target->raiseInterrupt(m_selectedInterrupt->number());
}

void QuandrelWindow::applyInterruptsEnabled(bool wanted)
{
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic || symbolic->interruptsEnabled() == wanted)
        return;
    symbolic->setInterruptsEnabled(wanted);
    updateDebugState();
}

void QuandrelWindow::debugInterruptsClicked()
{
    applyInterruptsEnabled(m_enableInterrupts->isOn());
}

void QuandrelWindow::debugInterruptsToggled(bool on)
{
    applyInterruptsEnabled(on);
}

// Debug action state and status display.

void QuandrelWindow::updateDebugActions()
{
    RezovoWindow::updateDebugActions();
    const int current = state();
    const unsigned word = m_target ? m_target->capabilities() : 0;
    m_raiseInterrupt->setEnabled(isDebugging() && (word & 0x80));
    SymbolicDebuggerInterface* symbolic = debugger();
    const bool stoppedByHand = current == Stopped && !autoStepping();
    const bool canSet = stoppedByHand && symbolic && symbolic->canSetInterrupts();
    m_enableInterrupts->setEnabled(canSet);
    m_disableInterrupts->setEnabled(canSet);
    if (stoppedByHand && symbolic) {
        // Not blocked: the exclusive group must see the change to switch the
        // other one off. The slot then finds nothing to change.
        const bool enabled = symbolic->interruptsEnabled();
        (enabled ? m_enableInterrupts : m_disableInterrupts)->setOn(true);
    }
    if (!isDebugging())
        return;
    QStringList names;
    for (DebugProjectEntry* entry : qAsConst(m_debugProjects))
        names.append(entryName(entry));
    const int position = m_debugProjects.indexOf(m_currentEntry);
    {
        const QSignalBlocker block(m_projectCombo);
        m_projectCombo->clear();
        for (const QString& name : qAsConst(names))
            m_projectCombo->addItem(QIcon(*projectIcon()), name);
        m_projectCombo->setCurrentIndex(position);
    }
    {
        const QSignalBlocker block(m_switchProjectAction);
        m_switchProjectAction->clear();
        for (const QString& name : qAsConst(names))
            m_switchProjectAction->insertItem(name);
        m_switchProjectAction->setCurrentItem(position);
    }
    if (word & 0x200)
        setCycleCounterActions(m_target->cycleCounterRunning());
}

void QuandrelWindow::updateDebugState()
{
    RezovoWindow::updateDebugState();
    const QSignalBlocker block(m_frameCombo);
    m_frameCombo->clear();
    if (state() != Stopped)
        return;
    const QStringList frames = services().debugViews()->callStackDescription();
    for (const QString& line : frames)
        m_frameCombo->addItem(QIcon(*functionSymbolIcon()), line);
    m_frameCombo->setCurrentIndex(m_frameCombo->count() - 1);
}

void QuandrelWindow::setCurrentFrame(int index)
{
    RezovoWindow::setCurrentFrame(index);
    if (state() == Stopped) {
        SymbolicDebuggerInterface* symbolic = debugger();
        const int frames = symbolic ? symbolic->callFrameCount() : 0;
        const QSignalBlocker block(m_frameCombo);
        m_frameCombo->setCurrentIndex(frames - 1 - index);
        return;
    }
    {
        const QSignalBlocker block(m_frameCombo);
        m_frameCombo->clear();
        m_frameCombo->setIdleText(state() == Running ? QStringLiteral("Running...") : QStringLiteral("Not debugging"),
                                  kIdleTextStyle);
    }
    if (state() != Running) {
        const QSignalBlocker actionBlock(m_switchProjectAction);
        const QSignalBlocker comboBlock(m_projectCombo);
        m_switchProjectAction->clear();
        m_projectCombo->clear();
    }
}

void QuandrelWindow::updateTargetFrameFromTimer()
{
    TextIconLabel* label = targetStateLabel();
    if (m_debugProjects.size() > 1 && !targetBusy() && label) {
        for (int i = 0; i < m_debugProjects.size() && i < TextIconLabel::kSlots; ++i) {
            DebugProjectEntry* entry = m_debugProjects.at(i);
            if (m_targetServices) {
                m_targetServices->setProject(entry->project);
                m_targetServices->setConfiguration(entry->configuration);
            }
            m_target->projectChanged();
            const QString type = m_target->deviceTypeText();
            label->setText(i, QLatin1Char(' ') + type + QLatin1Char(' '));
            label->setBold(i, m_currentEntry && entry->debugger == m_currentEntry->debugger);
            label->setPixmap(i, m_target->isStopped() ? *targetStoppedIcon() : *targetRunningIcon());
        }
        if (m_targetServices && m_currentEntry) {
            m_targetServices->setProject(m_currentEntry->project);
            m_targetServices->setConfiguration(m_currentEntry->configuration);
        }
        m_target->projectChanged();
        return;
    }
    RezovoWindow::updateTargetFrameFromTimer();
}

void QuandrelWindow::timerEvent(QTimerEvent* event)
{
    RezovoWindow::timerEvent(event);
    if (m_target)
        updateCycleCounterLabel();
}

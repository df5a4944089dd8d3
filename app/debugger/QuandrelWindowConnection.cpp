// The one road by which the current target interface changes, and the
// companions of a connection: clean-up, per-project context, interrupt
// sources and the target error log.

#include "QuandrelWindow.h"

#include "InterruptAction.h"
#include "RezovoProjectTargetInterfaceHelperFunctions.h"

#include "CycleCounterLabel.h"
#include "app/services/BusyCursor.h"
#include "app/services/ToolWindowRoles.h"
#include "base/HException.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/output/BuildLog.h"
#include "gui/output/OutputWindow.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/TextIconLabel.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "qtx/q3/Q3Action.h"
#include "target/TargetInterface.h"
#include "target/TargetPropertyTypes.h"

#include <QTimer>

namespace {

QString projectOptionValue(ProjectElement* project, const char* name, const QString& configuration)
{
    if (!g_projectSystem || !project)
        return QString();
    PropertyClass* option = g_projectSystem->findPropertyClass(QString::fromLatin1(name));
    return option ? g_projectSystem->inheritedPropertyValue(project, option, configuration) : QString();
}

QString connectedDeviceType(TargetInterface* target)
{
    return target->deviceTypeText();
}

} // namespace

void QuandrelWindow::connectTargetInterface(TargetInterface* target)
{
    connectTargetInterface(target, true, nullptr, QString());
}

void QuandrelWindow::connectTargetInterface(TargetInterface* target, bool prompt)
{
    connectTargetInterface(target, prompt, nullptr, QString());
}

void QuandrelWindow::connectTargetInterface(TargetInterface* target, bool prompt, ProjectElement* project)
{
    connectTargetInterface(target, prompt, project, QString());
}

void QuandrelWindow::connectTargetInterface(TargetInterface* target, bool prompt, ProjectElement* project,
                                            const QString& configuration)
{
    BusyCursor busy;
    if (target && connectRequiresExecutableProject()) {
        if (!project)
            throw HException("Cannot connect: no active project");
        const QString type = projectOptionValue(project, "project_type", configuration);
        if (type != QLatin1String("Executable") && type != QLatin1String("Externally Built Executable"))
            throw HException("Cannot connect: active project is not an executable");
    }
    if (QWidget* console = toolWindow(QString::fromLatin1(ToolWindowRoles::Script)))
        QMetaObject::invokeMethod(console, "deleteContext");

    if (m_target) {
        if (prompt) {
            if (!confirmStopDebugging())
                return;
        } else {
            m_debugTimer->stop();
            try {
                debugSessionEnded();
            } catch (const HException&) {
                // The session is over either way.
            }
        }
        disconnectCurrentTarget();
    }

    if (target) {
        try {
            m_target = target;
            emit preConnect();
            if (m_targetServices) {
                m_targetServices->setProject(project);
                m_targetServices->setConfiguration(configuration);
            }
            target->projectChanged();
            TargetInterfaceHelperFunctions* services = target->helper;
            try {
                const QString connection = target->connectionString();
                QString title = QStringLiteral("Connecting ") + g_punctuationProvider.quoted(target->name);
                if (!connection.isEmpty())
                    title += QStringLiteral(" using ") + g_punctuationProvider.quoted(connection);
                services->beginGroup(title, 1, false, false);
                target->connect(connection, true);
                services->endGroup(QString());
            } catch (const HException& error) {
                services->endGroup(QString());
                logTargetError(QString::fromStdString(error.message));
                throw;
            } catch (...) {
                services->endGroup(QString());
                throw;
            }
            if (target->canDetectDisconnection())
                m_disconnectTimer->start(1000);
            showMessage(QStringLiteral("Connected target interface \"%1\"").arg(target->name));
        } catch (const HException& error) {
            disconnectCurrentTarget();
            if (prompt)
                displayError(QString::fromStdString(error.message));
        }
    }

    updateTargetActions();

    if (m_target) {
        showTargetInStatusLabel();
        m_rememberedTarget = m_target->name;
        m_autoConnectCapabilities = m_target->capabilities();
        m_currentEntry = new DebugProjectEntry(project, configuration,
                                               createDebugger(project, configuration, m_target, m_ioServer.get()));
        m_debugProjects.append(m_currentEntry);
        for (ProjectElement* other : additionalDebugProjects(project, configuration)) {
            if (!g_projectSystem->isExecutableProject(other, configuration))
                continue;
            m_target->helper->beginGroup(QStringLiteral("Connecting ") + other->name(), 1, false, false);
            applyDebugProject(other, configuration);
            m_target->helper->endGroup(QString());
            m_debugProjects.append(new DebugProjectEntry(
                other, configuration, createDebugger(other, configuration, m_target, m_ioServer.get())));
        }
        if (project)
            applyDebugProject(project, configuration);
        emit onConnect();
    } else {
        if (TextIconLabel* label = targetLabel()) {
            for (int i = 0; i < TextIconLabel::kSlots; ++i)
                label->setText(i, QString());
            label->setText(0, m_rememberedTarget.isEmpty()
                                  ? QStringLiteral(" Disconnected ")
                                  : QStringLiteral(" Disconnected (") + m_rememberedTarget + QStringLiteral(")"));
        }
        m_cycleCounterLabel->hide();
    }
    reapplyState();
}

void QuandrelWindow::updateTargetActions()
{
    const bool connected = m_target && m_target->isConnected();
    const bool idle = !isDebugging();
    const unsigned word = m_target ? m_target->capabilities() : 0;
    const QString name = m_target ? m_target->name : QString();
    escapeMenuText(m_connect, m_target ? name : m_rememberedTarget);
    m_connect->setEnabled(!m_target);
    for (RezovoAction* action : {m_disconnect, m_reconnect, m_reset})
        escapeMenuText(action, name);
    m_disconnect->setEnabled(connected);
    m_reconnect->setEnabled(connected);
    m_reset->setEnabled(connected && idle && (word & 0x10));
    m_eraseAll->setEnabled(connected && idle && (word & 0x800));
    m_properties->setEnabled(connected);
    m_upload->setEnabled(connected && idle);
}

QList<ProjectElement*> QuandrelWindow::additionalDebugProjects(ProjectElement* project, const QString& configuration)
{
    QList<ProjectElement*> projects;
    if (!project || !g_projectSystem)
        return projects;
    QString value = projectOptionValue(project, "debug_dependent_projects", configuration);
    if (value.isEmpty() || value == QLatin1String("No"))
        return projects;
    if (value == QLatin1String("Yes"))
        return g_projectSystem->projectDependencies(project, configuration);
    value.remove(QLatin1Char('\n'));
    value.remove(QLatin1Char('\r'));
    ProjectElement* solution = ProjectSystem::enclosingSolution(project);
    for (const QString& name : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (ProjectElement* other = g_projectSystem->findProject(solution, name))
            projects.append(other);
    }
    return projects;
}

void QuandrelWindow::disconnectCurrentTarget()
{
    if (!m_target)
        return;
    if (m_target->isConnected()) {
        try {
            m_target->disconnect();
        } catch (const HException& error) {
            logTargetError(QString::fromStdString(error.message));
        }
        showMessage(QStringLiteral("Disconnected target interface \"%1\"").arg(m_target->name));
    }
    clearTargetState();
}

void QuandrelWindow::clearTargetState()
{
    m_interruptMenu->clear();
    qDeleteAll(m_interruptSources);
    m_interruptSources.clear();
    m_selectedInterrupt = nullptr;
    for (RezovoAction* action : {m_cycleCounterReset, m_cycleCounterPause, m_cycleCounterStart})
        action->setEnabled(false);
    m_cycleCounterLabel->hide();
    m_disconnectTimer->stop();
    m_target = nullptr;
    if (m_targetServices) {
        m_targetServices->setProject(nullptr);
        m_targetServices->setConfiguration(QString());
    }
    qDeleteAll(m_debugProjects);
    m_debugProjects.clear();
    m_currentEntry = nullptr;
    emit onDisconnect();
}

void QuandrelWindow::showTargetInStatusLabel()
{
    TextIconLabel* label = targetLabel();
    if (!label || !m_target)
        return;
    const QString type = connectedDeviceType(m_target);
    label->setText(0, type.isEmpty()
                          ? QLatin1Char(' ') + m_target->name + QLatin1Char(' ')
                          : QLatin1Char(' ') + type + QStringLiteral(" on ") + m_target->name + QLatin1Char(' '));
}

void QuandrelWindow::applyDebugProject(ProjectElement* project, const QString& configuration)
{
    if (!m_target)
        return;
    if (m_targetServices) {
        m_targetServices->setProject(project);
        m_targetServices->setConfiguration(configuration);
    }
    m_target->projectChanged();
    const unsigned word = m_target->capabilities();
    m_cycleCounterLabel->setVisible(word & (0x200 | 0x1000));
    const bool running = m_target->cycleCounterRunning();
    m_cycleCounterReset->setEnabled(running);
    m_cycleCounterPause->setEnabled(running);
    m_cycleCounterStart->setEnabled(!running);
    m_interruptMenu->clear();
    qDeleteAll(m_interruptSources);
    m_interruptSources.clear();
    m_selectedInterrupt = nullptr;
    if (word & 0x80) {
        for (int i = 0; i < m_target->interruptCount(); ++i) {
            int number = 0;
            QString name;
            QString description;
            m_target->interrupt(i, &number, &name, &description);
            addInterruptSource(number, name, description);
        }
    }
}

void QuandrelWindow::addInterruptSource(int number, const QString& name, const QString& description)
{
    const bool first = m_interruptMenu->count() == 0;
    auto* action = new InterruptAction(number, name, QIcon(), description, m_interruptGroup, nullptr);
    action->setStatusTip(QStringLiteral("Raise ") + name + QStringLiteral(" Interrupt"));
    m_interruptGroup->add(action);
    action->addTo(m_interruptMenu);
    connect(action, SIGNAL(toggled(bool)), this, SLOT(interruptSourceToggled(bool)));
    action->setOn(first);
    if (first)
        m_selectedInterrupt = action;
    m_interruptSources.append(action);
}

void QuandrelWindow::setTargetInterface(TargetInterface* target)
{
    m_target = target;
    if (!target)
        return;
    if (m_targetServices) {
        m_targetServices->setProject(activeProjectElement());
        m_targetServices->setConfiguration(buildConfiguration());
    }
    target->projectChanged();
}

void QuandrelWindow::logTargetError(const QString& text)
{
    BuildLog* log = targetLog();
    if (auto* output = outputWindow()) {
        output->showPane(QStringLiteral("&Target"));
        showWindow(output);
    }
    if (log)
        log->addError(text, 0x2000000);
}

void QuandrelWindow::onTargetConnect()
{
    if (PropertyClass* option =
            g_projectSystem ? g_projectSystem->findPropertyClass(QStringLiteral("debug_target_connection")) : nullptr)
        option->setLocked(true);
}

void QuandrelWindow::onTargetDisconnect()
{
    if (PropertyClass* option =
            g_projectSystem ? g_projectSystem->findPropertyClass(QStringLiteral("debug_target_connection")) : nullptr)
        option->setLocked(false);
}

// The Target menu's commands, the target the window connects to on its own,
// and the answers to the main window's capability questions.

#include "QuandrelWindow.h"

#include "TargetInterfaceRegistry.h"

#include "app/services/DialogService.h"
#include "app/services/Services.h"
#include "base/HException.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValueList.h"
#include "project/standard/PropertyValueGroupClass.h"
#include "target/RezovoCancelException.h"
#include "target/TargetInterface.h"

namespace {

// Download, verify, debug, execute and attach: what a target of a name no
// interface answers to is assumed to offer.
constexpr unsigned kUnknownTargetCapabilities = 0x46C;

// Runs a command of a menu or timer slot; an HException is shown and a
// cancel logged, neither is passed on to the toolkit.
template <typename Command> void reportingErrors(QuandrelWindow* window, Command command)
{
    try {
        command();
    } catch (const HException& error) {
        window->displayError(QString::fromStdString(error.message));
    } catch (const RezovoCancelException&) {
        window->logTargetError(QStringLiteral("Operation cancelled"));
    }
}

} // namespace

void QuandrelWindow::connectSelectedTargetInterface()
{
    reportingErrors(this, [this] {
        showTargetTranscript(true);
        const QString name = m_target ? m_target->name : m_rememberedTarget;
        TargetInterface* target = m_registry ? m_registry->find(name.toLocal8Bit()) : nullptr;
        connectTargetInterface(target, true, activeProjectElement(), buildConfiguration());
    });
}

void QuandrelWindow::reconnectConnectedTargetInterface()
{
    connectSelectedTargetInterface();
}

void QuandrelWindow::disconnectConnectedTargetInterface()
{
    reportingErrors(this, [this] { connectTargetInterface(nullptr, true, nullptr, QString()); });
}

void QuandrelWindow::resetConnectedTargetInterface()
{
    reportingErrors(this, [this] {
        if (m_target)
            m_target->reset(false, false);
    });
}

void QuandrelWindow::eraseAllConnectedTargetInterface()
{
    reportingErrors(this, [this] {
        if (!m_target)
            return;
        m_target->reset(true, true);
        m_target->eraseAll();
        emit_invalidateMemoryWindows();
    });
}

void QuandrelWindow::targetProperties()
{
    reportingErrors(this, [this] {
        if (!m_target)
            return;
        PropertyValueList values(true);
        m_target->propertyValues(values);
        if (values.isEmpty())
            return;
        services().dialogs()->runCaptionedPropertiesDialog(m_target->name + QStringLiteral(" Properties"),
                                                           QStringLiteral("Target Properties"), &values);
    });
}

QString QuandrelWindow::autoConnectTarget() const
{
    return m_target ? m_target->name : m_rememberedTarget;
}

void QuandrelWindow::setAutoConnectTarget(const QString& name)
{
    m_rememberedTarget = name;
    connectTargetInterface(nullptr, true, nullptr, QString());
    TargetInterface* target = m_registry ? m_registry->find(name.toLocal8Bit()) : nullptr;
    m_autoConnectCapabilities = target ? target->capabilities() : kUnknownTargetCapabilities;
}

uint QuandrelWindow::autoConnectCapabilities() const
{
    return m_target ? m_target->capabilities() : m_autoConnectCapabilities;
}

void QuandrelWindow::writeAutoConnectTargetFor(ProjectElement* project, const QString& configuration)
{
    if (!g_projectSystem)
        return;
    PropertyClass* option = g_projectSystem->findPropertyClass(QStringLiteral("debug_target_connection"));
    if (!option)
        return;
    setAutoConnectTarget(project ? g_projectSystem->inheritedPropertyValue(project, option, configuration)
                                 : option->defaultValue());
}

void QuandrelWindow::propertyChanged(ProjectElement* element, const QString& configuration, const PropertyClass* option)
{
    if (!option || !g_projectSystem)
        return;
    reportingErrors(this, [&] {
        if (option == g_projectSystem->findPropertyClass(QStringLiteral("debug_target_connection")))
            writeAutoConnectTargetFor(element, configuration);
        else if (option->group() == QLatin1String("Preprocessor"))
            updateSkippedRanges();
        else if (option->name() == QLatin1String("package_dependencies") ||
                 dynamic_cast<const PropertyValueGroupClass*>(option))
            invalidatePackageDependencies();
    });
}

void QuandrelWindow::activeProjectChanged(ProjectElement* project)
{
    RezovoWindow::activeProjectChanged(project);
    reportingErrors(this, [&] { writeAutoConnectTargetFor(project, buildConfiguration()); });
}

void QuandrelWindow::setBuildConfiguration(int index)
{
    RezovoWindow::setBuildConfiguration(index);
    reportingErrors(this, [&] { writeAutoConnectTargetFor(activeProjectElement(), buildConfiguration()); });
}

unsigned QuandrelWindow::capabilityWord() const
{
    return m_target ? m_target->capabilities() : m_autoConnectCapabilities;
}

bool QuandrelWindow::targetConnected()
{
    return m_target && m_target->isConnected();
}

bool QuandrelWindow::targetSelected()
{
    return !m_rememberedTarget.isEmpty();
}

bool QuandrelWindow::targetCanDebug()
{
    return capabilityWord() & 0x20;
}

bool QuandrelWindow::targetCanAttach()
{
    return capabilityWord() & 0x400;
}

bool QuandrelWindow::targetCanExecute()
{
    return capabilityWord() & 0x40;
}

bool QuandrelWindow::targetCanDownload()
{
    return capabilityWord() & 0x4;
}

bool QuandrelWindow::targetCanAccessMemory()
{
    return m_target && (m_target->capabilities() & 0x3) == 0x3;
}

bool QuandrelWindow::targetCanReset()
{
    return m_target && (m_target->capabilities() & 0x10);
}

bool QuandrelWindow::targetCanVerify()
{
    return (capabilityWord() & 0x20008) == 0x8;
}

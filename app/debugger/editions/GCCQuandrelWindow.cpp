#include "GCCQuandrelWindow.h"

#include "app/mainwindow/WindowSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/RezovoMacros.h"
#include "project/options/PropertyClass.h"
#include "qtx/Directories.h"
#include "toolchains/GCCDiagnosticParser.h"
#include "toolchains/GCCProjectSystem.h"

GDBDebugger::GDBDebugger() = default;

GDBDebugger::~GDBDebugger() = default;

GDBQuandrelDebugger::GDBQuandrelDebugger() = default;

GDBQuandrelDebugger::~GDBQuandrelDebugger() = default;

GCCQuandrelWindow::GCCQuandrelWindow(const QString& projectTemplatesFile)
{
    // The project system lives as long as the process, like the window.
    auto* projects =
        new GCCProjectSystem(projectTemplatesFile, QString(), QStringList(), nullptr, "$(GCCDIR)", false, false);
    g_projectSystem = projects;
    PropertyClass* directory = projects->findPropertyClass(QStringLiteral("build_toolchain_directory"));
    EnvironmentPropertyValue* root = windowSetting(QStringLiteral("Environment/Build/Tool Chain Root Directory"));
    if (directory && root && root->propertyClass())
        root->propertyClass()->setDefaultValue(directory->defaultValue());
    m_gdbDebugger = std::make_unique<GDBQuandrelDebugger>();
    registerRezovoMacros(rezovoDir());
}

GCCQuandrelWindow::~GCCQuandrelWindow() = default;

DiagnosticParser* GCCQuandrelWindow::createDiagnosticParser()
{
    return new GCCDiagnosticParser;
}

ObjectFileInterface* GCCQuandrelWindow::loadObjectFile(const QString& path, bool symbolsOnly)
{
    (void)path;
    (void)symbolsOnly;
    return nullptr;
}

void GCCQuandrelWindow::releaseObjectFile(ObjectFileInterface* objectFile)
{
    (void)objectFile;
}

ProjectWindow* GCCQuandrelWindow::createProjectWindow()
{
    // The explorer is the project-explorer subsystem's, installed with the
    // other subsystems.
    return nullptr;
}

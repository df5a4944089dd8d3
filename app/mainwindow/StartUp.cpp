/*
 * Brings the windowed environment up in steps that hand results on through globals: the macro
 * table, the project system, the GUI builder, the settings store and the actions. The order
 * matters because later steps read what earlier ones published. connectWindow() ties the settings
 * store to the current GUI builder, so both must exist by then, and a window factory takes effect
 * only if it is set before createMainWindow().
 */
#include "StartUp.h"

#include "PlainRezovoWindow.h"
#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "gui/commands/Actions.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/docking/WindowDrag.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/macros/MacroTable.h"
#include "project/macros/RezovoMacros.h"
#include "qtx/Directories.h"
#include "toolchains/ARMProjectSystem.h"

#include <QFileInfo>
#include <QRubberBand>

namespace StartUp {

namespace {

// A local static is constructed on the first call, so a factory can be registered even while other
// static objects are still being initialised.
WindowFactory& windowFactory()
{
    static WindowFactory factory;
    return factory;
}

} // namespace

void setUpInstallation(const QString& executablePath)
{
    // This comes first because the macros and the configuration below are both given rezovoDir().
    setRezovoDirFromExecutable(executablePath, 1);
    // An existing table is kept, as is an existing project system below, so a repeated call does
    // not replace objects already in use.
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    registerRezovoMacros(rezovoDir());
    rezovoConfiguration()->load(rezovoDir());
    if (!g_projectSystem)
        g_projectSystem =
            createArmProjectSystem(QStringLiteral("$(RezovoDir)/targets/project_templates.xml"), QStringList(), 0);
}

bool loadGuiDefinition(GUIBuilder* builder)
{
    const QString definition = binDir() + QStringLiteral("/gui.xml");
    // On failure the function returns before the builder is published, so currentGUIBuilder keeps
    // its earlier value.
    if (!builder->loadMessageScheme(definition))
        return false;
    builder->loadKeyScheme(definition);
    currentGUIBuilder = builder;
    return true;
}

EnvironmentSettings* createSettingsStore(bool withSaveTimer)
{
    return createSettingsStore(new EnvironmentSettings(withSaveTimer));
}

EnvironmentSettings* createSettingsStore(EnvironmentSettings* store)
{
    // Published before initialize(), so code that runs during initialisation can already reach the
    // store through environmentSettings().
    setEnvironmentSettings(store);
    store->initialize();
    return store;
}

void setWindowFactory(WindowFactory factory)
{
    windowFactory() = std::move(factory);
}

RezovoWindow* createMainWindow()
{
    RezovoWindow* window = windowFactory() ? windowFactory()() : new PlainRezovoWindow;
    WindowDrag::install();
    return window;
}

void applyUserKeys()
{
    KeyMap map;
    if (g_actions && readKeyboardScheme(EnvironmentSettings::rezovoUserDir() + QStringLiteral("/keyboard.xml"), map))
        g_actions->applyKeyMap(map);
}

void connectWindow(RezovoWindow* window)
{
    window->reloadToolsAndMenus();
    window->connectActions();
    // The unique connection keeps a second call from delivering each setting change twice to the
    // same builder.
    if (EnvironmentSettings* settings = environmentSettings())
        QObject::connect(settings, SIGNAL(settingChanged(QString)), currentGUIBuilder,
                         SLOT(environmentSettingChanged(QString)), Qt::UniqueConnection);
}

void showWindow(RezovoWindow* window)
{
    window->restoreSettings();
    window->setDisplayEnabled(true);
    QString perspective;
    if (EnvironmentSettings* settings = environmentSettings())
        perspective = settings->userSetting(QStringLiteral("Active Perspective"));
    // Covers a missing store, an empty setting and a saved name the window no longer offers.
    if (!window->perspectives().contains(perspective))
        perspective = QStringLiteral("Standard");
    window->setPerspective(perspective);
    window->show();
    window->reapplyState();
}

void openFiles(RezovoWindow* window, const QStringList& files)
{
    for (const QString& file : files) {
        if (QFileInfo::exists(file))
            QMetaObject::invokeMethod(window, "openFile", Q_ARG(Path, Path(QFileInfo(file).absoluteFilePath())));
    }
}

} // namespace StartUp

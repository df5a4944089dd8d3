// Every test of a gui test program leaves the process as it found it: the
// process-wide pointers and switches of the library (settings store, main
// window, GUI definition, project system, root user directory, flags), the
// application's font and palette, the override cursor and open popups are
// taken before each test and put back after it, so that the tests pass in any
// order and all in one process.

#include "base/Trace.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/FileType.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/options/EnvironmentOptionsDialog.h"
#include "gui/style/RezovoLinearGradient.h"
#include "images/ImageCache.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/UserDirectory.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class GuiGlobalsGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        settings = environmentSettings();
        store = environmentSettingsStore;
        mainWindow = mainWindowInterface();
        builder = currentGUIBuilder;
        provider = stringProvider;
        projectSystem = g_projectSystem;
        macroTable = systemMacroTable;
        if (macroTable) {
            systemMacros = macroTable->systemMacros;
            globalMacros = macroTable->globalMacros;
        }
        rootUserDir = cachedRootUserDir();
        optionsPage = lastEnvironmentOptionsPage;
        filters = fileFilterList;
        menuBar = populatingMenuBar;
        flat = flatStyle;
        mask = messageMask;
        darkIcons = useDarkThemeIcons();
        font = QApplication::font();
        palette = QApplication::palette();
        overrideCursor = QApplication::overrideCursor() != nullptr;
        visibleWindows.clear();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                visibleWindows.insert(widget);
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            if (!popup->close())
                break;
        // Windows a test showed and left behind would take the activation
        // and the focus from the next one.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && !visibleWindows.contains(widget))
                widget->hide();
        if (!overrideCursor)
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        if (QApplication::font() != font)
            QApplication::setFont(font);
        if (QApplication::palette() != palette)
            QApplication::setPalette(palette);

        if (environmentSettings() != settings || environmentSettingsStore != store) {
            setEnvironmentSettings(settings);
            environmentSettingsStore = store;
        }
        setMainWindowInterface(mainWindow);
        currentGUIBuilder = builder;
        stringProvider = provider;
        g_projectSystem = projectSystem;
        if (macroTable && systemMacroTable == macroTable) {
            macroTable->systemMacros = systemMacros;
            macroTable->globalMacros = globalMacros;
        }
        cachedRootUserDir() = rootUserDir;
        lastEnvironmentOptionsPage = optionsPage;
        fileFilterList = filters;
        populatingMenuBar = menuBar;
        flatStyle = flat;
        messageMask = mask;
        setUseDarkThemeIcons(darkIcons);
    }

private:
    EnvironmentSettings* settings = nullptr;
    EnvironmentSettingsStore* store = nullptr;
    MainWindowInterface* mainWindow = nullptr;
    GUIBuilder* builder = nullptr;
    StringProvider* provider = nullptr;
    ProjectSystem* projectSystem = nullptr;
    MacroTable* macroTable = nullptr;
    MacroMap systemMacros;
    MacroMap globalMacros;
    QString rootUserDir;
    QString optionsPage;
    FileFilterList filters;
    bool menuBar = false;
    bool flat = false;
    int mask = 0;
    bool darkIcons = false;
    QFont font;
    QPalette palette;
    bool overrideCursor = false;
    QSet<QWidget*> visibleWindows;
};

} // namespace

void zqGuiTestListeners(::testing::TestEventListeners& listeners);

void zqGuiTestListeners(::testing::TestEventListeners& listeners)
{
    listeners.Append(new GuiGlobalsGuard);
}

#pragma once

// The main window the GUI fuzz targets drive: the application on the
// offscreen platform, the staged installation, the GUI definition and a
// settings store that saves nothing, made once per process.

#include "app/mainwindow/StartUp.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"

#include <QApplication>

#include "tests/support/ZqPaths.h"
#include <string>

inline RezovoWindow* makeFuzzMainWindow(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    StartUp::setUpInstallation(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/qvRezovo"));
    static GUIBuilder builder;
    StartUp::loadGuiDefinition(&builder);
    EnvironmentSettings* settings = StartUp::createSettingsStore(false);
    settings->setSavingEnabled(false);
    return StartUp::createMainWindow();
}
